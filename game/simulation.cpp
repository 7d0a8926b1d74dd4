#include "game/simulation.h"

#include "base/frame_clock.h"
#include "controls/camera.h"
#include "controls/held_keys.h"
#include "controls/panels.h"
#include "match/match_state.h"
#include "match/referee.h"
#include "match/shot.h"
#include "physics/ball_motion.h"
#include "physics/collisions.h"
#include "physics/world.h"

namespace
{

// All contacts of a step act on the positions reached in the previous step; only then does every
// ball move, with its updated velocity. The pair order is fixed so a step is reproducible. The
// referee weighs the step's records before anything else reads the match state, and a decided game
// hands the camera to the automatic view.
void stepBalls()
{
    collideBallPairs();
    moveBalls();
    applyStepEvents();
    if (movingMask == 0)
    {
        evaluateShot();
        if (gamePhase == PhaseGameOver)
        {
            viewMode = ViewAuto;
        }
    }
}

} // namespace

void simulationStep()
{
    switch (gamePhase)
    {
    case PhaseRolling:
        stepBalls();
        break;
    case PhaseAiming:
        applyHeldKeys();
        break;
    case PhasePlacing:
        applyHeldKeys();
        confinePlacement();
        break;
    default:
        break;
    }
    // These run after the phase work, so they already see a phase the referee has just changed.
    if (heldKeys & HeldViewKeys)
    {
        applyViewKeys();
    }
    animatePanel(helpPanel);
    animatePanel(rulesPanel);
    computeCameraTarget();
    smoothCamera();
}

void runPhysicsSteps()
{
    double delta = usableFrameDelta(frameDelta);
    int steps = countPhysicsSteps(delta);
    stepLength = delta / steps;
    for (int i = 0; i < steps; i++)
    {
        simulationStep();
        stepCount++;
    }
}

// One frame of a run without a display, with a single step: the clock is read first, then the step
// brings the world up to it, so a message set in the step that ends a shot times out five seconds
// after it.
void runHeadlessStep(double length)
{
    clockNow += length;
    stepLength = length;
    simulationStep();
}
