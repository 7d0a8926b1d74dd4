/*
 * Holds the view state: initCamera sets both chase views' distance and pitch, selects the top view
 * and starts the drawn pose at the fixed pose computeCameraTarget sets.
 */
#include "app/camera.h"

#include <cstdio>

int viewMode;
double viewDistance[2];
double viewPitch[2];
CameraPose cameraTarget;
CameraPose cameraCurrent;

void initCamera()
{
    printf(" View");
    viewDistance[0] = 0.45;
    viewDistance[1] = 1.0;
    viewPitch[0] = 0.45;
    viewPitch[1] = 0.45;
    viewMode = ViewTop;
    computeCameraTarget();
    cameraCurrent = cameraTarget;
}

int effectiveView()
{
    return viewMode == ViewAuto ? ViewTop : viewMode;
}

void computeCameraTarget()
{
    cameraTarget = {0.0, 0.0, -2.7, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0};
}

void smoothCamera()
{
}

void adjustView()
{
}
