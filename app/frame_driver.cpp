#include "app/frame_driver.h"

#include <GL/freeglut.h>

#include "app/scene.h"
#include "base/frame_clock.h"
#include "game/simulation.h"
#include "overlay/screens.h"

void drawFrame()
{
    runPhysicsSteps();
    drawScene();
    overlayPass();
    char title[TitleBufferSize];
    if (formatTitleIfDue(title, TitleBufferSize))
    {
        glutSetWindowTitle(title);
    }
}
