/*
 * Checks held-key effects against fixed per-second rates. Each case builds a cleared game with a
 * phase, a view and a held-key mask, and calls applyHeldKeys or applyViewKeys once per step with
 * the clock's step length. It then compares the aim, shot power, cue-ball position or chase-view
 * pitch and distance with values worked out by hand as rate times simulated seconds. The step
 * count must therefore cover each duration exactly.
 */
#include "controls/held_keys.h"

#include <gtest/gtest.h>

#include "base/frame_clock.h"
#include "controls/camera.h"
#include "controls/panels.h"
#include "match/match_state.h"
#include "match/shot.h"
#include "physics/world.h"
#include "support/game_support.h"

namespace
{

// Runs the held-key effects over the given simulated time in steps of the given length.
void holdFor(Game& game, double seconds, double step)
{
    // Stored in the clock first because applyHeldKeys is handed the clock's step length, as during
    // a frame.
    game.clock.stepLength = step;
    // Rounded, not truncated: 1.0 / 0.004 can fall just below 250 in floating point, and losing
    // one step would leave the aim 0.2 degrees short, far outside the 1e-9 tolerance.
    int steps = (int)(seconds / step + 0.5);
    for (int i = 0; i < steps; i++)
    {
        applyHeldKeys(game.keys.heldKeys, game.match.gamePhase, game.camera.viewMode, game.shot,
                      game.world.balls[0], game.clock.stepLength);
    }
}

} // namespace

// Arrows turn the aim 50 degrees a second, and Space or Down charge 0.5 m/s a second, each a tenth
// of that with Shift. Left with Right cancels, Down with Space charges no faster than one alone,
// and outside aiming nothing changes.
TEST(HeldKeys, AimAndPowerChangeAtTheirRatesPerSimulatedSecond)
{
    struct RateCase
    {
        int phase;
        int held;
        double seconds;
        double aimChange;   // degrees
        double powerChange; // m/s
    };
    // Example: Space held for 2.0 s charges 0.5 × 2 = 1.0 m/s, or 0.05 × 2 = 0.1 m/s with Shift.
    const RateCase cases[] = {
        {PhaseAiming, HeldLeft, 1.0, -50.0, 0.0},
        {PhaseAiming, HeldRight, 1.0, 50.0, 0.0},
        {PhaseAiming, HeldLeft | HeldShift, 1.0, -5.0, 0.0},
        {PhaseAiming, HeldLeft | HeldRight, 1.0, 0.0, 0.0},
        {PhaseAiming, HeldSpace, 2.0, 0.0, 1.0},
        {PhaseAiming, HeldSpace | HeldShift, 2.0, 0.0, 0.1},
        {PhaseAiming, HeldDown, 2.0, 0.0, 1.0},
        {PhaseAiming, HeldDown | HeldSpace | HeldRight, 2.0, 100.0, 1.0},
        {PhaseAiming, HeldSpace, 20.0, 0.0, 10.0}, // not capped while charging
        {PhaseAiming, HeldUp | HeldViewKeys, 1.0, 0.0, 0.0},
        {PhaseRolling, HeldLeft | HeldSpace | HeldDown, 1.0, 0.0, 0.0},
        {PhaseGameOver, HeldRight | HeldSpace, 1.0, 0.0, 0.0},
    };
    // Two step lengths: the result depends on simulated time only, not on the frame rate.
    const double steps[] = {0.004, 0.0005};
    for (const RateCase& c : cases)
    {
        // A one-second case runs as 250 steps of 4 ms and as 2000 steps of 0.5 ms, and both must
        // reach the same value.
        for (double step : steps)
        {
            // A fresh game for each step length, so the second run does not start from the aim and
            // power the first one left.
            Game game = clearedGame();
            placeBall(game.world, 0, 1.0, 0.2);
            game.match.gamePhase = c.phase;
            game.shot.aimAngle = 10.0;
            game.shot.shotPower = 0.0;
            game.keys.heldKeys = c.held;
            holdFor(game, c.seconds, step);
            EXPECT_NEAR(game.shot.aimAngle, 10.0 + c.aimChange, 1e-9)
                << "held " << c.held << " step " << step;
            EXPECT_NEAR(game.shot.shotPower, c.powerChange, 1e-9) << "held " << c.held << " step " << step;
            // Compared exactly: while aiming, or in a phase that ignores the keys, the held keys
            // must not move the cue ball at all.
            EXPECT_EQ(game.world.balls[0].x, 1.0);
            EXPECT_EQ(game.world.balls[0].y, 0.2);
        }
    }
}

// The arrows move the cue ball in hand in screen terms of the selected view: along -x for up in
// the chase views, which look along -x while placing, and along +y for up everywhere else.
TEST(HeldKeys, PlacementMovesFollowTheSelectedView)
{
    struct PlacementCase
    {
        int view;
        int held;
        double dx, dy; // metres after one second
    };
    // Example: ViewFar with Right and Down for one second moves 0.5 m along +x and 0.5 m along -y,
    // giving (0.5, -0.5). ViewOrbit turns Right into -x.
    const PlacementCase cases[] = {
        {ViewNear, HeldUp, -0.5, 0.0},
        {ViewFar, HeldUp, -0.5, 0.0},
        {ViewNear, HeldLeft, 0.0, 0.5},
        {ViewFar, HeldRight | HeldDown, 0.5, -0.5},
        {ViewNear, HeldUp | HeldShift, -0.05, 0.0},
        {ViewTop, HeldUp, 0.0, 0.5},
        {ViewTop, HeldLeft, 0.5, 0.0},
        {ViewOrbit, HeldRight, -0.5, 0.0},
        {ViewAuto, HeldDown | HeldLeft, 0.5, -0.5},
        {ViewTop, HeldLeft | HeldRight, -0.5, 0.0}, // right wins
        {ViewTop, HeldUp | HeldDown, 0.0, -0.5},    // down wins
        {ViewNear, HeldLeft | HeldRight | HeldUp | HeldDown, 0.5, -0.5},
        {ViewTop, HeldSpace | HeldViewKeys, 0.0, 0.0},
    };
    for (const PlacementCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "view " << c.view << " held " << c.held);
        Game game = clearedGame();
        placeBall(game.world, 0, 0.0, 0.0);
        // Off the table, as the placing phase keeps the cue ball in hand.
        game.world.balls[0].onTable = 0;
        game.match.gamePhase = PhasePlacing;
        game.camera.viewMode = c.view;
        game.keys.heldKeys = c.held;
        holdFor(game, 1.0, 0.004);
        EXPECT_NEAR(game.world.balls[0].x, c.dx, 1e-9);
        EXPECT_NEAR(game.world.balls[0].y, c.dy, 1e-9);
        // Placement must leave the aim and power at the zeros of the cleared game.
        EXPECT_EQ(game.shot.aimAngle, 0.0);
        EXPECT_EQ(game.shot.shotPower, 0.0);
    }
}

// The keys change the chase view in use, within its range, at 0.3 rad/s and 0.5 m/s (a tenth with
// Shift); in the other views, also under ViewAuto outside aiming, nothing changes.
TEST(HeldKeys, ViewKeysAdjustTheChaseViewInUseWithinItsRange)
{
    struct AdjustCase
    {
        int view;
        int phase;
        int held;
        double seconds;
        double pitch[2], distance[2];
    };
    // Slot 0 starts at pitch 0.45 and distance 0.45, slot 1 at 0.45 and 1.0. ViewNear moves slot
    // 0; ViewFar, and ViewAuto only while aiming, move slot 1. Example: Plus for 0.2 s gives 0.45
    // − 0.5 × 0.2 = 0.35. Held 10 s it stops at 0.0805, Minus stops at 5.0, and the pitch stays
    // within 0 and 1.5.
    const AdjustCase cases[] = {
        {ViewNear, PhaseAiming, HeldPageUp, 1.0, {0.75, 0.45}, {0.45, 1.0}},
        {ViewNear, PhaseRolling, HeldPageUp | HeldShift, 1.0, {0.48, 0.45}, {0.45, 1.0}},
        {ViewNear, PhaseGameOver, HeldPageUp, 10.0, {1.5, 0.45}, {0.45, 1.0}},
        {ViewFar, PhaseAiming, HeldPageDown, 10.0, {0.45, 0.0}, {0.45, 1.0}},
        {ViewNear, PhasePlacing, HeldPlus, 0.2, {0.45, 0.45}, {0.35, 1.0}},
        {ViewNear, PhaseAiming, HeldPlus, 10.0, {0.45, 0.45}, {0.0805, 1.0}},
        {ViewFar, PhaseAiming, HeldMinus, 20.0, {0.45, 0.45}, {0.45, 5.0}},
        {ViewFar, PhaseAiming, HeldMinus | HeldShift, 1.0, {0.45, 0.45}, {0.45, 1.05}},
        {ViewNear, PhaseAiming, HeldViewKeys, 1.0, {0.45, 0.45}, {0.45, 1.0}},
        {ViewTop, PhaseAiming, HeldPageUp | HeldMinus, 1.0, {0.45, 0.45}, {0.45, 1.0}},
        {ViewOrbit, PhaseAiming, HeldPageDown | HeldPlus, 1.0, {0.45, 0.45}, {0.45, 1.0}},
        {ViewAuto, PhaseAiming, HeldPageUp | HeldMinus, 1.0, {0.45, 0.75}, {0.45, 1.5}},
        {ViewAuto, PhaseRolling, HeldPageUp, 1.0, {0.45, 0.45}, {0.45, 1.0}},
        {ViewAuto, PhasePlacing, HeldPageUp, 1.0, {0.45, 0.45}, {0.45, 1.0}},
        {ViewAuto, PhaseGameOver, HeldMinus, 1.0, {0.45, 0.45}, {0.45, 1.0}},
    };
    constexpr double ViewKeyStep = 0.004; // seconds
    for (const AdjustCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "view " << c.view << " held " << c.held);
        Game game = clearedGame();
        game.match.gamePhase = c.phase;
        game.camera.viewMode = c.view;
        game.keys.heldKeys = c.held;
        game.clock.stepLength = ViewKeyStep;
        // The 0.5 rounds the step count, giving 50 steps for 0.2 s and 250 for 1 s.
        for (int i = 0; i < (int)(c.seconds / ViewKeyStep + 0.5); i++)
        {
            applyViewKeys(game.keys, game.camera, game.match.gamePhase, game.clock.stepLength);
        }
        // Both slots are checked in every case, so moving the wrong slot fails as surely as moving
        // by the wrong amount.
        for (int slot = 0; slot < ChaseViewCount; slot++)
        {
            EXPECT_NEAR(game.camera.viewPitch[slot], c.pitch[slot], 1e-9);
            EXPECT_NEAR(game.camera.viewDistance[slot], c.distance[slot], 1e-9);
        }
    }
}
