// The five views and the camera that glides between them: each physics step computes where the
// selected view wants the eye and moves the drawn pose a fraction of the way there. The pose handed
// to the look-at keeps a well-defined up direction when the eye passes over the point it looks at.
#pragma once

#include <numbers>

#include "match/match_state.h"
#include "match/shot.h"
#include "physics/world.h"

enum ViewMode
{
    ViewNear = 0,  // chase view behind the cue ball, parameter slot 0
    ViewFar = 1,   // chase view behind the cue ball, parameter slot 1
    ViewTop = 2,   // straight down on the table centre
    ViewOrbit = 3, // circling the table
    ViewAuto = 4,  // one of the above, chosen by the game phase
};

// The nine arguments of a look-at, in their order.
struct CameraPose
{
    double eyeX, eyeY, eyeZ;          // metres
    double centreX, centreY, centreZ; // metres: the point looked at
    double upX, upY, upZ;             // up direction, any length but not along the line of sight
};

constexpr int ChaseViewCount = 2;
constexpr double TopEyeHeight = 2.7;         // metres above the table centre
constexpr double OrbitRadius = 2.5;          // metres from the table centre
constexpr double OrbitEyeZ = -1.0;           // metres: 1 m above the plane of the ball centres
constexpr double OrbitRate = 0.3;            // radians per second
constexpr double CameraRate = 3.0;           // per second: share of the way to the target
constexpr double PitchRate = 0.3;            // radians per second while Page Up or Page Down is held
constexpr double DistanceRate = 0.5;         // m/s while + or - is held
constexpr double MinViewDistance = 0.0805;   // metres: the eye stays outside the ball
constexpr double MaxViewDistance = 5.0;      // metres
constexpr double MinViewPitch = 0.0;         // radians: level with the ball centres
constexpr double MaxViewPitch = 1.5;         // radians: nearly straight down
constexpr double MinChaseDirection = 0.0001; // m/s or m: shorter speeds and distances give no direction
constexpr double MaxChaseScale = 100.0;      // largest horizontal eye distance per unit of them
// Below this sine of the angle between up and the line of sight, up no longer tells a direction on
// the screen and the last drawn one is kept.
constexpr double MinUpSine = 0.001;
// Fastest turn of the picture about the line of sight, radians per second: where the pose's up
// sweeps past the line of sight the picture turns round at this rate instead of flipping at once.
// Aiming, chasing and orbiting turn it far slower and are drawn exactly.
constexpr double MaxRollRate = 2.0 * std::numbers::pi; // a full turn per second
constexpr double MinSightLength = 0.001; // metres between eye and centre below which the picture holds
// The views keep the eye within a few metres of the table and their up directions near unit length;
// a loaded pose beyond this is none the camera reaches, and its products could overflow.
constexpr double MaxPoseReach = 100.0; // metres, and for the up directions their components

// The start-up camera: the top view, and the chase views' parameters until the player changes them.
constexpr ViewMode StartView = ViewTop;
constexpr double StartViewDistance[ChaseViewCount] = {0.45, 1.0}; // metres: near, far
constexpr double StartViewPitch[ChaseViewCount] = {0.45, 0.45};   // radians: near, far

// The top view's pose: straight down on the table centre with +y up the screen.
constexpr CameraPose TopPose = {0.0, 0.0, -TopEyeHeight, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0};

// The selected view, the chase views' parameters and the three poses. A fresh value stands exactly at
// the start-up view, the top view, without a glide.
struct Camera
{
    int viewMode = StartView; // a ViewMode
    double viewDistance[ChaseViewCount] = {StartViewDistance[0], StartViewDistance[1]}; // metres from the cue ball
    double viewPitch[ChaseViewCount] = {StartViewPitch[0], StartViewPitch[1]}; // radians above the ball centres
    CameraPose cameraTarget = TopPose;  // where the view wants the camera
    CameraPose cameraCurrent = TopPose; // the pose that glides towards the target
    CameraPose cameraDrawn = TopPose;   // cameraCurrent with a unit up square to its sight line
};

template <class Visit>
constexpr void visitFields(CameraPose& pose, Visit&& visit)
{
    auto& [eyeX, eyeY, eyeZ, centreX, centreY, centreZ, upX, upY, upZ] = pose;
    constexpr double r = MaxPoseReach;
    visit(eyeX, {"eyeX", -r, r}), visit(eyeY, {"eyeY", -r, r}), visit(eyeZ, {"eyeZ", -r, r});
    visit(centreX, {"centreX", -r, r}), visit(centreY, {"centreY", -r, r}), visit(centreZ, {"centreZ", -r, r});
    visit(upX, {"upX", -r, r}), visit(upY, {"upY", -r, r}), visit(upZ, {"upZ", -r, r});
}

template <class Visit>
constexpr void visitFields(Camera& camera, Visit&& visit)
{
    auto& [viewMode, viewDistance, viewPitch, cameraTarget, cameraCurrent, cameraDrawn] = camera;
    visit(viewMode, {"viewMode", ViewNear, ViewAuto});
    visit(viewDistance, {"viewDistance", MinViewDistance, MaxViewDistance});
    visit(viewPitch, {"viewPitch", MinViewPitch, MaxViewPitch}), visit(cameraTarget, {"cameraTarget"});
    visit(cameraCurrent, {"cameraCurrent"}), visit(cameraDrawn, {"cameraDrawn"});
}
static_assert(StartView == ViewTop, "a fresh camera stands at the top view");

int effectiveView(const Camera& camera, int gamePhase);
void computeCameraTarget(Camera& camera, const World& world, const Match& match, const Shot& shot, double now);
void smoothCamera(Camera& camera, double stepLength);
void updateDrawnPose(Camera& camera, double stepLength);
// How far a pose's up is from unit length, and how far it leans along the line of sight (the cosine
// of its angle to it); both are zero for a pose gluLookAt takes as it is.
void measureUp(const CameraPose& pose, double& lengthError, double& lean);
