#include "app/scene.h"

#include <GL/gl.h>

// Clears the colour and depth buffers at the start of a frame.
void drawScene()
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}
