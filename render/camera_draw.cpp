#include "render/camera_draw.h"

#include <GL/glu.h>

// Multiplies the current matrix, which the scene has set to the identity in model-view mode. The
// drawn pose is cameraCurrent with its up made safe for the look-at.
void applyCamera(const Camera& camera)
{
    const CameraPose& p = camera.cameraDrawn;
    gluLookAt(p.eyeX, p.eyeY, p.eyeZ, p.centreX, p.centreY, p.centreZ, p.upX, p.upY, p.upZ);
}
