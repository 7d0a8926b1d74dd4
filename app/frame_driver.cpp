#include "app/frame_driver.h"

#include <GL/freeglut.h>

#include <cstdio>

#include "game/simulation.h"
#include "planner/computer.h"
#include "overlay/screens.h"
#include "render/scene.h"

namespace
{

// One line a shot the computer plays, so a game can be followed and reported from the console.
void reportComputerShot(const Opponent& opponent, int player)
{
    const PlannedShot& plan = opponent.plan;
    printf("Computer (%s): angle %.4f, speed %.4f, ball %d, pocket %d\n", playerNames[player], plan.aimAngle,
           plan.speed, plan.targetBall, plan.targetPocket);
    fflush(stdout);
}

} // namespace

// Without a computer seat the opponent does nothing, and the steps are those of runPhysicsSteps.
void drawFrame(Game& game, Opponent& opponent, const RenderState& render, FrameStats& stats)
{
    updateOpponent(opponent, game);
    int steps = prepareFrameSteps(game);
    for (int i = 0; i < steps; i++)
    {
        int player = game.match.currentPlayer;
        if (driveOpponent(opponent, game, game.clock.stepLength) == ComputerShot)
        {
            reportComputerShot(opponent, player);
        }
        simulationStep(game);
    }
    stats.stepCount += steps;
    drawScene(game, render);
    overlayPass(game, render);
    char title[TitleBufferSize];
    if (formatTitleIfDue(stats, game.clock.clockNow, title, TitleBufferSize))
    {
        glutSetWindowTitle(title);
    }
}
