#include "game/simulation.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "base/frame_clock.h"
#include "controls/camera.h"
#include "controls/held_keys.h"
#include "controls/panels.h"
#include "game/reset.h"
#include "match/match_state.h"
#include "match/referee.h"
#include "match/shot.h"
#include "physics/maths.h"
#include "physics/world.h"
#include "support/game_support.h"

namespace
{

// FNV-1a over the exact bits of every value the simulation and the referee leave behind.
struct StateHash
{
    uint64_t value = 14695981039346656037ull;

    void add(uint64_t bits)
    {
        for (int i = 0; i < 8; i++)
        {
            value = (value ^ ((bits >> (8 * i)) & 0xff)) * 1099511628211ull;
        }
    }
    void add(int v)
    {
        add((uint64_t)(uint32_t)v);
    }
    void add(double v)
    {
        add(std::bit_cast<uint64_t>(v));
    }
};

uint64_t hashGameState()
{
    StateHash hash;
    for (const Ball& ball : balls)
    {
        for (int v : {ball.number, ball.mask, ball.onTable, ball.falling, ball.pocket})
        {
            hash.add(v);
        }
        for (double v : {ball.x, ball.y, ball.fallProgress, ball.vx, ball.vy, ball.fallSpeed})
        {
            hash.add(v);
        }
        for (double v : ball.orientation)
        {
            hash.add(v);
        }
    }
    for (int v : {movingMask, pocketedMask, firstContact, legalPocket, cueCushionMask, cueCushionCount,
                  gamePhase, currentPlayer, groupBall, mustCross, messageId})
    {
        hash.add(v);
    }
    hash.add(aimAngle);
    return hash.value;
}

struct BreakResult
{
    int steps;
    uint64_t hash;
};

BreakResult playSeededBreak()
{
    resetGame();
    stepLength = 0.004;
    srand(20260413);
    newGame();
    aimAngle += 3.0;
    shotPower = 7.5;
    shoot();
    BreakResult result = {runShot(100000), hashGameState()};
    return result;
}

} // namespace

// Only the rolling phase moves balls; the other phases leave a rolling ball where it is.
TEST(Simulation, OnlyTheRollingPhaseMovesBalls)
{
    for (int phase : {PhaseGameOver, PhaseAiming, PhasePlacing, PhaseRolling})
    {
        resetGame();
        spreadBalls();
        balls[5].vx = 1.0;
        gamePhase = phase;
        movingMask = balls[5].mask;
        simulationStep();
        EXPECT_EQ(balls[5].x != -1.2 + 0.15 * 5, phase == PhaseRolling) << phase;
    }
}

// A cue ball that reaches two balls in one step touches the lower-numbered one first, because the
// pairs run in number order, however much deeper it overlaps the other.
TEST(Simulation, CueBallTouchesTheLowestNumberFirst)
{
    resetGame();
    spreadBalls();
    placeBall(0, 0.0, 0.0, -2.0, 0.0);
    placeBall(9, -0.045, 0.005);
    placeBall(4, -0.05, -0.03);
    beginRolling();
    simulationStep();
    EXPECT_EQ(firstContact, 4);
}

// The same seed and the same shot reach the same bits; the stored figures catch any change in the
// order of the arithmetic (they hold for this platform's C library generator and maths functions).
TEST(Simulation, SeededBreakIsBitIdentical)
{
    BreakResult first = playSeededBreak();
    BreakResult second = playSeededBreak();
    EXPECT_EQ(first.steps, second.steps);
    EXPECT_EQ(first.hash, second.hash);
    // Ball 4 drops first, leaving the playing area uncaptured, and gives the breaker the solids;
    // the stripe 11 then drops into pocket 4 and ball 1 into pocket 6, so the stripe is a foul.
    EXPECT_EQ(first.steps, 2463);
    EXPECT_EQ(pocketedMask, 0x812);
    EXPECT_EQ(groupBall, 4);
    EXPECT_EQ(legalPocket, 6);
    EXPECT_EQ(messageId, MsgWrongBallPocketed);
    EXPECT_EQ(balls[0].x, -0.67987306876655007);
    EXPECT_EQ(balls[0].y, 0.2049602556071724);
    EXPECT_EQ(first.hash, 0x595e73feb719aef2ull);
}

namespace
{

struct ResumedBreak
{
    int steps;
    uint64_t hash;
    double clock;
    double expiry;
};

// The seeded break in frames of one headless step each, taken out of the globals after a number of
// steps, when asked, while another game with other options, keys and views runs in its place.
ResumedBreak playBreakInterrupted(int stepsBeforeSwap)
{
    resetGame();
    srand(20260413);
    newGame();
    aimAngle += 3.0;
    shotPower = 7.5;
    shoot();
    int steps = 0;
    for (; steps < stepsBeforeSwap; steps++)
    {
        runHeadlessStep(0.004);
    }
    if (stepsBeforeSwap > 0)
    {
        CoreState saved = {};
        saveCore(saved);
        srand(5);
        newGame();
        ruleFlags = RuleFreePlay;
        heldKeys = HeldLeft | HeldPlus;
        viewMode = ViewFar;
        togglePanel(rulesPanel);
        shotPower = 2.0;
        shoot();
        for (int i = 0; i < 300; i++)
        {
            runHeadlessStep(0.0037);
        }
        restoreCore(saved);
    }
    while (gamePhase == PhaseRolling)
    {
        runHeadlessStep(0.004);
        steps++;
    }
    return {steps, hashGameState(), clockNow, messageExpiry};
}

} // namespace

// A game saved mid-shot and put back after another game has run in the same globals reaches the
// bits it would have reached untouched: nothing a step reads is missing from the saved value.
TEST(Simulation, SavedGameResumesBitIdentical)
{
    ResumedBreak untouched = playBreakInterrupted(0);
    ResumedBreak resumed = playBreakInterrupted(700);
    EXPECT_EQ(untouched.steps, 2463);
    EXPECT_EQ(untouched.hash, 0x595e73feb719aef2ull);
    EXPECT_EQ(resumed.steps, untouched.steps);
    EXPECT_EQ(resumed.hash, untouched.hash);
    EXPECT_EQ(resumed.clock, untouched.clock);
    EXPECT_EQ(resumed.expiry, untouched.expiry);
    EXPECT_EQ(heldKeys, 0);
    EXPECT_EQ(ruleFlags, DefaultRuleFlags);
    EXPECT_EQ(rulesPanel.open, 0);
}

namespace
{

constexpr int SoakTables = 250;
constexpr int SoakShotsPerTable = 6;

// Object balls strewn at random over the rolling area without overlapping, some already pocketed,
// with a random state of the groups and the turn.
void scatterTable()
{
    resetGame();
    for (int i = 0; i < BallCount; i++)
    {
        Ball& ball = balls[i];
        ball.onTable = i == 0 || drawRandom() % 5 != 0;
        for (int attempt = 0; attempt < 100; attempt++)
        {
            ball.x = (2.0 * randomUnit() - 1.0) * (TableHalfLength - BallRadius);
            ball.y = (2.0 * randomUnit() - 1.0) * (TableHalfWidth - BallRadius);
            int free = 1;
            for (int j = 0; j < i; j++)
            {
                if (balls[j].onTable && square(ball.x - balls[j].x) + square(ball.y - balls[j].y) <= 0.004)
                {
                    free = 0;
                }
            }
            if (free)
            {
                break;
            }
        }
    }
    groupBall = drawRandom() % 3 == 0 ? 0 : 1 + drawRandom() % 15;
    if (groupBall == 8)
    {
        groupBall = 0;
    }
    currentPlayer = drawRandom() % 2;
    startAiming();
}

// What must hold whenever a shot has ended, whatever the table and the options.
void expectRestingInvariants(int offBefore)
{
    ASSERT_TRUE(gamePhase == PhaseGameOver || gamePhase == PhaseAiming || gamePhase == PhasePlacing);
    ASSERT_EQ(movingMask, 0);
    int offAfter = 0;
    for (const Ball& ball : balls)
    {
        SCOPED_TRACE(testing::Message() << ball.number);
        ASSERT_EQ(ball.mask, 1 << ball.number);
        if (ball.onTable == 0)
        {
            offAfter |= ball.mask;
            continue;
        }
        ASSERT_EQ(ball.falling, 0);
        ASSERT_EQ(ball.fallProgress, 0.0);
        ASSERT_LE(std::fabs(ball.x), 1.4455);
        ASSERT_LE(std::fabs(ball.y), 0.7355);
        ASSERT_EQ(ball.vx, 0.0);
        ASSERT_EQ(ball.vy, 0.0);
        const double* m = ball.orientation;
        for (int c = 0; c < 3; c++)
        {
            ASSERT_NEAR(m[4 * c] * m[4 * c] + m[4 * c + 1] * m[4 * c + 1] + m[4 * c + 2] * m[4 * c + 2], 1.0,
                        1e-9);
        }
    }
    // Object balls leave the table only by dropping, and never come back.
    ASSERT_EQ(offAfter & 0xfffe, (offBefore | pocketedMask) & 0xfffe);
    // The cue ball is in hand exactly while it is being placed.
    if (gamePhase != PhaseGameOver)
    {
        ASSERT_EQ(balls[0].onTable, gamePhase == PhaseAiming ? 1 : 0);
    }
    ASSERT_EQ(std::popcount((unsigned)cueCushionMask), cueCushionCount);
    ASSERT_EQ(cueCushionMask & ~0x3f, 0);
    ASSERT_TRUE(firstContact >= 0 && firstContact < BallCount);
    ASSERT_TRUE(legalPocket >= 0 && legalPocket <= PocketCount);
    ASSERT_TRUE(groupBall >= 0 && groupBall < BallCount && groupBall != 8);
    ASSERT_TRUE(currentPlayer == 0 || currentPlayer == 1);
    ASSERT_TRUE(mustCross == 0 || mustCross == RuleMustCrossHalf);
    ASSERT_LT(messageId & 0xfff, MessageCount);
}

} // namespace

// Random tables, rule options, aims, powers and step lengths: every shot ends within the time that
// friction alone needs to stop the fastest possible ball plus one fall, nothing becomes NaN or
// infinite, and the records agree with the balls.
TEST(Simulation, SoakKeepsEveryInvariant)
{
    srand(7031);
    int shots = 0;
    long long totalSteps = 0;
    for (int table = 0; table < SoakTables; table++)
    {
        if (table % 2 == 0)
        {
            resetGame();
            newGame();
        }
        else
        {
            scatterTable();
        }
        ruleFlags = (drawRandom() & 0x7f) | (table % 3 == 0 ? 0xff80 : 0);
        for (int shot = 0; shot < SoakShotsPerTable && gamePhase != PhaseGameOver; shot++)
        {
            for (int attempt = 0; gamePhase == PhasePlacing; attempt++)
            {
                ASSERT_LT(attempt, 1000);
                balls[0].x = HeadSpotX + randomUnit() * (HandMaxX - HeadSpotX + 0.1);
                balls[0].y = (2.0 * randomUnit() - 1.0) * (HandMaxAbsY + 0.1);
                confinePlacement();
                if (placementValid)
                {
                    startAiming();
                }
            }
            ASSERT_EQ(gamePhase, PhaseAiming);
            aimAngle += drawRandom() % 4 == 0 ? 0.0 : 360.0 * randomUnit();
            double u = randomUnit();
            shotPower = 8.0 * u * u * u * u;
            stepLength = 0.0025 + 0.0025 * randomUnit();
            int offBefore = 0;
            for (const Ball& ball : balls)
            {
                offBefore |= ball.onTable ? 0 : ball.mask;
            }
            shoot();
            const int stepLimit = (int)((MaxShotPower / RollingDeceleration + 0.5) / stepLength) + 2;
            // A ball checks the cushion lines before it moves, and a falling ball makes one more
            // move, so while rolling nothing gets further beyond a line than two steps at full speed.
            const double reach = 2.0 * MaxShotPower * stepLength;
            int steps = 0;
            while (gamePhase == PhaseRolling)
            {
                ASSERT_LT(steps, stepLimit) << "table " << table << " shot " << shot;
                simulationStep();
                steps++;
                for (const Ball& ball : balls)
                {
                    ASSERT_TRUE(std::isfinite(ball.x) && std::isfinite(ball.y) && std::isfinite(ball.vx) &&
                                std::isfinite(ball.vy) && std::isfinite(ball.fallProgress))
                        << "table " << table << " shot " << shot << " ball " << ball.number;
                    if (ball.onTable)
                    {
                        ASSERT_LE(std::fabs(ball.x), TableHalfLength + reach) << "table " << table;
                        ASSERT_LE(std::fabs(ball.y), TableHalfWidth + reach) << "table " << table;
                    }
                }
            }
            totalSteps += steps;
            shots++;
            expectRestingInvariants(offBefore);
            if (HasFatalFailure())
            {
                ADD_FAILURE() << "table " << table << " shot " << shot;
                return;
            }
        }
    }
    EXPECT_GT(shots, 1000);
    EXPECT_GT(totalSteps, 1000000);
}

// The step that ends a shot hands the camera to the automatic view exactly when the referee decided
// the game; a foul leaves the view the player chose.
TEST(Simulation, DecidedGameTurnsToTheAutomaticView)
{
    struct Case
    {
        const char* name;
        int eightOnTable;
        int expectedPhase;
        int expectedView;
    };
    const Case cases[] = {
        {.name = "eight too early",
         .eightOnTable = 0,
         .expectedPhase = PhaseGameOver,
         .expectedView = ViewAuto},
        {.name = "no ball touched", .eightOnTable = 1, .expectedPhase = PhaseAiming, .expectedView = ViewFar},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        resetGame();
        spreadBalls();
        viewMode = ViewFar;
        balls[8].onTable = c.eightOnTable;
        beginRolling();
        movingMask = 0;
        simulationStep();
        EXPECT_EQ(gamePhase, c.expectedPhase);
        EXPECT_EQ(viewMode, c.expectedView);
    }
}

TEST(Simulation, StepCountCoversTheDeltaInStepsUnderFiveMilliseconds)
{
    struct Case
    {
        double delta; // seconds
        int steps;
        double length; // seconds per step
    };
    const Case cases[] = {
        {0.016, 4, 0.004}, {0.020, 5, 0.004}, {0.0049, 1, 0.0049}, {0.0, 1, 0.0}, {1.0, 201, 1.0 / 201},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "delta " << c.delta);
        resetGame();
        gamePhase = PhaseGameOver;
        frameDelta = c.delta;
        runPhysicsSteps();
        EXPECT_EQ(stepCount, c.steps);
        EXPECT_DOUBLE_EQ(stepLength, c.length);
        EXPECT_LT(stepLength, MaxStepLength);
    }
}

TEST(Simulation, StepsAddUpToTheFrameDeltas)
{
    resetGame();
    gamePhase = PhaseGameOver;
    const double deltas[] = {0.0167, 0.0031, 0.05, 0.0, 0.2, 0.005, 0.0149};
    double frames = 0.0;
    double steps = 0.0;
    for (double delta : deltas)
    {
        frameDelta = delta;
        stepCount = 0;
        runPhysicsSteps();
        frames += delta;
        steps += stepLength * stepCount;
    }
    EXPECT_NEAR(steps, frames, 1e-15);
}

// The millisecond counter can wrap and a machine can be suspended: neither may loop, divide by a
// non-positive count or freeze the game while it catches up.
TEST(Simulation, WrappedOrStalledClockStaysBounded)
{
    struct Case
    {
        double delta;
        int steps;
        double length;
    };
    const Case cases[] = {
        {-2147483.648, 1, 0.0},
        {-0.001, 1, 0.0},
        {MaxFrameDelta, 2001, MaxFrameDelta / 2001},
        {3600.0, 2001, MaxFrameDelta / 2001},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "delta " << c.delta);
        resetGame();
        frameDelta = c.delta;
        runPhysicsSteps();
        EXPECT_EQ(stepCount, c.steps);
        EXPECT_DOUBLE_EQ(stepLength, c.length);
    }
}
