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

// The computer's hand between two steps: its plan's next visible move, reported once it shoots.
void driveComputerHand(void* context, Game& game)
{
    Opponent& opponent = *static_cast<Opponent*>(context);
    int player = game.match.currentPlayer;
    if (driveOpponent(opponent, game, game.clock.stepLength) == ComputerShot)
    {
        reportComputerShot(opponent, player);
    }
}

} // namespace

// Without a computer seat the opponent does nothing, shows nothing, and its hand moves nothing.
void drawFrame(Game& game, Opponent& opponent, const RenderState& render, FrameStats& stats)
{
    rackDemonstration(opponent, game);
    updateOpponent(opponent, game);
    FrameRun frame = runPhysicsSteps(game, StepHook{driveComputerHand, &opponent});
    stats.stepCount += frame.steps;
    const ComputerTurnView computer = viewComputerTurn(opponent, game);
    drawScene(game, render, computer);
    overlayPass(game, render, computer);
    char title[TitleBufferSize];
    if (formatTitleIfDue(stats, game.clock.clockNow, title, TitleBufferSize))
    {
        glutSetWindowTitle(title);
    }
}
