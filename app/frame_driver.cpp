#include "app/frame_driver.h"

#include <GL/freeglut.h>

#include "base/frame_clock.h"
#include "game/simulation.h"
#include "overlay/screens.h"
#include "render/scene.h"

void drawFrame(Game& game, const RenderState& render)
{
    runPhysicsSteps(game);
    drawScene(game, render);
    overlayPass(game, render);
    char title[TitleBufferSize];
    if (formatTitleIfDue(game.clock, title, TitleBufferSize))
    {
        glutSetWindowTitle(title);
    }
}
