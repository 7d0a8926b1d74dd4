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
