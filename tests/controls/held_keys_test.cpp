#include "controls/held_keys.h"

#include <gtest/gtest.h>

#include "base/frame_clock.h"
#include "controls/camera.h"
#include "controls/panels.h"
#include "game/input.h"
#include "match/match_state.h"
#include "match/shot.h"
#include "physics/world.h"
#include "support/game_support.h"

namespace
{

constexpr int Phases[] = {PhaseGameOver, PhaseRolling, PhaseAiming, PhasePlacing};

// Runs the held-key effects over the given simulated time in steps of the given length.
void holdFor(Game& game, double seconds, double step)
{
    game.clock.stepLength = step;
    int steps = (int)(seconds / step + 0.5);
    for (int i = 0; i < steps; i++)
    {
        applyHeldKeys(game.keys, game.camera, game.match, game.world, game.shot, game.clock.stepLength);
    }
}

constexpr int Rules = DefaultRuleFlags;
constexpr int KeepsPhase = -1;

// One key pressed in one situation; fields left out take the defaults: panels closed, no valid
// placement, and afterwards nothing held or switched on, the options as they were and the phase kept.
struct PressCase
{
    unsigned char key;
    int phase;
    int rulesOpen = 0;
    int placementValid = 0;
    int quits = 0;
    int held = 0;          // heldKeys afterwards
    int aimHelp = 0;       // showAimHelp afterwards
    int velocities = 0;    // showVelocities afterwards
    int ruleFlags = Rules; // afterwards
    int phaseAfter = KeepsPhase;
};

} // namespace

TEST(HeldKeys, CharacterKeysActByPhaseAndCondition)
{
    const PressCase cases[] = {
        {.key = KeyEscape, .phase = PhaseRolling, .quits = 1},
        {.key = 'Q', .phase = PhaseAiming},
        {.key = KeyEnter, .phase = PhasePlacing, .placementValid = 1, .phaseAfter = PhaseAiming},
        {.key = KeyEnter, .phase = PhasePlacing},
        {.key = KeyEnter, .phase = PhaseRolling, .placementValid = 1},
        {.key = KeyEnter, .phase = PhaseGameOver, .placementValid = 1},
        {.key = ' ', .phase = PhaseRolling, .held = HeldSpace},
        {.key = '+', .phase = PhaseAiming, .held = HeldPlus},
        {.key = '-', .phase = PhaseGameOver, .held = HeldMinus},
        {.key = 'd', .phase = PhaseRolling, .aimHelp = 1},
        {.key = 'D', .phase = PhaseAiming},
        {.key = 'v', .phase = PhaseAiming, .velocities = 1},
        {.key = 'V', .phase = PhaseAiming},
        {.key = '4', .phase = PhaseAiming},
        {.key = '4', .phase = PhaseAiming, .rulesOpen = 1, .ruleFlags = Rules ^ 0x8},
        {.key = '1', .phase = PhaseRolling, .rulesOpen = 1, .ruleFlags = Rules ^ 0x1},
        {.key = '8', .phase = PhaseAiming, .rulesOpen = 1, .ruleFlags = Rules ^ 0x80},
        {.key = '9', .phase = PhaseAiming, .rulesOpen = 1, .ruleFlags = Rules ^ 0x100},
        {.key = '0', .phase = PhaseAiming, .rulesOpen = 1},
        {.key = 'x', .phase = PhaseAiming, .rulesOpen = 1},
    };
    for (const PressCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "key " << (int)c.key << " in phase " << c.phase);
        Game game = clearedGame();
        game.match.gamePhase = c.phase;
        game.panels.rulesPanel.open = c.rulesOpen;
        game.shot.placementValid = c.placementValid;
        EXPECT_EQ(pressKey(game, c.key), c.quits);
        EXPECT_EQ(game.keys.heldKeys, c.held);
        EXPECT_EQ(game.keys.showAimHelp, c.aimHelp);
        EXPECT_EQ(game.keys.showVelocities, c.velocities);
        EXPECT_EQ(game.match.ruleFlags, c.ruleFlags);
        EXPECT_EQ(game.match.gamePhase, c.phaseAfter == KeepsPhase ? c.phase : c.phaseAfter);
    }
}

TEST(HeldKeys, QuitKeysQuitInEveryPhaseAndCheatSwitchesToggle)
{
    Game game = clearedGame();
    for (int phase : Phases)
    {
        game.match.gamePhase = phase;
        EXPECT_EQ(pressKey(game, 'q'), 1) << "phase " << phase;
        EXPECT_EQ(pressKey(game, KeyEscape), 1) << "phase " << phase;
        EXPECT_EQ(pressKey(game, 'Q'), 0) << "phase " << phase;
    }
    pressKey(game, 'd');
    pressKey(game, 'd');
    pressKey(game, 'v');
    pressKey(game, 'v');
    EXPECT_EQ(game.keys.showAimHelp, 0);
    EXPECT_EQ(game.keys.showVelocities, 0);
}

TEST(HeldKeys, HelpAndRulesPanelsCloseEachOther)
{
    Game game = clearedGame();
    struct Step
    {
        unsigned char key;
        int helpOpen, rulesOpen;
    };
    const Step steps[] = {{'r', 0, 1}, {'h', 1, 0}, {'h', 0, 0}, {'h', 1, 0}, {'r', 0, 1}, {'r', 0, 0}};
    for (const Step& step : steps)
    {
        SCOPED_TRACE(testing::Message() << "after " << step.key);
        pressKey(game, step.key);
        EXPECT_EQ(game.panels.helpPanel.open, step.helpOpen);
        EXPECT_EQ(game.panels.rulesPanel.open, step.rulesOpen);
    }
}

TEST(HeldKeys, NewGameKeyStopsARunningShot)
{
    Game game = clearedGame();
    placeBall(game.world, 0, 0.2, 0.1, 1.5, 0.5);
    placeBall(game.world, 5, -0.3, 0.2, -0.4, 0.0);
    game.world.movingMask = 0x21;
    game.match.gamePhase = PhaseRolling;
    game.camera.viewMode = ViewOrbit;
    EXPECT_EQ(pressKey(game, 'n'), 0);
    EXPECT_EQ(game.match.gamePhase, PhaseAiming);
    EXPECT_EQ(game.world.movingMask, 0);
    EXPECT_EQ(game.world.balls[0].x, HeadSpotX);
    EXPECT_EQ(game.world.balls[0].vx, 0.0);
    EXPECT_EQ(game.world.balls[8].x, FootSpotX);
    EXPECT_EQ(game.camera.viewMode, ViewOrbit);
}

// A release shoots only while aiming; in every other phase it only clears the bit.
TEST(HeldKeys, ReleasingSpaceOrDownShootsOnlyWhileAiming)
{
    for (int useDown = 0; useDown < 2; useDown++)
    {
        for (int phase : Phases)
        {
            Game game = clearedGame();
            placeBall(game.world, 0, HeadSpotX, HeadSpotY);
            game.match.gamePhase = phase;
            game.shot.aimAngle = 0.0;
            game.shot.shotPower = 2.0;
            if (useDown)
            {
                pressSpecial(game, SpecialDown);
                releaseSpecial(game, SpecialDown);
            }
            else
            {
                pressKey(game, ' ');
                releaseKey(game, ' ');
            }
            int shot = phase == PhaseAiming;
            EXPECT_EQ(game.keys.heldKeys, 0) << "down " << useDown << " phase " << phase;
            EXPECT_EQ(game.match.gamePhase, shot ? PhaseRolling : phase)
                << "down " << useDown << " phase " << phase;
            EXPECT_EQ(game.world.balls[0].vx, shot ? -2.0 : 0.0) << "down " << useDown << " phase " << phase;
        }
    }
}

// The release of a plus or minus key reports the character of the moment's modifiers; the key's
// other characters must end the zoom too, and unrelated releases must not touch the bits.
TEST(HeldKeys, ZoomKeysEndOnAnyCharacterOfTheirKey)
{
    struct ReleaseCase
    {
        unsigned char key;
        int heldAfter;
    };
    const ReleaseCase cases[] = {
        {'+', HeldMinus},
        {'=', HeldMinus},
        {'*', HeldMinus},
        {'-', HeldPlus},
        {'_', HeldPlus},
        {'a', HeldPlus | HeldMinus},
        {'q', HeldPlus | HeldMinus},
    };
    for (const ReleaseCase& c : cases)
    {
        Game game = clearedGame();
        pressKey(game, '+');
        pressKey(game, '-');
        releaseKey(game, c.key);
        EXPECT_EQ(game.keys.heldKeys, c.heldAfter) << "key " << c.key;
    }
}

TEST(HeldKeys, SpecialKeysSelectViewsAndHoldTheirBits)
{
    struct SpecialCase
    {
        SpecialKey key;
        int view; // viewMode after pressing, from ViewOrbit
        int held; // bit while pressed
    };
    const SpecialCase cases[] = {
        {SpecialF1, ViewTop, 0},
        {SpecialF2, ViewNear, 0},
        {SpecialF3, ViewFar, 0},
        {SpecialF4, ViewOrbit, 0},
        {SpecialF5, ViewAuto, 0},
        {SpecialLeft, ViewOrbit, HeldLeft},
        {SpecialRight, ViewOrbit, HeldRight},
        {SpecialUp, ViewOrbit, HeldUp},
        {SpecialDown, ViewOrbit, HeldDown},
        {SpecialPageUp, ViewOrbit, HeldPageUp},
        {SpecialPageDown, ViewOrbit, HeldPageDown},
        {SpecialOther, ViewOrbit, 0},
    };
    for (const SpecialCase& c : cases)
    {
        for (int phase : Phases)
        {
            Game game = clearedGame();
            game.match.gamePhase = phase;
            game.camera.viewMode = ViewOrbit;
            game.keys.heldKeys = HeldShift;
            pressSpecial(game, c.key);
            EXPECT_EQ(game.camera.viewMode, c.view) << "key " << c.key << " phase " << phase;
            EXPECT_EQ(game.keys.heldKeys, c.held | HeldShift) << "key " << c.key << " phase " << phase;
            releaseSpecial(game, c.key);
            EXPECT_EQ(game.camera.viewMode, c.view) << "key " << c.key << " phase " << phase;
            EXPECT_EQ(game.keys.heldKeys & ~HeldShift, 0) << "key " << c.key << " phase " << phase;
        }
    }
}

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
        for (double step : steps)
        {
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
            EXPECT_EQ(game.world.balls[0].x, 1.0);
            EXPECT_EQ(game.world.balls[0].y, 0.2);
        }
    }
}

// Shift is read only at key events; once an event has reported it, the arrow that is still held
// turns at the fine rate at once, and it turns at the full rate again after the next event.
TEST(HeldKeys, ShiftPressedAfterAnArrowSlowsItFromTheNextKeyEvent)
{
    Game game = clearedGame();
    game.match.gamePhase = PhaseAiming;
    pressSpecial(game, SpecialLeft);
    setShiftHeld(game.keys, 0);
    holdFor(game, 0.5, 0.004);
    EXPECT_NEAR(game.shot.aimAngle, -25.0, 1e-9);
    pressSpecial(game, SpecialOther);
    setShiftHeld(game.keys, 1);
    holdFor(game, 1.0, 0.004);
    EXPECT_NEAR(game.shot.aimAngle, -30.0, 1e-9);
    EXPECT_EQ(game.keys.heldKeys, HeldLeft | HeldShift);
    releaseSpecial(game, SpecialOther);
    setShiftHeld(game.keys, 0);
    holdFor(game, 0.2, 0.004);
    EXPECT_NEAR(game.shot.aimAngle, -40.0, 1e-9);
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
        game.world.balls[0].onTable = 0;
        game.match.gamePhase = PhasePlacing;
        game.camera.viewMode = c.view;
        game.keys.heldKeys = c.held;
        holdFor(game, 1.0, 0.004);
        EXPECT_NEAR(game.world.balls[0].x, c.dx, 1e-9);
        EXPECT_NEAR(game.world.balls[0].y, c.dy, 1e-9);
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
        for (int i = 0; i < (int)(c.seconds / ViewKeyStep + 0.5); i++)
        {
            applyViewKeys(game.keys, game.camera, game.match.gamePhase, game.clock.stepLength);
        }
        for (int slot = 0; slot < ChaseViewCount; slot++)
        {
            EXPECT_NEAR(game.camera.viewPitch[slot], c.pitch[slot], 1e-9);
            EXPECT_NEAR(game.camera.viewDistance[slot], c.distance[slot], 1e-9);
        }
    }
}
