/*
 * Tests the interpreter that drives a simulator one text line at a time. Each test feeds lines
 * through runScriptLine and checks four things: the 1 or 0 it returns, the error text, the JSON
 * record it writes, and the game, match and ball state it changes. The fixture holds one Simulator
 * and one ScriptOutput per test, plus references into the simulator, so a test can change state by
 * hand between lines. Table tests run every case against that same simulator, so a case sees what
 * earlier cases left unless the test assigns a fresh Simulator. The planner tests build a table by
 * script, ask for a plan, and compare the record with planShot run on a copy of the game.
 */
#include "sim/sim_script.h"

#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "base/frame_clock.h"
#include "base/random.h"
#include "match/match_state.h"
#include "match/referee.h"
#include "match/shot.h"
#include "physics/world.h"
#include "planner/evaluation.h"
#include "planner/planner.h"
#include "tools/json_check.h"

namespace
{

// Every test starts from a fresh simulator, the start state every run has, which is part of what it
// promises; game, match and balls name its parts.
class SimScript : public testing::Test
{
  protected:
    // The length comes from strlen, so a line passed here can never hold a zero byte. The
    // length-limit test calls runScriptLine directly to pass such bytes.
    int run(const char* line)
    {
        return runScriptLine(simulator, line, (int)strlen(line), output);
    }

    // Copies exactly recordLength bytes, so the record needs no terminating zero, and an empty
    // record gives an empty string.
    std::string record() const
    {
        return std::string(output.record, output.recordLength);
    }

    Simulator simulator;
    // One output object is passed to every call, so each check reads whatever the most recent line
    // wrote.
    ScriptOutput output = {};
    // These references are bound once to parts of the simulator member. Tests reset by assigning a
    // new Simulator into that same object, so the references keep pointing at live state.
    Game& game = simulator.game;
    Match& match = simulator.game.match;
    Ball (&balls)[BallCount] = simulator.game.world.balls;
};

} // namespace

// Integer arguments take an optional sign, decimal digits or 0x/0X hex. Values above INT_MAX up to
// 4294967295 land in the signed field as their 32-bit pattern, so 0xffffffff and 4294967295 both
// read back as -1.
TEST_F(SimScript, AcceptsDecimalAndHexadecimalIntegers)
{
    struct Case
    {
        const char* line;
        const int* field;
        int expected;
    };
    // The fouls line appears twice so that both counts it sets get checked. The targets line shows
    // that tabs and runs of blanks both separate arguments.
    const Case cases[] = {
        {"player 0x1", &match.currentPlayer, 1},
        {"group 010", &match.groupBall, 10}, // a leading zero is still decimal
        {"group +7", &match.groupBall, 7},
        {"group 0XF", &match.groupBall, 15},
        {"rules 0xffffffff", &match.ruleFlags, -1},
        {"rules -2147483648", &match.ruleFlags, INT_MIN},
        {"rules 4294967295", &match.ruleFlags, -1},
        {"mustcross -5", &match.mustCross, -5},
        {"fouls 0x2 1000000", &match.foulCount[0], 2},
        {"fouls 0x2 1000000", &match.foulCount[1], 1000000},
        {"targets\t6 \t 0", &match.targetPocket[0], 6},
    };
    for (const Case& c : cases)
    {
        // ASSERT stops at the first rejected line, because the later checks would only read stale
        // fields.
        ASSERT_EQ(run(c.line), 1) << c.line << ": " << output.error;
        EXPECT_EQ(*c.field, c.expected) << c.line;
        // A setting command answers with no record.
        EXPECT_EQ(output.recordLength, 0) << c.line;
    }
}

// Real arguments accept a leading dot, an exponent in either case and a plus sign.
TEST_F(SimScript, AcceptsFiniteDecimalReals)
{
    struct Case
    {
        const char* line;
        double expected;
    };
    const Case cases[] = {
        {"step 5e-3", 0.005},
        {"step .001", 0.001},
        {"step 0.0050000000000000001", 0.005}, // rounds to the limit itself
        {"step 1e-5", 1e-5},
        {"step +4E-3", 0.004},
    };
    for (const Case& c : cases)
    {
        ASSERT_EQ(run(c.line), 1) << c.line << ": " << output.error;
        // Exact double comparison, so the parser must round each decimal text to the nearest
        // double.
        EXPECT_EQ(game.clock.stepLength, c.expected) << c.line;
    }
}

// Each reason is compared as the whole string. The cases also pin the order of checks. The
// argument count is checked before any argument is parsed. Argument values are checked before the
// phase: 'shot 0 -1' and 'place 1 nan' report their argument although the phase is 0. The numeric
// range is checked before the cloth: 1000.5 fails the range, 2 fails the cloth. Reals refuse hex,
// nan, inf and overflow. Unprintable bytes show as '?'. A long command name is cut short and
// followed by '...'.
TEST_F(SimScript, RejectsMalformedLinesWithTheirReason)
{
    struct Case
    {
        const char* line;
        const char* reason;
    };
    const Case cases[] = {
        {"bogus", "unknown command 'bogus'"},
        {"State", "unknown command 'State'"},
        {"state\r", "unknown command 'state?'"},
        {"state 1", "wrong number of arguments: usage 'state', got 1"},
        {"ball 1 0 0 1", "wrong number of arguments: usage 'ball N X Y [VX VY]', got 4"},
        {"ball 1 0", "wrong number of arguments: usage 'ball N X Y [VX VY]', got 2"},
        {"ball 1 0 0 0 0 0 0 0 0", "wrong number of arguments: usage 'ball N X Y [VX VY]', got 9"},
        {"fouls 1", "wrong number of arguments: usage 'fouls A B', got 1"},
        {"ball 16 0 0", "'ball': ball 16 is out of range 0..15"},
        {"ball -1 0 0", "'ball': ball -1 is out of range 0..15"},
        {"ball 1 0 nan", "'ball': y 'nan' is not a finite decimal number"},
        {"ball 1 inf 0", "'ball': x 'inf' is not a finite decimal number"},
        {"ball 1 1000.5 0", "'ball': x 1000.5 is out of range -1000..1000"},
        {"ball 1 0 0 0 -1e4", "'ball': vy -1e4 is out of range -1000..1000"},
        {"ball 1 0 0 0x10 0", "'ball': vx '0x10' is not a finite decimal number"},
        {"ball 1 2 0", "'ball': ball 1: x is 2, not on the cloth"},
        {"ball 1 0 0.7 1 0", "'ball': ball 1: y is 0.7, not on the cloth"},
        {"seed abc", "'seed': seed 'abc' is not an integer"},
        {"seed 4294967296", "'seed': seed 4294967296 is out of range -2147483648..4294967295"},
        {"seed 99999999999999999999999", "'seed': seed 99999999999999999999999 is out of range "
                                         "-2147483648..4294967295"},
        {"rules 0x", "'rules': flags '0x' is not an integer"},
        {"rules 1.0", "'rules': flags '1.0' is not an integer"},
        {"rules 12a", "'rules': flags '12a' is not an integer"},
        {"step 0", "'step': step length 0 is out of range [1e-05, 0.005]"},
        {"step -0.001", "'step': step length -0.001 is out of range [1e-05, 0.005]"},
        {"step 0.0050001", "'step': step length 0.0050001 is out of range [1e-05, 0.005]"},
        {"step 1e309", "'step': step length '1e309' is not a finite decimal number"},
        {"step 0x1p-9", "'step': step length '0x1p-9' is not a finite decimal number"},
        {"step 1,5", "'step': step length '1,5' is not a finite decimal number"},
        {"player 2", "'player': player 2 is out of range 0..1"},
        {"group 16", "'group': group ball 16 is out of range 0..15"},
        {"mustcross 2147483648", "'mustcross': flag 2147483648 is out of range -2147483648..2147483647"},
        {"fouls -1 0", "'fouls': foul count -1 is out of range 0..1000000"},
        {"targets 0 7", "'targets': pocket 7 is out of range 0..6"},
        {"shot 0 1", "'shot' needs the aiming phase (2), the phase is 0"},
        {"shot 0 -1", "'shot': power -1 is negative"},
        {"shot 1e10 1", "'shot': angle 1e10 is out of range -1000000000..1000000000"},
        {"place 1 0", "'place' needs the placing phase (3), the phase is 0"},
        {"place 1 nan", "'place': y 'nan' is not a finite decimal number"},
        {"plan", "'plan' needs the aiming or placing phase (2 or 3), the phase is 0"},
        {"plan 0", "'plan': level 0 is out of range 1..5"},
        {"plan 6 0", "'plan': level 6 is out of range 1..5"},
        {"plan best", "'plan': level 'best' is not an integer"},
        {"plan 3 -1", "'plan': seed -1 is out of range 0..4294967295"},
        {"plan 3 4294967296", "'plan': seed 4294967296 is out of range 0..4294967295"},
        {"plan 3 1.5", "'plan': seed '1.5' is not an integer"},
        {"plan 3 0 1", "wrong number of arguments: usage 'plan [LEVEL [SEED]]', got 3"},
        {"ball 1 0 0 \x01", "wrong number of arguments: usage 'ball N X Y [VX VY]', got 4"},
        {"\x7f\x80", "unknown command '\?\?'"},
        {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa",
         "unknown command 'aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa...'"},
    };
    // SCOPED_TRACE with EXPECT lets every case run and report even after one fails.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.line);
        EXPECT_EQ(run(c.line), 0);
        EXPECT_STREQ(output.error, c.reason);
        // A rejected line writes no record.
        EXPECT_EQ(output.recordLength, 0);
    }
}

// '#' starts a comment only as the first non-blank character, and everything after it is ignored.
// Such lines succeed, write nothing and leave the error empty.
TEST_F(SimScript, SkipsBlankAndCommentLines)
{
    for (const char* line : {"", "   \t ", "#", "  # state", "#state extra words"})
    {
        EXPECT_EQ(run(line), 1) << "'" << line << "'";
        EXPECT_EQ(output.recordLength, 0) << "'" << line << "'";
        EXPECT_STREQ(output.error, "") << "'" << line << "'";
    }
}

// A line up to the limit runs whole; one byte more is an error, never a split into two commands.
TEST_F(SimScript, RejectsLinesBeyondTheLengthLimit)
{
    // static, so the buffer of ScriptLineMax + 2 bytes is not on the stack. It is filled with
    // blanks, so every prefix length used below is 'state' plus trailing blanks.
    static char line[ScriptLineMax + 2];
    memset(line, ' ', sizeof line);
    memcpy(line, "state", 5);
    // Exactly ScriptLineMax bytes is accepted and runs state, which writes a record.
    EXPECT_EQ(runScriptLine(simulator, line, ScriptLineMax, output), 1) << output.error;
    EXPECT_GT(output.recordLength, 0);
    // One byte more is refused although that byte is only a blank.
    EXPECT_EQ(runScriptLine(simulator, line, ScriptLineMax + 1, output), 0);
    EXPECT_STREQ(output.error, "line is longer than 4095 bytes");
    // The explicit length 7 takes in the zero byte and the 'x' after it. The zero byte is rejected
    // instead of ending the line early.
    EXPECT_EQ(runScriptLine(simulator, "state\0x", 7, output), 0);
    EXPECT_STREQ(output.error, "line contains a zero byte");
}

// A fresh simulator replaces one that has run: no setting of the earlier run survives, and its
// generator draws what the C library's rand draws before any seed.
TEST_F(SimScript, FreshSimulatorIsTheStateBeforeTheFirstGame)
{
    // rand called with no srand behaves as after srand(1), so this first draw is what a
    // never-seeded generator must give.
    srand(1);
    int firstAfterDefaultSeed = rand();
    ASSERT_EQ(run("seed 99"), 1);
    ASSERT_EQ(run("newgame"), 1);
    ASSERT_EQ(run("step 0.001"), 1);
    ASSERT_EQ(run("rules 0"), 1);
    // Seed, phase, step length, rules and budget are all changed first, so the reset below is
    // checked against a run that touched each of them.
    simulator.stepBudget = 5;

    // Assignment of a value-initialized Simulator is the whole reset; the fixture's references
    // still point into it.
    simulator = Simulator{};
    EXPECT_EQ(nextRandom(game.random), firstAfterDefaultSeed);
    EXPECT_EQ(match.gamePhase, PhaseGameOver);
    // 0xfff5 is 65525, the same ruleFlags value the state record shows after newgame.
    EXPECT_EQ(match.ruleFlags, 0xfff5);
    EXPECT_EQ(game.clock.stepLength, 0.004);
    EXPECT_EQ(game.clock.clockNow, 0.0);
    EXPECT_EQ(simulator.stepBudget, UnlimitedStepBudget);
    EXPECT_NEAR(CushionSegments[1].length, 1.27299, 1e-12);
    for (int i = 0; i < BallCount; i++)
    {
        EXPECT_EQ(balls[i].number, i);
        EXPECT_EQ(balls[i].mask, 1 << i);
        EXPECT_EQ(balls[i].onTable, 0);
        EXPECT_EQ(balls[i].x, 0.0);
        // A fresh ball's orientation is all zeros, unlike the identity that clear writes.
        for (double element : balls[i].orientation)
        {
            EXPECT_EQ(element, 0.0) << "ball " << i;
        }
    }
}

// The seed command gives the rack the sequence srand gives rand for the same seed, as the game's
// racks always had; the values span the 32-bit patterns the command takes.
TEST_F(SimScript, SeedStartsTheSequenceOfTheCLibrary)
{
    struct Case
    {
        const char* line;
        unsigned seed;
    };
    const Case cases[] = {
        {"seed 0", 0u},
        {"seed 7", 7u},
        {"seed 0xffffffff", 0xffffffffu},
        {"seed -2147483648", 0x80000000u},
    };
    for (const Case& c : cases)
    {
        ASSERT_EQ(run(c.line), 1) << c.line << ": " << output.error;
        // nextRandom and rand are called alternately here, so they can agree for 100 draws only if
        // game.random keeps its own state instead of drawing from rand.
        srand(c.seed);
        for (int draw = 0; draw < 100; draw++)
        {
            ASSERT_EQ(nextRandom(game.random), rand()) << c.line << ", draw " << draw;
        }
    }
}

TEST_F(SimScript, BallSetsPositionAndVelocityAndKeepsPocketAndOrientation)
{
    // clear first, so no other ball is on the table.
    ASSERT_EQ(run("clear"), 1);
    // Pocket, fall and orientation fields are set by hand to see which ones the ball command
    // resets.
    balls[5].pocket = 3;
    balls[5].falling = 1;
    balls[5].fallProgress = 0.5;
    balls[5].fallSpeed = 2.0;
    balls[5].orientation[1] = 0.25;
    // Arguments are N X Y VX VY. Placing the ball ends any fall, while pocket and orientation keep
    // their values.
    ASSERT_EQ(run("ball 5 0.25 -0.5 1.5 -2"), 1) << output.error;
    const Ball& ball = balls[5];
    EXPECT_EQ(ball.onTable, 1);
    EXPECT_EQ(ball.falling, 0);
    EXPECT_EQ(ball.fallProgress, 0.0);
    EXPECT_EQ(ball.fallSpeed, 0.0);
    EXPECT_EQ(ball.x, 0.25);
    EXPECT_EQ(ball.y, -0.5);
    EXPECT_EQ(ball.vx, 1.5);
    EXPECT_EQ(ball.vy, -2.0);
    EXPECT_EQ(ball.pocket, 3);
    EXPECT_EQ(ball.orientation[1], 0.25);

    // Omitted velocities become zero rather than keeping the earlier 1.5 and -2.
    ASSERT_EQ(run("ball 5 0.5 0.5"), 1) << output.error;
    EXPECT_EQ(ball.vx, 0.0);
    EXPECT_EQ(ball.vy, 0.0);
}

TEST_F(SimScript, ClearTakesEveryBallOffWithAnIdentityOrientation)
{
    ASSERT_EQ(run("seed 4"), 1);
    ASSERT_EQ(run("newgame"), 1);
    // These are changed after newgame, so clear is seen resetting pocket and speed that the rack
    // did not set.
    balls[7].pocket = 2;
    balls[7].vx = 1.0;
    ASSERT_EQ(run("clear"), 1);
    for (int i = 0; i < BallCount; i++)
    {
        const Ball& ball = balls[i];
        EXPECT_EQ(ball.number, i);
        EXPECT_EQ(ball.mask, 1 << i);
        EXPECT_EQ(ball.onTable, 0);
        EXPECT_EQ(ball.pocket, 0);
        EXPECT_EQ(ball.x, 0.0);
        EXPECT_EQ(ball.vx, 0.0);
        // Read as a 4-by-4 array, k % 5 == 0 selects indices 0, 5, 10 and 15, the diagonal.
        for (int k = 0; k < 16; k++)
        {
            EXPECT_EQ(ball.orientation[k], k % 5 == 0 ? 1.0 : 0.0) << "ball " << i << " element " << k;
        }
    }
}

TEST_F(SimScript, StateRecordIsOneJsonLineInTheContractOrder)
{
    ASSERT_EQ(run("seed 11"), 1);
    ASSERT_EQ(run("newgame"), 1);
    ASSERT_EQ(run("state"), 1);
    std::string text = record();
    EXPECT_TRUE(isJsonRecord(output.record, output.recordLength)) << text;
    // rfind at position 0 is a starts-with check.
    EXPECT_EQ(text.rfind("{\"type\":\"state\",\"clock\":0,\"phase\":2,\"player\":0,\"groupBall\":0,", 0), 0u)
        << text;
    const char* keys[] = {
        "\"mustCross\":",      "\"foulCount\":[",      "\"targetPocket\":[",
        "\"ruleFlags\":65525", "\"message\":",         "\"aimAngle\":",
        "\"shotPower\":",      "\"placementValid\":",  "\"events\":{\"movingMask\":",
        "\"pocketedMask\":",   "\"firstContact\":",    "\"legalPocket\":",
        "\"cueCushionMask\":", "\"cueCushionCount\":", "\"balls\":[{\"n\":0,\"onTable\":1,"};
    // Each key is searched for from where the previous one was found, so a key printed out of
    // order fails.
    size_t at = 0;
    for (const char* key : keys)
    {
        size_t found = text.find(key, at);
        ASSERT_NE(found, std::string::npos) << key << " after " << at;
        at = found;
    }
    EXPECT_NE(text.find("{\"n\":15,\"onTable\":1,\"falling\":0,\"pocket\":0,\"x\":"), std::string::npos);
    // The closing brackets end the orientation array, the last ball, the balls array and the
    // record, then the newline.
    EXPECT_EQ(text.substr(text.size() - 5), "]}]}\n") << "ends with the last orientation";
}

// The record's firstContact is the referee's view: the ball whose drop decided the groups stands in
// for the ball the cue ball touched, as the foul rules take it.
TEST_F(SimScript, StateRecordShowsTheJudgedFirstContact)
{
    struct Case
    {
        int touched;
        int groupDecider;
        const char* field;
    };
    // A group decider of 0 leaves the touched ball in the record. Any other decider replaces it,
    // even when nothing was touched.
    const Case cases[] = {
        {0, 0, ",\"firstContact\":0,"},
        {3, 0, ",\"firstContact\":3,"},
        {3, 9, ",\"firstContact\":9,"},
        {0, 12, ",\"firstContact\":12,"},
    };
    for (const Case& c : cases)
    {
        game.shot.firstContact = c.touched;
        game.referee.groupDecider = c.groupDecider;
        ASSERT_EQ(run("state"), 1);
        EXPECT_NE(record().find(c.field), std::string::npos) << c.field << " in " << record();
    }
}

// The record buffer must hold the longest possible record, and JSON has no NaN or infinity.
TEST_F(SimScript, RecordsStayWellFormedForExtremeValues)
{
    // INT_MIN is the longest int and this tiny negative double prints at full length, so the
    // record is near its longest. Staying under half the buffer leaves a margin.
    for (Ball& ball : balls)
    {
        ball.onTable = ball.falling = ball.pocket = INT_MIN;
        ball.x = ball.y = ball.vx = ball.vy = ball.fallProgress = ball.fallSpeed = -1.2345678901234567e-300;
        for (double& element : ball.orientation)
        {
            element = -1.2345678901234567e-300;
        }
    }
    match.gamePhase = match.currentPlayer = match.groupBall = match.mustCross = match.ruleFlags = INT_MIN;
    game.referee.messageId = INT_MIN;
    game.shot.aimAngle = game.shot.shotPower = -1.2345678901234567e-300;
    ASSERT_EQ(run("state"), 1);
    EXPECT_LT(output.recordLength, ScriptRecordSize / 2);
    EXPECT_TRUE(isJsonRecord(output.record, output.recordLength));

    // NaN and infinity print as null, so the line stays JSON.
    balls[3].x = NAN;
    balls[3].vy = -INFINITY;
    ASSERT_EQ(run("state"), 1);
    EXPECT_TRUE(isJsonRecord(output.record, output.recordLength)) << record();
    EXPECT_NE(record().find("\"x\":null"), std::string::npos);
    EXPECT_NE(record().find("\"vy\":null"), std::string::npos);
}

// Each step advances the simulated clock by the step length, and the game's clock reads it, so the
// shot's time and the referee's message time are simulated seconds.
TEST_F(SimScript, ShotRunsStepsOnTheSimulatedClockUntilTheBallsStop)
{
    for (const char* line : {"clear", "ball 0 0.9 0", "ball 1 -0.9 0.3", "step 0.002", "aim"})
    {
        ASSERT_EQ(run(line), 1) << line << ": " << output.error;
    }
    // Arguments are angle then power. The record starts with the number of steps the shot ran.
    ASSERT_EQ(run("shot 180 1.5"), 1) << output.error;
    std::string text = record();
    ASSERT_EQ(text.rfind("{\"type\":\"shot\",\"steps\":", 0), 0u) << text;
    EXPECT_TRUE(isJsonRecord(output.record, output.recordLength));
    long long steps = strtoll(text.c_str() + strlen("{\"type\":\"shot\",\"steps\":"), nullptr, 10);
    EXPECT_GT(steps, 100);
    // The expected clock is built by adding 0.002 once per step instead of multiplying. Repeated
    // sums differ from steps * 0.002 in the last bits, so the exact compare below requires the
    // simulator to accumulate the same way from 0.
    double clock = 0.0;
    for (long long i = 0; i < steps; i++)
    {
        clock += 0.002;
    }
    EXPECT_EQ(game.clock.clockNow, clock);
    EXPECT_EQ(game.shot.shotTime, 0.0) << "the shot starts at the clock before its first step";
    EXPECT_NE(match.gamePhase, PhaseRolling);
    EXPECT_NE(text.find(",\"clock\":"), std::string::npos);
}

TEST_F(SimScript, StepBudgetEndsAShotWithAnError)
{
    for (const char* line : {"seed 2", "newgame"})
    {
        ASSERT_EQ(run(line), 1) << line;
    }
    // A budget of 10 runs out during the shot. The shot fails, the budget is left at 0, and no
    // record is written.
    simulator.stepBudget = 10;
    EXPECT_EQ(run("shot 0 7.5"), 0);
    EXPECT_STREQ(output.error, "'shot': the step budget of this run is used up after 10 steps");
    EXPECT_EQ(simulator.stepBudget, 0);
    EXPECT_EQ(output.recordLength, 0);
}

TEST_F(SimScript, PlaceConfinesTheCueBallToTheHeadArea)
{
    struct Case
    {
        const char* line;
        const char* record;
    };
    // Reals are printed with seventeen significant digits. A spot inside the area is kept. Spots
    // outside it are moved into the area, as the records' x and y show. The far corner spot and
    // the spot on ball 1 report valid 0.
    const Case cases[] = {
        {"place 0.9 0.2",
         "{\"type\":\"place\",\"x\":0.90000000000000002,\"y\":0.20000000000000001,\"valid\":1}\n"},
        {"place 0 0", "{\"type\":\"place\",\"x\":0.70999999999999996,\"y\":0,\"valid\":1}\n"},
        {"place 5 -5", "{\"type\":\"place\",\"x\":1.3895,\"y\":-0.67949999999999999,\"valid\":0}\n"},
        {"place 1.0 0.5", "{\"type\":\"place\",\"x\":1,\"y\":0.5,\"valid\":0}\n"}, // on ball 1
    };
    for (const char* line : {"clear", "ball 1 1.03 0.5"})
    {
        ASSERT_EQ(run(line), 1) << line;
    }
    // Set by hand, since place refuses any other phase.
    match.gamePhase = PhasePlacing;
    for (const Case& c : cases)
    {
        ASSERT_EQ(run(c.line), 1) << c.line << ": " << output.error;
        EXPECT_EQ(record(), c.record) << c.line;
    }
}

TEST_F(SimScript, EnterStartsAimingOnlyFromAValidSpot)
{
    for (const char* line : {"clear", "ball 1 1.0 0.5"})
    {
        ASSERT_EQ(run(line), 1) << line;
    }
    // Outside placing, enter succeeds without an error and changes nothing.
    ASSERT_EQ(run("enter"), 1);
    EXPECT_EQ(match.gamePhase, PhaseGameOver) << "outside placing, enter does nothing";
    match.gamePhase = PhasePlacing;
    ASSERT_EQ(run("place 1.0 0.5"), 1);
    ASSERT_EQ(run("enter"), 1);
    EXPECT_EQ(match.gamePhase, PhasePlacing) << "enter on an invalid spot is ignored";
    ASSERT_EQ(run("place 0.8 -0.3"), 1);
    ASSERT_EQ(run("enter"), 1);
    EXPECT_EQ(match.gamePhase, PhaseAiming);
    EXPECT_EQ(balls[0].onTable, 1);
}

// The same script from the start state gives the same records byte for byte, however often it runs,
// and also while another simulator runs a different script line by line beside it: the interpreter
// keeps all of its state in its own value.
TEST_F(SimScript, SameScriptGivesTheSameRecords)
{
    const char* script[] = {"seed 12345", "newgame", "shot 0 7.5", "aim", "shot 37.5 3", "state"};
    const char* other[] = {"seed 3", "step 0.001", "newgame", "rules 0", "shot 90 7.5", "state"};
    std::string first;
    for (int pass = 0; pass < 3; pass++)
    {
        // Each pass starts fresh. On pass 2 a second simulator runs another script, one line
        // before each of this script's lines.
        simulator = Simulator{};
        Simulator beside;
        ScriptOutput besideOutput;
        std::string all;
        for (int line = 0; line < 6; line++)
        {
            if (pass == 2)
            {
                runScriptLine(beside, other[line], (int)strlen(other[line]), besideOutput);
            }
            // A failing line adds its error and ends the pass, so the failure itself must also
            // repeat.
            if (run(script[line]) == 0)
            {
                // The first shot may end the game or leave ball in hand; what follows must then fail
                // the same way on every pass.
                all += output.error;
                break;
            }
            all += record();
        }
        if (pass == 0)
        {
            first = all;
        }
        else
        {
            EXPECT_EQ(all, first) << "pass " << pass;
        }
    }
    // Ensures the passes compared something.
    EXPECT_FALSE(first.empty());
}

namespace
{

// Ball 1 on the line from the cue ball into the foot corner pocket 3, the stripes and the eight out
// of the way: player 0 plays the solids.
const char* const StraightPot[] = {"clear",
                                   "ball 0 -0.52053811659192831 0.038923766816143499",
                                   "ball 1 -1.0 0.4",
                                   "ball 9 0.5 -0.4",
                                   "ball 8 0.8 0.3",
                                   "group 1",
                                   "aim"};

// The cue ball runs into the head corner pocket 1 untouched: player 1 has it in hand and must cross
// the centre line, so the solid 2 in the head half may not be hit first. Player 0 has the stripes.
const char* const BallInHand[] = {
    "clear", "ball 0 1.2 0.6",  "ball 1 -0.8 0.3", "ball 2 1.0 0.3", "ball 9 -0.3 -0.4", "ball 8 -1.0 -0.5",
    "aim",   "shot -151.1 1.5", "group 9"};

// The value after "key": in a record, which the record prints with seventeen digits.
double realField(const std::string& text, const char* key)
{
    // The leading quote keeps a key such as angle from matching inside playedAngle. Only the first
    // match is read.
    std::string quoted = std::string("\"") + key + "\":";
    size_t at = text.find(quoted);
    EXPECT_NE(at, std::string::npos) << key << " in " << text;
    // Missing keys give NaN, which fails every comparison that uses it. Seventeen digits read back
    // by strtod give the printed double exactly.
    return at == std::string::npos ? NAN : strtod(text.c_str() + at + quoted.size(), nullptr);
}

int sameReal(double a, double b)
{
    // Compares bit patterns, so the record must reproduce the planner's doubles exactly; 0.0 and
    // -0.0 count as different.
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

} // namespace

// The record carries the planner's shot to the bit, the level, seed and noise it was asked for, and
// the game it planned for stays exactly as it was.
TEST_F(SimScript, PlanPrintsThePlannersShotAndChangesNothing)
{
    for (const char* line : StraightPot)
    {
        ASSERT_EQ(run(line), 1) << line << ": " << output.error;
    }
    struct Case
    {
        const char* line;
        int level;
        unsigned seed;
        const char* head;
    };
    // plan with no arguments means level 5 and seed 0. Each level prints its own noise: 0, 0.75
    // and 10 here.
    const Case cases[] = {
        {"plan", 5, 0, "{\"type\":\"plan\",\"level\":5,\"seed\":0,\"noise\":0,\"place\":null,\"angle\":"},
        {"plan 4", 4, 0, "{\"type\":\"plan\",\"level\":4,\"seed\":0,\"noise\":0.75,\"place\":null,\"angle\":"},
        {"plan 1 0xffffffff", 1, 0xffffffffu,
         "{\"type\":\"plan\",\"level\":1,\"seed\":4294967295,\"noise\":10,\"place\":null,\"angle\":"},
    };
    // The planner's reference result is computed from this copy, and the copy also checks that
    // plan changed nothing.
    Game before = game;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.line);
        ASSERT_EQ(run(c.line), 1) << output.error;
        std::string text = record();
        EXPECT_TRUE(isJsonRecord(output.record, output.recordLength)) << text;
        EXPECT_EQ(text.rfind(c.head, 0), 0u) << text;
        PlannedShot plan = planShot(before, levelSettings(c.level, c.seed), nullptr);
        char tail[160];
        // The target and pocket fields must appear together, in this order.
        snprintf(tail, sizeof tail, ",\"target\":%d,\"pocket\":%d,", plan.targetBall, plan.targetPocket);
        EXPECT_NE(text.find(tail), std::string::npos) << text;
        // The steadier hands go for the straight pot; the beginner's may rather play safe.
        if (c.level >= 4)
        {
            EXPECT_EQ(plan.targetBall, 1);
            EXPECT_EQ(plan.targetPocket, 3);
        }
        EXPECT_TRUE(sameReal(realField(text, "angle"), plan.aimAngle)) << text;
        EXPECT_TRUE(sameReal(realField(text, "speed"), plan.speed)) << text;
        EXPECT_TRUE(sameReal(realField(text, "value"), plan.value)) << text;
        // simulations is a whole number read through realField and cast.
        EXPECT_EQ((int)realField(text, "simulations"), plan.simulations);
        EXPECT_GT(plan.simulations, 0);
        EXPECT_EQ(text.substr(text.size() - 2), "}\n");
        EXPECT_TRUE(sameGame(game, before)) << "plan changed the game";
    }
}

// The planned shot typed back into the script as the record prints it: the cue ball in hand set down
// on the record's spot, then shot at its angle and speed, pots the target and keeps the turn without
// a foul.
TEST_F(SimScript, PlannedShotPlayedBackPotsAndKeepsTheTurn)
{
    struct Case
    {
        const char* name;
        const char* const* setUp;
        int lineCount;
        int placing;
    };
    const Case cases[] = {
        {"straight pot", StraightPot, (int)std::size(StraightPot), 0},
        {"ball in hand", BallInHand, (int)std::size(BallInHand), 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        simulator = Simulator{};
        for (int i = 0; i < c.lineCount; i++)
        {
            ASSERT_EQ(run(c.setUp[i]), 1) << c.setUp[i] << ": " << output.error;
        }
        // StraightPot leaves the player aiming; BallInHand's miss leaves the next player placing.
        ASSERT_EQ(match.gamePhase, c.placing ? PhasePlacing : PhaseAiming);
        // The shooter is noted before the shot so the turn can be checked after it.
        int shooter = match.currentPlayer;
        ASSERT_EQ(run("plan"), 1) << output.error;
        std::string text = record();
        // A target above 0 means the plan aims at an object ball, not the cue ball.
        int target = (int)realField(text, "target");
        ASSERT_GT(target, 0) << text;
        char line[200];
        if (c.placing)
        {
            size_t at = text.find("\"place\":[");
            ASSERT_NE(at, std::string::npos) << text;
            char* end = nullptr;
            // strtod leaves end on the comma between x and y, so end + 1 starts y.
            double x = strtod(text.c_str() + at + 9, &end);
            double y = strtod(end + 1, nullptr);
            // %.17g prints each double so that reading it back gives the same bits.
            snprintf(line, sizeof line, "place %.17g %.17g", x, y);
            ASSERT_EQ(run(line), 1) << output.error;
            EXPECT_NE(record().find("\"valid\":1"), std::string::npos) << record();
            ASSERT_EQ(run("enter"), 1);
        }
        else
        {
            EXPECT_NE(text.find("\"place\":null"), std::string::npos) << text;
        }
        ASSERT_EQ(match.gamePhase, PhaseAiming);
        snprintf(line, sizeof line, "shot %.17g %.17g", realField(text, "angle"), realField(text, "speed"));
        ASSERT_EQ(run(line), 1) << output.error;
        // Still aiming, same player, no foul, target pocketed and the cue ball not dropped: the
        // turn is kept.
        EXPECT_EQ(match.gamePhase, PhaseAiming);
        EXPECT_EQ(match.currentPlayer, shooter);
        EXPECT_EQ(match.foulCount[shooter], 0);
        EXPECT_TRUE(game.shot.pocketedMask & (1 << target)) << record();
        EXPECT_EQ(game.shot.pocketedMask & 1, 0) << "the cue ball dropped";
    }
}

TEST_F(SimScript, PlanNeedsAShotToPlanAndAValidGame)
{
    for (const char* line : StraightPot)
    {
        ASSERT_EQ(run(line), 1) << line << ": " << output.error;
    }
    struct Case
    {
        int phase;
        int mustCross;
        const char* reason;
    };
    // Only the prefix of the last reason is checked; the detail that follows it is not.
    const Case cases[] = {
        {PhaseGameOver, 0, "'plan' needs the aiming or placing phase (2 or 3), the phase is 0"},
        {PhaseRolling, 0, "'plan' needs the aiming or placing phase (2 or 3), the phase is 1"},
        {PhaseAiming, -5, "'plan': the game cannot be planned: "},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.reason);
        // The game is restored after each case, so every case starts from the StraightPot set-up.
        Game saved = game;
        match.gamePhase = c.phase;
        match.mustCross = c.mustCross;
        EXPECT_EQ(run("plan"), 0);
        EXPECT_EQ(std::string(output.error).rfind(c.reason, 0), 0u) << output.error;
        EXPECT_EQ(output.recordLength, 0);
        game = saved;
    }
    // A run with a step budget pays for the most a plan may simulate, and refuses it beyond that.
    simulator.stepBudget = PlanStepCost - 1;
    EXPECT_EQ(run("plan"), 0);
    EXPECT_STREQ(output.error,
                 "'plan': the step budget of this run is below the 100000 steps a plan may take");
    EXPECT_EQ(simulator.stepBudget, PlanStepCost - 1);
    simulator.stepBudget = PlanStepCost;
    EXPECT_EQ(run("plan"), 1) << output.error;
    EXPECT_EQ(simulator.stepBudget, 0);
}

// A hand with noise plays the later shots with errors drawn from its seed: the record names what
// was played, the same seed replays it to the bit, and another seed plays another shot.
TEST_F(SimScript, NoiseReplaysFromItsSeed)
{
    // Each call resets the simulator and plays the same opening shot with the given noise line,
    // then returns that shot's record.
    auto playWith = [&](const char* noise) {
        simulator = Simulator{};
        for (const char* line : {"seed 5", "newgame", noise, "shot 0 5"})
        {
            EXPECT_EQ(run(line), 1) << line << ": " << output.error;
        }
        return record();
    };
    std::string exact = playWith("noise 0");
    std::string first = playWith("noise 1 42");
    // Zero noise plays the shot as given, so the record has no played angle.
    EXPECT_EQ(exact.find("playedAngle"), std::string::npos);
    EXPECT_NE(first.find("\"playedAngle\":"), std::string::npos);
    EXPECT_EQ(playWith("noise 1 42"), first);
    EXPECT_NE(playWith("noise 1 43"), first);

    // The third case checks only that the error mentions the seed.
    const char* bad[][2] = {
        {"noise -1", "'noise': -1 is out of range [0, 100]"},
        {"noise 101", "'noise': 101 is out of range [0, 100]"},
        {"noise 1 -3", "seed"},
    };
    for (const auto& c : bad)
    {
        EXPECT_EQ(run(c[0]), 0) << c[0];
        EXPECT_NE(std::string(output.error).find(c[1]), std::string::npos) << output.error;
    }
}
