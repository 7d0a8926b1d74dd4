/*
 * Tests the key handlers pressKey, releaseKey, pressSpecial and releaseSpecial, plus startNewGame,
 * against a Game from clearedGame, checking the fields they leave behind: held bits, display
 * toggles, rule flags, panels, view mode, phase and ball state. Most cases build a fresh game and
 * set only the phase and the few fields the handler reads. Some tests reuse one game across
 * several presses, so their expectations depend on the order of the events. holdFor runs
 * simulationStep repeatedly so that held keys act over simulated time.
 */
#include "game/input.h"

#include <gtest/gtest.h>

#include "base/frame_clock.h"
#include "base/random.h"
#include "controls/camera.h"
#include "controls/panels.h"
#include "game/simulation.h"
#include "match/match_state.h"
#include "match/shot.h"
#include "physics/world.h"
#include "support/game_support.h"

namespace
{

// Lists all four phases, so a loop over it checks a key in every phase.
constexpr int Phases[] = {PhaseGameOver, PhaseRolling, PhaseAiming, PhasePlacing};

// Runs the game's steps over the given simulated time in steps of the given length, so the held keys
// act as they do in play.
void holdFor(Game& game, double seconds, double step)
{
    // Set before stepping, as the soak test also does before calling simulationStep, so each step
    // covers this length.
    game.clock.stepLength = step;
    // Rounds to the nearest whole count, so 0.5 s at 0.004 s gives 125 steps even if the division
    // lands a hair under 125.
    int steps = (int)(seconds / step + 0.5);
    for (int i = 0; i < steps; i++)
    {
        // Each step is a full simulation step, so held aim keys turn the aim exactly as they would
        // in play.
        simulationStep(game);
    }
}

// Expected flags default to the starting rule flags, so only the rule-toggle cases need to spell
// out a change.
constexpr int Rules = DefaultRuleFlags;
// A phaseAfter of -1 makes the final check expect the phase the case started in.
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
    // Compared with the whole heldKeys word, so a press must set only its own bit.
    int held = 0;          // heldKeys afterwards
    int aimHelp = 0;       // showAimHelp afterwards
    int velocities = 0;    // showVelocities afterwards
    int ruleFlags = Rules; // afterwards
    // Only the valid placement under Enter moves the phase, from placing to aiming.
    int phaseAfter = KeepsPhase;
};

} // namespace

TEST(Input, CharacterKeysActByPhaseAndCondition)
{
    // Enter acts only while placing, and only with a valid placement. Space, plus and minus hold
    // their bit in any phase. Lowercase d and v toggle the display flags, but their capitals do
    // not. A digit toggles one rule bit only while the rules panel is open. '0' and other keys
    // change nothing there.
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
        // pressKey returns 1 to ask for quitting and 0 otherwise.
        EXPECT_EQ(pressKey(game, c.key), c.quits);
        EXPECT_EQ(game.keys.heldKeys, c.held);
        EXPECT_EQ(game.keys.showAimHelp, c.aimHelp);
        EXPECT_EQ(game.keys.showVelocities, c.velocities);
        EXPECT_EQ(game.match.ruleFlags, c.ruleFlags);
        EXPECT_EQ(game.match.gamePhase, c.phaseAfter == KeepsPhase ? c.phase : c.phaseAfter);
    }
}

TEST(Input, QuitKeysQuitInEveryPhaseAndCheatSwitchesToggle)
{
    Game game = clearedGame();
    for (int phase : Phases)
    {
        game.match.gamePhase = phase;
        // The same game is reused across phases because quitting leaves no state behind for the
        // next check.
        EXPECT_EQ(pressKey(game, 'q'), 1) << "phase " << phase;
        EXPECT_EQ(pressKey(game, KeyEscape), 1) << "phase " << phase;
        EXPECT_EQ(pressKey(game, 'Q'), 0) << "phase " << phase;
    }
    // Each toggle is pressed twice, so both flags return to 0.
    pressKey(game, 'd');
    pressKey(game, 'd');
    pressKey(game, 'v');
    pressKey(game, 'v');
    EXPECT_EQ(game.keys.showAimHelp, 0);
    EXPECT_EQ(game.keys.showVelocities, 0);
}

TEST(Input, HelpAndRulesPanelsCloseEachOther)
{
    Game game = clearedGame();
    struct Step
    {
        unsigned char key;
        int helpOpen, rulesOpen;
    };
    // r opens rules; h opens help and closes rules; h closes help; h reopens it; r swaps back to
    // rules; r closes it.
    const Step steps[] = {{'r', 0, 1}, {'h', 1, 0}, {'h', 0, 0}, {'h', 1, 0}, {'r', 0, 1}, {'r', 0, 0}};
    for (const Step& step : steps)
    {
        SCOPED_TRACE(testing::Message() << "after " << step.key);
        pressKey(game, step.key);
        EXPECT_EQ(game.panels.helpPanel.open, step.helpOpen);
        EXPECT_EQ(game.panels.rulesPanel.open, step.rulesOpen);
    }
}

TEST(Input, NewGameKeyStopsARunningShot)
{
    Game game = clearedGame();
    placeBall(game.world, 0, 0.2, 0.1, 1.5, 0.5);
    placeBall(game.world, 5, -0.3, 0.2, -0.4, 0.0);
    // 0x21 marks balls 0 and 5 as moving, with one bit per ball number.
    game.world.movingMask = 0x21;
    game.match.gamePhase = PhaseRolling;
    game.camera.viewMode = ViewOrbit;
    EXPECT_EQ(pressKey(game, 'n'), 0);
    EXPECT_EQ(game.match.gamePhase, PhaseAiming);
    EXPECT_EQ(game.world.movingMask, 0);
    // The new game puts the cue ball back on the head spot and ball 8 on the foot spot, but keeps
    // the chosen view.
    EXPECT_EQ(game.world.balls[0].x, HeadSpotX);
    EXPECT_EQ(game.world.balls[0].vx, 0.0);
    EXPECT_EQ(game.world.balls[8].x, FootSpotX);
    EXPECT_EQ(game.camera.viewMode, ViewOrbit);
}

// A release shoots only while aiming; in every other phase it only clears the bit.
TEST(Input, ReleasingSpaceOrDownShootsOnlyWhileAiming)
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
            // Only a release while aiming shoots; the bit is cleared in every phase.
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
TEST(Input, ZoomKeysEndOnAnyCharacterOfTheirKey)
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
        // Both zoom bits are held before each release, so the case shows which bit, if any, the
        // release clears.
        pressKey(game, '+');
        pressKey(game, '-');
        releaseKey(game, c.key);
        EXPECT_EQ(game.keys.heldKeys, c.heldAfter) << "key " << c.key;
    }
}

TEST(Input, SpecialKeysSelectViewsAndHoldTheirBits)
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
            // Shift is held beforehand to check that no special key press or release clears it.
            game.keys.heldKeys = HeldShift;
            pressSpecial(game, c.key);
            EXPECT_EQ(game.camera.viewMode, c.view) << "key " << c.key << " phase " << phase;
            // Function keys only change the view. Arrows and page keys only set their bit and
            // leave the view alone.
            EXPECT_EQ(game.keys.heldKeys, c.held | HeldShift) << "key " << c.key << " phase " << phase;
            releaseSpecial(game, c.key);
            EXPECT_EQ(game.camera.viewMode, c.view) << "key " << c.key << " phase " << phase;
            EXPECT_EQ(game.keys.heldKeys & ~HeldShift, 0) << "key " << c.key << " phase " << phase;
        }
    }
}

// Shift is read only at key events; once an event has reported it, the arrow that is still held
// turns at the fine rate at once, and it turns at the full rate again after the next event.
TEST(Input, ShiftPressedAfterAnArrowSlowsItFromTheNextKeyEvent)
{
    Game game = clearedGame();
    game.match.gamePhase = PhaseAiming;
    // Left is pressed with shift clear: 0.5 s turns the aim to -25 degrees, a rate of 50 degrees
    // per second.
    pressSpecial(game, SpecialLeft);
    setShiftHeld(game.keys, 0);
    holdFor(game, 0.5, 0.004);
    EXPECT_NEAR(game.shot.aimAngle, -25.0, 1e-9);
    // A key event that carries shift while Left stays held switches to the fine rate: 1.0 s then
    // adds only -5 degrees, 5 degrees per second.
    pressSpecial(game, SpecialOther);
    setShiftHeld(game.keys, 1);
    holdFor(game, 1.0, 0.004);
    EXPECT_NEAR(game.shot.aimAngle, -30.0, 1e-9);
    EXPECT_EQ(game.keys.heldKeys, HeldLeft | HeldShift);
    // A further event without shift restores the full rate: 0.2 s adds -10 degrees, reaching -40.
    releaseSpecial(game, SpecialOther);
    setShiftHeld(game.keys, 0);
    holdFor(game, 0.2, 0.004);
    EXPECT_NEAR(game.shot.aimAngle, -40.0, 1e-9);
}

// A new game cuts into anything: the shot stops, falls and the ball in hand are undone, the match
// state is cleared, and only the rule options survive.
TEST(Input, NewGameDuringAShotStartsAfresh)
{
    Game game = clearedGame();
    game.random = seededRandom(5);
    startNewGame(game);
    Ball* balls = game.world.balls;
    Match& match = game.match;
    // Flags differ from the defaults, so their survival across the new game is visible.
    match.ruleFlags = RuleFreePlay | RuleThreeFouls;
    // Builds a mid-shot mess: the cue ball is moving and off the table, ball 6 is half-fallen into
    // a pocket, and match fields and fouls are set.
    balls[0].vx = 3.0;
    balls[0].onTable = 0;
    balls[6].falling = 1;
    balls[6].fallProgress = 0.5;
    balls[6].pocket = 3;
    game.world.movingMask = 0x41;
    match.gamePhase = PhaseRolling;
    match.currentPlayer = 1;
    match.groupBall = 9;
    match.mustCross = 4;
    match.foulCount[1] = 2;
    match.targetPocket[0] = 5;
    startNewGame(game);
    for (int i = 0; i < BallCount; i++)
    {
        const Ball& ball = balls[i];
        EXPECT_EQ(ball.onTable, 1);
        EXPECT_EQ(ball.falling, 0);
        EXPECT_EQ(ball.pocket, 0);
        // Each summed field is expected to be zero after the new game.
        EXPECT_EQ(ball.vx + ball.vy + ball.fallProgress + ball.fallSpeed, 0.0);
    }
    EXPECT_EQ(game.world.movingMask, 0);
    EXPECT_EQ(match.gamePhase, PhaseAiming);
    EXPECT_EQ(match.currentPlayer + match.groupBall + match.mustCross + match.foulCount[1] +
                  match.targetPocket[0],
              0);
    EXPECT_EQ(match.ruleFlags, RuleFreePlay | RuleThreeFouls);
}
