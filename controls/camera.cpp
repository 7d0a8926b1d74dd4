#include "controls/camera.h"

#include <cmath>
#include <numbers>

#include "match/match_state.h"
#include "match/shot.h"
#include "physics/maths.h"
#include "physics/world.h"

namespace
{

// A carried-over up this close to the new line of sight no longer tells a direction.
constexpr double MinKeptUpLength = 1e-6;

constexpr double CameraPose::*PoseValues[] = {
    &CameraPose::eyeX,    &CameraPose::eyeY, &CameraPose::eyeZ, &CameraPose::centreX, &CameraPose::centreY,
    &CameraPose::centreZ, &CameraPose::upX,  &CameraPose::upY,  &CameraPose::upZ,
};

// The part of v across the unit direction f.
Vector across(Vector v, Vector f)
{
    double along = dot(v, f);
    return {v.x - along * f.x, v.y - along * f.y, v.z - along * f.z};
}

// Any unit direction across f: the world axis least aligned with it, made square to it.
Vector anyAcross(Vector f)
{
    Vector axis = {1.0, 0.0, 0.0};
    if (std::fabs(f.y) < std::fabs(f.x) && std::fabs(f.y) <= std::fabs(f.z))
    {
        axis = {0.0, 1.0, 0.0};
    }
    else if (std::fabs(f.z) < std::fabs(f.x))
    {
        axis = {0.0, 0.0, 1.0};
    }
    Vector v = across(axis, f);
    return scaled(v, 1.0 / length(v));
}

// The scale from a unit of speed or distance to the eye's horizontal distance h, or 0 (eye straight
// above the cue ball) when the direction is too short to trust or the scale would be overlong.
double chaseScale(double h, double directionLength)
{
    double q = directionLength < MinChaseDirection ? 0.0 : h / directionLength;
    return std::fabs(q) > MaxChaseScale ? 0.0 : q;
}

// The fastest object ball on the table, ties to the lower number; 0 when none moves.
int fastestObjectBall(const World& world)
{
    int chosen = 0;
    double best = 0.0;
    for (int i = 1; i < BallCount; i++)
    {
        const Ball& ball = world.balls[i];
        double speedSquared = square(ball.vx) + square(ball.vy);
        if (ball.onTable && speedSquared > best)
        {
            best = speedSquared;
            chosen = i;
        }
    }
    return chosen;
}

// Behind the cue ball at distance viewDistance and elevation viewPitch of the slot: behind the cue
// stick while no shot runs, trailing the cue ball while it rolls, and once it stops, on the line
// from the fastest object ball through the cue ball.
void aimChaseView(Camera& camera, const World& world, const Match& match, const Shot& shot, int slot)
{
    const Ball& cue = world.balls[0];
    double h = std::cos(camera.viewPitch[slot]) * camera.viewDistance[slot];
    double u = std::sin(camera.viewPitch[slot]) * camera.viewDistance[slot];
    double eyeX = cue.x;
    double eyeY = cue.y;
    if (match.gamePhase != PhaseRolling)
    {
        double a = std::numbers::pi * shot.aimAngle / 180.0;
        eyeX = cue.x + h * std::cos(a);
        eyeY = cue.y + h * std::sin(a);
    }
    else if (world.movingMask & cue.mask)
    {
        double q = chaseScale(h, std::sqrt(square(cue.vx) + square(cue.vy)));
        eyeX = cue.x - q * cue.vx;
        eyeY = cue.y - q * cue.vy;
    }
    else
    {
        const Ball& watched = world.balls[fastestObjectBall(world)];
        double dx = watched.x - cue.x;
        double dy = watched.y - cue.y;
        double q = chaseScale(h, std::sqrt(square(dx) + square(dy)));
        eyeX = cue.x - q * dx;
        eyeY = cue.y - q * dy;
    }
    camera.cameraTarget = {eyeX, eyeY, -u, cue.x, cue.y, 0.0, 0.0, 0.0, -1.0};
}

} // namespace

int effectiveView(const Camera& camera, int gamePhase)
{
    if (camera.viewMode != ViewAuto)
    {
        return camera.viewMode;
    }
    switch (gamePhase)
    {
    case PhaseGameOver:
        return ViewOrbit;
    case PhaseAiming:
        return ViewFar;
    default:
        return ViewTop;
    }
}

void computeCameraTarget(Camera& camera, const World& world, const Match& match, const Shot& shot, double now)
{
    int view = effectiveView(camera, match.gamePhase);
    if (view == ViewTop)
    {
        camera.cameraTarget = TopPose;
    }
    else if (view == ViewOrbit)
    {
        double angle = OrbitRate * now;
        double eyeX = OrbitRadius * std::sin(angle);
        double eyeY = OrbitRadius * std::cos(angle);
        camera.cameraTarget = {eyeX, eyeY, OrbitEyeZ, 0.0, 0.0, 0.0, 0.0, 0.0, -1.0};
    }
    else
    {
        aimChaseView(camera, world, match, shot, view);
    }
}

// Once per physics step the pose closes the share w of its distance to the target, so after T
// seconds about 1 - e^(-3T) of it is gone whatever the frame rate.
void smoothCamera(Camera& camera, double stepLength)
{
    double w = CameraRate * stepLength;
    if (w > 1.0)
    {
        w = 1.0;
    }
    for (double CameraPose::*value : PoseValues)
    {
        camera.cameraCurrent.*value = camera.cameraCurrent.*value * (1.0 - w) + camera.cameraTarget.*value * w;
    }
    updateDrawnPose(camera, stepLength);
}

// A look-at turns the part of up across the line of sight into the screen's up. When up comes close
// to the line of sight (the eye above the cue ball with up pointing skywards) that part shrinks to
// nothing and its direction becomes noise, and when it sweeps past the line of sight (the eye passing
// over the cue ball, or a glide between the top view and a view with up skywards) the picture flips
// round within a step. So the drawn up is the previous one carried onto the new line of sight,
// turned towards the pose's own up by at most MaxRollRate per second, and left as it is while the
// pose's up tells no direction. Slower turns, as in aiming, chasing and orbiting, get exactly the
// pose's own up.
void updateDrawnPose(Camera& camera, double stepLength)
{
    const CameraPose& c = camera.cameraCurrent;
    Vector sight = {c.centreX - c.eyeX, c.centreY - c.eyeY, c.centreZ - c.eyeZ};
    double sightLength = length(sight);
    if (!(sightLength >= MinSightLength))
    {
        return;
    }
    Vector f = scaled(sight, 1.0 / sightLength);
    Vector kept = across({camera.cameraDrawn.upX, camera.cameraDrawn.upY, camera.cameraDrawn.upZ}, f);
    double keptLength = length(kept);
    Vector poseUp = {c.upX, c.upY, c.upZ};
    Vector nominal = across(poseUp, f);
    double nominalLength = length(nominal);
    Vector up = {0.0, 0.0, 0.0};
    if (nominalLength > 0.0 && nominalLength >= MinUpSine * length(poseUp))
    {
        Vector e1 = scaled(nominal, 1.0 / nominalLength);
        up = e1;
        if (keptLength >= MinKeptUpLength)
        {
            Vector e2 = cross(f, e1);
            double roll = std::atan2(dot(kept, e2), dot(kept, e1));
            double limit = MaxRollRate * stepLength;
            roll = roll > limit ? roll - limit : roll < -limit ? roll + limit : 0.0;
            if (roll != 0.0)
            {
                double cosRoll = std::cos(roll);
                double sinRoll = std::sin(roll);
                up = {cosRoll * e1.x + sinRoll * e2.x, cosRoll * e1.y + sinRoll * e2.y,
                      cosRoll * e1.z + sinRoll * e2.z};
            }
        }
    }
    else if (keptLength >= MinKeptUpLength)
    {
        up = scaled(kept, 1.0 / keptLength);
    }
    else
    {
        up = anyAcross(f);
    }
    camera.cameraDrawn = {c.eyeX, c.eyeY, c.eyeZ, c.centreX, c.centreY, c.centreZ, up.x, up.y, up.z};
}

void measureUp(const CameraPose& pose, double& lengthError, double& lean)
{
    double sx = pose.centreX - pose.eyeX;
    double sy = pose.centreY - pose.eyeY;
    double sz = pose.centreZ - pose.eyeZ;
    double sight = std::sqrt(sx * sx + sy * sy + sz * sz);
    double up = std::sqrt(pose.upX * pose.upX + pose.upY * pose.upY + pose.upZ * pose.upZ);
    lengthError = std::fabs(up - 1.0);
    lean = sight > 0.0 ? std::fabs(pose.upX * sx + pose.upY * sy + pose.upZ * sz) / sight : 0.0;
}
