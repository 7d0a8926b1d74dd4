#include "physics/simulation.h"

#include "app/camera.h"
#include "app/held_keys.h"
#include "match/match_state.h"
#include "match/referee.h"
#include "match/shot.h"
#include "overlay/panels.h"
#include "physics/ball_motion.h"
#include "physics/collisions.h"
#include "physics/world.h"

namespace
{

// All contacts of a step act on the positions reached in the previous step; only then does every
// ball move, with its updated velocity. The pair order is fixed so a step is reproducible.
void stepBalls()
{
    collideBallPairs();
    moveBalls();
    if (movingMask == 0)
    {
        evaluateShot();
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
        adjustView();
    }
    animatePanel(helpPanel);
    animatePanel(rulesPanel);
    computeCameraTarget();
    smoothCamera();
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

void saveCore(CoreState& state)
{
    saveWorld(state.world);
    saveMatch(state.match);
    saveShot(state.shot);
    saveReferee(state.referee);
    saveClock(state.clock);
    saveKeys(state.keys);
    saveCamera(state.camera);
    savePanels(state.panels);
}

void restoreCore(const CoreState& state)
{
    restoreWorld(state.world);
    restoreMatch(state.match);
    restoreShot(state.shot);
    restoreReferee(state.referee);
    restoreClock(state.clock);
    restoreKeys(state.keys);
    restoreCamera(state.camera);
    restorePanels(state.panels);
}
