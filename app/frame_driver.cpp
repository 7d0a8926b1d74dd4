#include "app/frame_driver.h"

#include <GL/freeglut.h>

#include <cstdio>

#include "base/frame_clock.h"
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

// Without a computer seat the opponent does nothing, shows nothing, and the steps are those of
// runPhysicsSteps.
void drawFrame(Game& game, Opponent& opponent, const RenderState& render)
{
    rackDemonstration(opponent, game);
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
        game.clock.stepCount++;
    }
    const ComputerTurnView computer = viewComputerTurn(opponent, game);
    drawScene(game, render, computer);
    overlayPass(game, render, computer);
    char title[TitleBufferSize];
    if (formatTitleIfDue(game.clock, title, TitleBufferSize))
    {
        glutSetWindowTitle(title);
    }
}
