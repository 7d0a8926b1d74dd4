#include "game/simulation.h"

#include "physics/ball_motion.h"

namespace
{

// The physics step, then the referee weighs its events before anything else reads the match state;
// once every ball has stopped it judges the shot, and a decided game hands the camera to the
// automatic view.
void stepBalls(Game& game)
{
    StepEvents events = stepWorld(game.world, game.clock.stepLength);
    applyStepEvents(game.referee, game.match, game.shot, game.world, events);
    if (game.world.movingMask == 0)
    {
        evaluateShot(game.referee, game.world, game.match, game.shot, game.clock.clockNow);
        if (game.match.gamePhase == PhaseGameOver)
        {
            game.camera.viewMode = ViewAuto;
        }
    }
}

} // namespace

void simulationStep(Game& game)
{
    double dt = game.clock.stepLength;
    switch (game.match.gamePhase)
    {
    case PhaseRolling:
        stepBalls(game);
        break;
    case PhaseAiming:
        applyHeldKeys(game.keys.heldKeys, game.match.gamePhase, game.camera.viewMode, game.shot,
                      game.world.balls[0], dt);
        break;
    case PhasePlacing:
        applyHeldKeys(game.keys.heldKeys, game.match.gamePhase, game.camera.viewMode, game.shot,
                      game.world.balls[0], dt);
        confinePlacement(game.world, game.shot);
        break;
    default:
        break;
    }
    // These run after the phase work, so they already see a phase the referee has just changed.
    if (game.keys.heldKeys & HeldViewKeys)
    {
        applyViewKeys(game.keys, game.camera, game.match.gamePhase, dt);
    }
    animatePanel(game.panels.helpPanel);
    animatePanel(game.panels.rulesPanel);
    computeCameraTarget(game.camera, game.world, game.match, game.shot, game.clock.clockNow);
    smoothCamera(game.camera, dt);
}

// The frame's elapsed time as whole steps: sets the step length and returns how many steps to run.
int prepareFrameSteps(Game& game)
{
    Clock& clock = game.clock;
    double delta = usableFrameDelta(clock.frameDelta);
    int steps = countPhysicsSteps(delta);
    clock.stepLength = delta / steps;
    return steps;
}

// Returns the number of steps run, for the shell's physics rate.
int runPhysicsSteps(Game& game)
{
    int steps = prepareFrameSteps(game);
    for (int i = 0; i < steps; i++)
    {
        simulationStep(game);
    }
    return steps;
}

// One frame of a run without a display, with a single step: the clock is read first, then the step
// brings the world up to it, so a message set in the step that ends a shot times out five seconds
// after it.
void runHeadlessStep(Game& game, double length)
{
    game.clock.clockNow += length;
    game.clock.stepLength = length;
    simulationStep(game);
}

// The rolling phase's part of simulationStep alone: the balls, the match, the shot and the referee
// come out as the full steps would leave them, while the view, the panels and the camera, which no
// rule reads, are left alone. Returns the steps run, or -1 when the shot still runs at the limit.
int runShotToEnd(Game& game, double stepLength, int stepLimit)
{
    game.clock.stepLength = stepLength;
    for (int step = 1; step <= stepLimit; step++)
    {
        if (game.match.gamePhase != PhaseRolling)
        {
            return step - 1;
        }
        stepBalls(game);
    }
    return game.match.gamePhase != PhaseRolling ? stepLimit : -1;
}
