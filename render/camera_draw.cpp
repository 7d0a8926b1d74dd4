#include "app/camera_draw.h"

#include <GL/glu.h>

#include "controls/camera.h"

// Multiplies the current matrix, which the scene has set to the identity in model-view mode. The
// drawn pose is cameraCurrent with its up made safe for the look-at.
void applyCamera()
{
    const CameraPose& p = cameraDrawn;
    gluLookAt(p.eyeX, p.eyeY, p.eyeZ, p.centreX, p.centreY, p.centreZ, p.upX, p.upY, p.upZ);
}
