// The five views and the camera that glides between them: each physics step computes where the
// selected view wants the eye and moves the drawn pose a fraction of the way there.
#pragma once

enum ViewMode
{
    ViewNear = 0,
    ViewFar = 1,
    ViewTop = 2,
    ViewOrbit = 3,
    ViewAuto = 4,
};

// The nine arguments of a look-at, in their order.
struct CameraPose
{
    double eyeX, eyeY, eyeZ;
    double centreX, centreY, centreZ;
    double upX, upY, upZ;
};

extern int viewMode;              // a ViewMode
extern double viewDistance[2];    // metres from the cue ball, per chase view (near, far)
extern double viewPitch[2];       // radians above the plane of the ball centres, per chase view
extern CameraPose cameraTarget;   // where the view wants the camera
extern CameraPose cameraCurrent;  // the pose that is drawn

void initCamera();
int effectiveView();
void computeCameraTarget();
void smoothCamera();
void adjustView();
