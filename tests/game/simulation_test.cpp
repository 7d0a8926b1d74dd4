#include "game/simulation.h"

#include <gtest/gtest.h>

#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "base/frame_clock.h"
#include "controls/camera.h"
#include "controls/held_keys.h"
#include "controls/panels.h"
#include "game/game.h"
#include "game/input.h"
#include "match/match_state.h"
#include "match/referee.h"
#include "match/shot.h"
#include "physics/maths.h"
#include "physics/world.h"
#include "support/game_support.h"

namespace
{

// hashGame of the value the seeded break leaves behind.
constexpr uint64_t GoldenBreakGameHash = 0x0eb3c520344ddbc4ull;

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

// The fields the stored figure was first taken over, in their order: the first contact as the
// referee judged it, so the ball that decided the groups stands in for the ball touched first.
uint64_t hashGameState(const Game& game)
{
    StateHash hash;
    for (const Ball& ball : game.world.balls)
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
    const Shot& shot = game.shot;
    const Match& match = game.match;
    const int firstContact = judgedFirstContact(game.referee, shot);
    for (int v : {game.world.movingMask, shot.pocketedMask, firstContact, game.referee.legalPocket,
                  shot.cueCushionMask, shot.cueCushionCount, match.gamePhase, match.currentPlayer,
                  match.groupBall, match.mustCross, game.referee.messageId})
    {
        hash.add(v);
    }
    hash.add(game.shot.aimAngle);
    return hash.value;
}

struct BreakResult
{
    int steps;
    uint64_t hash;
    Game game; // as the break left it
};

BreakResult playSeededBreak()
{
    Game game = startSeededBreak();
    game.clock.stepLength = 0.004;
    int steps = runShot(game, 100000);
    return {steps, hashGameState(game), game};
}

} // namespace

// Only the rolling phase moves balls; the other phases leave a rolling ball where it is.
TEST(Simulation, OnlyTheRollingPhaseMovesBalls)
{
    for (int phase : {PhaseGameOver, PhaseAiming, PhasePlacing, PhaseRolling})
    {
        Game game = clearedGame();
        spreadBalls(game.world);
        game.world.balls[5].vx = 1.0;
        game.match.gamePhase = phase;
        game.world.movingMask = game.world.balls[5].mask;
        simulationStep(game);
        EXPECT_EQ(game.world.balls[5].x != -1.2 + 0.15 * 5, phase == PhaseRolling) << phase;
    }
}

// A cue ball that reaches two balls in one step touches the lower-numbered one first, because the
// pairs run in number order, however much deeper it overlaps the other.
TEST(Simulation, CueBallTouchesTheLowestNumberFirst)
{
    Game game = clearedGame();
    spreadBalls(game.world);
    placeBall(game.world, 0, 0.0, 0.0, -2.0, 0.0);
    placeBall(game.world, 9, -0.045, 0.005);
    placeBall(game.world, 4, -0.05, -0.03);
    beginRolling(game);
    simulationStep(game);
    EXPECT_EQ(game.shot.firstContact, 4);
    EXPECT_EQ(judgedFirstContact(game.referee, game.shot), 4);
}

// The same seed and the same shot reach the same bits; the stored figures catch any change in the
// order of the arithmetic (they hold for this platform's C library generator and maths functions).
TEST(Simulation, SeededBreakIsBitIdentical)
{
    BreakResult first = playSeededBreak();
    BreakResult second = playSeededBreak();
    EXPECT_EQ(first.steps, second.steps);
    EXPECT_EQ(first.hash, second.hash);
    EXPECT_TRUE(sameGame(first.game, second.game));
    const Game& game = first.game;
    // Ball 4 drops first, leaving the playing area uncaptured, and gives the breaker the solids;
    // the stripe 11 then drops into pocket 4 and ball 1 into pocket 6, so the stripe is a foul.
    EXPECT_EQ(first.steps, 2463);
    EXPECT_EQ(game.shot.pocketedMask, 0x812);
    EXPECT_EQ(game.match.groupBall, 4);
    EXPECT_EQ(game.referee.legalPocket, 6);
    EXPECT_EQ(game.referee.messageId, MsgWrongBallPocketed);
    EXPECT_EQ(game.world.balls[0].x, -0.67987306876655007);
    EXPECT_EQ(game.world.balls[0].y, 0.2049602556071724);
    EXPECT_EQ(first.hash, 0x595e73feb719aef2ull);
    // Every field of the value, the generator, clock, camera and panels included.
    EXPECT_EQ(hashGame(first.game), GoldenBreakGameHash) << std::hex << hashGame(first.game);
}

namespace
{

struct ResumedBreak
{
    int steps;
    uint64_t hash;
    Game game; // as the break left it
};

// The seeded break in frames of one headless step each, copied after a number of steps, when asked,
// while another game with other options, keys and views runs in the same value; then the copy is
// put back and runs on.
ResumedBreak playBreakInterrupted(int stepsBeforeSwap)
{
    Game game = startSeededBreak();
    int steps = 0;
    for (; steps < stepsBeforeSwap; steps++)
    {
        runHeadlessStep(game, 0.004);
    }
    if (stepsBeforeSwap > 0)
    {
        const Game saved = game;
        game.random = seededRandom(5);
        startNewGame(game);
        game.match.ruleFlags = RuleFreePlay;
        game.keys.heldKeys = HeldLeft | HeldPlus;
        game.camera.viewMode = ViewFar;
        togglePanel(game.panels.rulesPanel);
        game.shot.shotPower = 2.0;
        startShot(game.referee, game.world, game.match, game.shot, game.clock.clockNow);
        for (int i = 0; i < 300; i++)
        {
            runHeadlessStep(game, 0.0037);
        }
        game = saved;
    }
    while (game.match.gamePhase == PhaseRolling)
    {
        runHeadlessStep(game, 0.004);
        steps++;
    }
    return {steps, hashGameState(game), game};
}

} // namespace

// A game copied mid-shot and put back after another game has run in the same value reaches the
// bits it would have reached untouched: nothing a step reads is missing from the copy.
TEST(Simulation, SavedGameResumesBitIdentical)
{
    ResumedBreak untouched = playBreakInterrupted(0);
    ResumedBreak resumed = playBreakInterrupted(700);
    EXPECT_EQ(untouched.steps, 2463);
    EXPECT_EQ(untouched.hash, 0x595e73feb719aef2ull);
    EXPECT_EQ(resumed.steps, untouched.steps);
    EXPECT_EQ(resumed.hash, untouched.hash);
    EXPECT_EQ(resumed.game.clock.clockNow, untouched.game.clock.clockNow);
    EXPECT_EQ(resumed.game.referee.messageExpiry, untouched.game.referee.messageExpiry);
    EXPECT_EQ(resumed.game.keys.heldKeys, 0);
    EXPECT_EQ(resumed.game.match.ruleFlags, DefaultRuleFlags);
    EXPECT_EQ(resumed.game.panels.rulesPanel.open, 0);
    EXPECT_TRUE(sameGame(resumed.game, untouched.game));
}

namespace
{

constexpr int SoakTables = 250;
constexpr int SoakShotsPerTable = 6;

// A cleared game whose generator draws on from where the given one stands: one seeded sequence
// runs through the whole soak, racks and scattered tables alike.
Game clearedGameDrawingOn(const Random& random)
{
    Game game = clearedGame();
    game.random = random;
    return game;
}

// Object balls strewn at random over the rolling area without overlapping, some already pocketed,
// with a random state of the groups and the turn.
void scatterTable(Game& game)
{
    for (int i = 0; i < BallCount; i++)
    {
        Ball& ball = game.world.balls[i];
        ball.onTable = i == 0 || drawRandom(game.random) % 5 != 0;
        for (int attempt = 0; attempt < 100; attempt++)
        {
            ball.x = (2.0 * randomUnit(game.random) - 1.0) * (TableHalfLength - BallRadius);
            ball.y = (2.0 * randomUnit(game.random) - 1.0) * (TableHalfWidth - BallRadius);
            int free = 1;
            for (int j = 0; j < i; j++)
            {
                if (game.world.balls[j].onTable &&
                    square(ball.x - game.world.balls[j].x) + square(ball.y - game.world.balls[j].y) <= 0.004)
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
    game.match.groupBall = drawRandom(game.random) % 3 == 0 ? 0 : 1 + drawRandom(game.random) % 15;
    if (game.match.groupBall == 8)
    {
        game.match.groupBall = 0;
    }
    game.match.currentPlayer = drawRandom(game.random) % 2;
    startAiming(game.world, game.match, game.shot);
}

// What must hold whenever a shot has ended, whatever the table and the options.
void expectRestingInvariants(const Game& game, int offBefore)
{
    ASSERT_TRUE(game.match.gamePhase == PhaseGameOver || game.match.gamePhase == PhaseAiming ||
                game.match.gamePhase == PhasePlacing);
    ASSERT_EQ(game.world.movingMask, 0);
    int offAfter = 0;
    for (const Ball& ball : game.world.balls)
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
    ASSERT_EQ(offAfter & 0xfffe, (offBefore | game.shot.pocketedMask) & 0xfffe);
    // The cue ball is in hand exactly while it is being placed.
    if (game.match.gamePhase != PhaseGameOver)
    {
        ASSERT_EQ(game.world.balls[0].onTable, game.match.gamePhase == PhaseAiming ? 1 : 0);
    }
    ASSERT_EQ(std::popcount((unsigned)game.shot.cueCushionMask), game.shot.cueCushionCount);
    ASSERT_EQ(game.shot.cueCushionMask & ~0x3f, 0);
    ASSERT_TRUE(game.shot.firstContact >= 0 && game.shot.firstContact < BallCount);
    ASSERT_TRUE(game.referee.groupDecider >= 0 && game.referee.groupDecider < BallCount);
    ASSERT_TRUE(game.referee.legalPocket >= 0 && game.referee.legalPocket <= PocketCount);
    ASSERT_TRUE(game.match.groupBall >= 0 && game.match.groupBall < BallCount && game.match.groupBall != 8);
    ASSERT_TRUE(game.match.currentPlayer == 0 || game.match.currentPlayer == 1);
    ASSERT_TRUE(game.match.mustCross == 0 || game.match.mustCross == RuleMustCrossHalf);
    ASSERT_LT(game.referee.messageId & 0xfff, MessageCount);
    char reason[ReasonSize];
    ASSERT_TRUE(validateGame(game, reason, ReasonSize)) << reason;
}

} // namespace

// Random tables, rule options, aims, powers and step lengths: every shot ends within the time that
// friction alone needs to stop the fastest possible ball plus one fall, nothing becomes NaN or
// infinite, and the records agree with the balls.
TEST(Simulation, SoakKeepsEveryInvariant)
{
    Game game = clearedGame();
    game.random = seededRandom(7031);
    int shots = 0;
    long long totalSteps = 0;
    for (int table = 0; table < SoakTables; table++)
    {
        game = clearedGameDrawingOn(game.random);
        if (table % 2 == 0)
        {
            startNewGame(game);
        }
        else
        {
            scatterTable(game);
        }
        game.match.ruleFlags = (drawRandom(game.random) & 0x7f) | (table % 3 == 0 ? 0xff80 : 0);
        for (int shot = 0; shot < SoakShotsPerTable && game.match.gamePhase != PhaseGameOver; shot++)
        {
            for (int attempt = 0; game.match.gamePhase == PhasePlacing; attempt++)
            {
                ASSERT_LT(attempt, 1000);
                game.world.balls[0].x = HeadSpotX + randomUnit(game.random) * (HandMaxX - HeadSpotX + 0.1);
                game.world.balls[0].y = (2.0 * randomUnit(game.random) - 1.0) * (HandMaxAbsY + 0.1);
                confinePlacement(game.world, game.shot);
                if (game.shot.placementValid)
                {
                    startAiming(game.world, game.match, game.shot);
                }
            }
            ASSERT_EQ(game.match.gamePhase, PhaseAiming);
            game.shot.aimAngle += drawRandom(game.random) % 4 == 0 ? 0.0 : 360.0 * randomUnit(game.random);
            double u = randomUnit(game.random);
            game.shot.shotPower = 8.0 * u * u * u * u;
            game.clock.stepLength = 0.0025 + 0.0025 * randomUnit(game.random);
            int offBefore = 0;
            for (const Ball& ball : game.world.balls)
            {
                offBefore |= ball.onTable ? 0 : ball.mask;
            }
            startShot(game.referee, game.world, game.match, game.shot, game.clock.clockNow);
            const int stepLimit =
                (int)((MaxShotPower / RollingDeceleration + 0.5) / game.clock.stepLength) + 2;
            // A ball checks the cushion lines before it moves, and a falling ball makes one more
            // move, so while rolling nothing gets further beyond a line than two steps at full speed.
            const double reach = 2.0 * MaxShotPower * game.clock.stepLength;
            int steps = 0;
            while (game.match.gamePhase == PhaseRolling)
            {
                ASSERT_LT(steps, stepLimit) << "table " << table << " shot " << shot;
                simulationStep(game);
                steps++;
                for (const Ball& ball : game.world.balls)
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
            expectRestingInvariants(game, offBefore);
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
        Game game = clearedGame();
        spreadBalls(game.world);
        game.camera.viewMode = ViewFar;
        game.world.balls[8].onTable = c.eightOnTable;
        beginRolling(game);
        game.world.movingMask = 0;
        simulationStep(game);
        EXPECT_EQ(game.match.gamePhase, c.expectedPhase);
        EXPECT_EQ(game.camera.viewMode, c.expectedView);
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
        Game game = clearedGame();
        game.match.gamePhase = PhaseGameOver;
        game.clock.frameDelta = c.delta;
        EXPECT_EQ(runPhysicsSteps(game).steps, c.steps);
        EXPECT_DOUBLE_EQ(game.clock.stepLength, c.length);
        EXPECT_LT(game.clock.stepLength, MaxStepLength);
    }
}

TEST(Simulation, StepsAddUpToTheFrameDeltas)
{
    Game game = clearedGame();
    game.match.gamePhase = PhaseGameOver;
    const double deltas[] = {0.0167, 0.0031, 0.05, 0.0, 0.2, 0.005, 0.0149};
    double frames = 0.0;
    double steps = 0.0;
    for (double delta : deltas)
    {
        game.clock.frameDelta = delta;
        const int count = runPhysicsSteps(game).steps;
        frames += delta;
        steps += game.clock.stepLength * count;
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
        Game game = clearedGame();
        game.clock.frameDelta = c.delta;
        EXPECT_EQ(runPhysicsSteps(game).steps, c.steps);
        EXPECT_DOUBLE_EQ(game.clock.stepLength, c.length);
    }
}

namespace
{

struct SampleLog
{
    int count = 0;
    double lastClock = -1.0;
};

void logSample(void* context, const Game& game)
{
    SampleLog& log = *static_cast<SampleLog*>(context);
    log.count++;
    log.lastClock = game.clock.clockNow;
}

// The cue ball alone, sent straight into the middle pocket of the +y side (pocket 5's mouth lies at
// x = 0): a scratch whose cue ball the judgement re-spots.
Game cueBallIntoSidePocket()
{
    Game game = clearedGame();
    placeBall(game.world, 0, 0.0, 0.3);
    placeBall(game.world, 3, -0.8, -0.3);
    placeBall(game.world, 8, -0.9, 0.2);
    game.match.groupBall = 1;
    startAiming(game.world, game.match, game.shot);
    game.shot.aimAngle = -90.0;
    game.shot.shotPower = 2.0;
    startShot(game.referee, game.world, game.match, game.shot, game.clock.clockNow);
    return game;
}

} // namespace

// A whole-game run at a fixed step is the headless frame loop, step for step and bit for bit, and
// a run through drawn frames is the loop that cuts each drawn frame into whole steps.
TEST(ShotRunner, RunsAsTheLoopsItReplaces)
{
    Game looped = startSeededBreak();
    Game run = looped;
    long long steps = 0;
    while (looped.match.gamePhase == PhaseRolling)
    {
        runHeadlessStep(looped, 0.004);
        steps++;
    }
    ShotPacing pacing;
    pacing.wholeGame = 1;
    ShotRun result = runShot(run, pacing, ShotWatch{});
    EXPECT_EQ(result.end, ShotJudged);
    EXPECT_EQ(result.steps, steps);
    EXPECT_TRUE(sameGame(run, looped));

    Game framed = startSeededBreak();
    Game byHand = framed;
    Random frames = seededRandom(3);
    while (byHand.match.gamePhase == PhaseRolling)
    {
        double delta = 0.008 + (0.040 - 0.008) * drawRandom(frames) / RandomMax;
        int frameSteps = countPhysicsSteps(delta);
        byHand.clock.stepLength = delta / frameSteps;
        for (int i = 0; i < frameSteps && byHand.match.gamePhase == PhaseRolling; i++)
        {
            simulationStep(byHand);
        }
    }
    ShotPacing framePacing;
    framePacing.shortestFrame = 0.008;
    framePacing.longestFrame = 0.040;
    framePacing.frames = seededRandom(3);
    runShot(framed, framePacing, ShotWatch{});
    for (int i = 0; i < BallCount; i++)
    {
        EXPECT_TRUE(sameBits(framed.world.balls[i], byHand.world.balls[i])) << "ball " << i;
    }
    EXPECT_EQ(std::memcmp(&framed.match, &byHand.match, sizeof framed.match), 0);
}

// The path is sampled before the first step, every few steps and after the last; the stop flag and
// the step budget end a shot unjudged, with the steps it took.
TEST(ShotRunner, SamplesAndStops)
{
    Game game = startSeededBreak();
    SampleLog log;
    ShotPacing pacing;
    pacing.wholeGame = 1;
    ShotWatch watch;
    watch.sample = logSample;
    watch.context = &log;
    watch.every = 100;
    ShotRun run = runShot(game, pacing, watch);
    EXPECT_EQ(log.count, 1 + run.steps / 100 + (run.steps % 100 != 0));
    EXPECT_EQ(log.lastClock, game.clock.clockNow);

    Game budgeted = startSeededBreak();
    ShotWatch budget;
    budget.stepBudget = 10;
    ShotRun spent = runShot(budgeted, pacing, budget);
    EXPECT_EQ(spent.end, ShotStopped);
    EXPECT_EQ(spent.steps, 10);
    EXPECT_EQ(spent.verdict.judged, 0);
    EXPECT_EQ(budgeted.match.gamePhase, PhaseRolling);

    Game stopped = startSeededBreak();
    std::atomic<int> stop{1};
    ShotWatch flagged;
    flagged.stop = &stop;
    EXPECT_EQ(runShot(stopped, pacing, flagged).end, ShotStopped);
}

// A dropped cue ball keeps its pocket in the verdict although the judgement puts it back on the
// head spot; the scratch is a foul that passes the turn.
TEST(ShotRunner, VerdictKeepsTheCueBallsPocket)
{
    Game game = cueBallIntoSidePocket();
    ShotPacing pacing;
    ShotRun run = runShot(game, pacing, ShotWatch{});
    ASSERT_EQ(run.end, ShotJudged);
    const Verdict& verdict = run.verdict;
    EXPECT_EQ(verdict.judged, 1);
    EXPECT_EQ(verdict.droppedMask, 1);
    EXPECT_NE(verdict.dropPockets[0], 0);
    EXPECT_EQ(verdict.dropMouths[0], verdict.dropPockets[0]);
    EXPECT_EQ(verdict.message, MsgCueBallPocketed);
    EXPECT_EQ(verdict.foul, 1);
    EXPECT_EQ(verdict.keepsTurn, 0);
    EXPECT_EQ(verdict.nextPlayer, 1);
    EXPECT_EQ(game.match.gamePhase, PhasePlacing) << "the cue ball is in the next player's hand";
}
