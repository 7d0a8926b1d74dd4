#include "physics/ball_motion.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "base/frame_clock.h"
#include "game/simulation.h"
#include "match/match_state.h"
#include "match/referee.h"
#include "match/shot.h"
#include "physics/maths.h"
#include "physics/rotation.h"
#include "support/game_support.h"

// A ball too slow to survive the step moves its last distance and stops with its bit cleared; one
// whose speed reaches exactly zero keeps the bit for one more step, whose rest test clears it.
TEST(BallMotion, StopsExactlyAtTheEndOfItsSpeed)
{
    struct Case
    {
        double speed;
        int bitAfterFirstStep;
    };
    const Case cases[] = {{0.0003, 0}, {RollingDeceleration * 0.004, 1}};
    for (const Case& c : cases)
    {
        World world = clearedGame().world;
        StepEvents events;
        placeBall(world, 2, 0.0, 0.0, 0.6 * c.speed, 0.8 * c.speed);
        world.movingMask = world.balls[2].mask;
        moveBall(world, world.balls[2], DefaultStepLength, events);
        EXPECT_NEAR(world.balls[2].x, 0.004 * 0.6 * c.speed, 1e-18);
        EXPECT_NEAR(world.balls[2].y, 0.004 * 0.8 * c.speed, 1e-18);
        EXPECT_EQ(world.balls[2].vx, 0.0);
        EXPECT_EQ(world.balls[2].vy, 0.0);
        EXPECT_EQ(world.movingMask, c.bitAfterFirstStep ? world.balls[2].mask : 0);
        moveBall(world, world.balls[2], DefaultStepLength, events);
        EXPECT_EQ(world.movingMask, 0);
    }
}

TEST(BallMotion, DecelerationDoesNotDependOnStepLength)
{
    for (double dt : {0.001, 0.0025, 0.004, 0.005})
    {
        World world = clearedGame().world;
        StepEvents events;
        placeBall(world, 1, -0.5, 0.0, 1.0, 0.0);
        int steps = (int)std::lround(1.0 / dt);
        for (int i = 0; i < steps; i++)
        {
            moveBall(world, world.balls[1], dt, events);
        }
        EXPECT_NEAR(world.balls[1].vx, 0.9, 1e-12) << dt;
        EXPECT_EQ(world.balls[1].vy, 0.0) << dt;
        EXPECT_NEAR(world.balls[1].x, -0.5 + 0.95, 3e-4) << dt;
        EXPECT_EQ(world.movingMask, world.balls[1].mask) << dt;
    }
}

// With 5 ms steps the progress after n falling steps is 15 dt^2 n (n + 1) / 2, first above 1 at 73.
TEST(BallMotion, FallTakesSeventyThreeStepsOfFiveMilliseconds)
{
    World world = clearedGame().world;
    StepEvents events;
    Ball& ball = world.balls[11];
    placeBall(world, 11, 1.41, 0.70, 0.5, 0.5);
    ball.falling = 1;
    world.movingMask = ball.mask;
    int steps = 0;
    while (ball.onTable == 1 && steps < 1000)
    {
        moveBall(world, ball, 0.005, events);
        steps++;
        EXPECT_EQ(ball.x, 1.41);
        EXPECT_EQ(ball.y, 0.70);
    }
    EXPECT_EQ(steps, 73);
    EXPECT_EQ(ball.fallSpeed, 0.0);
    EXPECT_GT(ball.fallProgress, 1.0);
    EXPECT_EQ(world.movingMask, 0);
    EXPECT_EQ(events.droppedMask, ball.mask);
    Shot shot;
    recordStepEvents(shot, events);
    EXPECT_EQ(shot.pocketedMask, ball.mask);
}

// Rolling without slipping with z pointing down: the top of the ball (-z) turns towards the direction
// of travel, about the horizontal axis perpendicular to it, by distance / BallRadius radians.
TEST(BallMotion, RollsAboutTheAxisAcrossItsPath)
{
    struct Case
    {
        double vx, vy;
        double ax, ay; // expected unit axis
    };
    const Case cases[] = {{1.0, 0.0, 0.0, -1.0}, {0.0, 1.0, 1.0, 0.0}, {-1.2, 1.6, 0.8, 0.6}};
    for (const Case& c : cases)
    {
        World world = clearedGame().world;
        StepEvents events;
        placeBall(world, 4, 0.0, 0.0, c.vx, c.vy);
        double speed = std::hypot(c.vx, c.vy);
        moveBall(world, world.balls[4], DefaultStepLength, events);
        const double* m = world.balls[4].orientation;
        double theta = 0.004 * speed / BallRadius;
        EXPECT_NEAR(m[0] * c.ax + m[4] * c.ay, c.ax, 1e-15);
        EXPECT_NEAR(m[1] * c.ax + m[5] * c.ay, c.ay, 1e-15);
        EXPECT_NEAR(m[2] * c.ax + m[6] * c.ay, 0.0, 1e-15);
        EXPECT_NEAR((m[0] + m[5] + m[10] - 1.0) / 2.0, std::cos(theta), 1e-15);
        // Image of the top (0, 0, -1) is minus the third column.
        EXPECT_NEAR(-(m[8] * c.vx + m[9] * c.vy) / speed, std::sin(theta), 1e-15);
    }
}

// Each step's turn is applied after the orientation the ball already has.
TEST(BallMotion, ComposesTurnsInTheOrderRolled)
{
    World world = clearedGame().world;
    StepEvents events;
    Ball& ball = world.balls[4];
    placeBall(world, 4, 0.0, 0.0, 1.0, 0.0);
    moveBall(world, ball, DefaultStepLength, events);
    double first = 0.004 * 1.0 / BallRadius;
    ball.vx = 0.0;
    ball.vy = 2.0;
    moveBall(world, ball, DefaultStepLength, events);
    double second = 0.004 * 2.0 / BallRadius;
    double aboutMinusY[MatrixSize];
    double aboutX[MatrixSize];
    double expected[MatrixSize];
    buildRotation(aboutMinusY, first * 180.0 / std::numbers::pi, 0.0, -1.0, 0.0);
    buildRotation(aboutX, second * 180.0 / std::numbers::pi, 1.0, 0.0, 0.0);
    multiplyMatrices(expected, aboutX, aboutMinusY);
    for (int i = 0; i < MatrixSize; i++)
    {
        EXPECT_NEAR(ball.orientation[i], expected[i], 1e-15) << i;
    }
}

// A ball captured while slower than the friction of one step stops in that step, yet it has still
// to sink: the shot must stay open until its fall ends, and the referee then sees it pocketed.
TEST(BallMotion, SlowBallCapturedByCornerPocketHoldsTheShotOpen)
{
    Game game = clearedGame();
    const Ball& ball = game.world.balls[3];
    spreadBalls(game.world);
    placeBall(game.world, 3, 1.41, 0.70, 0.0001, 0.0);
    beginRolling(game);
    simulationStep(game);
    EXPECT_EQ(ball.falling, 1);
    EXPECT_EQ(ball.pocket, 1);
    EXPECT_EQ(ball.vx, 0.0);
    EXPECT_EQ(game.world.movingMask, ball.mask);
    EXPECT_EQ(game.match.gamePhase, PhaseRolling);
    // 91 falling steps of 4 ms: 15 dt^2 n (n + 1) / 2 first exceeds 1 at n = 91.
    EXPECT_EQ(runShot(game, 1000), 91);
    EXPECT_EQ(ball.onTable, 0);
    EXPECT_EQ(game.shot.pocketedMask, ball.mask);
    EXPECT_EQ(game.referee.legalPocket, 1);
    EXPECT_EQ(game.match.groupBall, 3);
    EXPECT_EQ(game.referee.messageId, 0);
    EXPECT_EQ(game.referee.messageExpiry, 0.0);
    EXPECT_EQ(game.match.currentPlayer, 0);
    EXPECT_EQ(game.match.gamePhase, PhaseAiming);
}

// Inside a middle pocket mouth but never within capture distance of its centre: the ball drops by
// leaving the playing area, with no pocket and no legal pocket recorded.
TEST(BallMotion, LeavingThroughAMouthDropsWithoutAPocket)
{
    Game game = clearedGame();
    spreadBalls(game.world);
    placeBall(game.world, 3, 0.05, 0.705, 0.0, 1.0);
    beginRolling(game);
    EXPECT_GT(runShot(game, 1000), 0);
    EXPECT_EQ(game.world.balls[3].onTable, 0);
    EXPECT_EQ(game.world.balls[3].pocket, 0);
    EXPECT_EQ(game.referee.legalPocket, 0);
    EXPECT_EQ(game.shot.pocketedMask, game.world.balls[3].mask);
}

// A ball whose fall ends leaves play and is recorded as dropped in this step, whatever its number;
// the physics leaves the groups and the first contact to the referee, and the shot's records only
// add the drop to what they already hold.
TEST(BallMotion, EndOfAFallIsRecordedAsADrop)
{
    for (int number : {0, 3, 8, 12})
    {
        SCOPED_TRACE(number);
        World world = clearedGame().world;
        StepEvents events;
        Ball& ball = world.balls[number];
        placeBall(world, number, 1.41, 0.70);
        ball.falling = 1;
        ball.fallProgress = 0.999;
        ball.fallSpeed = 5.0;
        moveBall(world, ball, DefaultStepLength, events);
        EXPECT_EQ(ball.onTable, 0);
        EXPECT_EQ(events.droppedMask, 1 << number);
        EXPECT_EQ(events.capturedMask, 0);
        EXPECT_EQ(events.firstContact, 0);
        Shot shot;
        shot.firstContact = 5;
        recordStepEvents(shot, events);
        EXPECT_EQ(shot.pocketedMask, 1 << number);
        EXPECT_EQ(shot.firstContact, 5);
    }
}

// The cue ball reports reaching x <= 0 whatever it touched; it has crossed only when it touched no
// ball before, which the referee weighs, and the physics leaves the must-cross rule alone.
TEST(BallMotion, CueBallCrossingTheCentreLineIsRecorded)
{
    struct Case
    {
        int number;
        double x;
        int firstContactBefore;
        int expectedReached;
        int expectedCrossed;
    };
    const Case cases[] = {
        {.number = 0, .x = 0.002, .firstContactBefore = 0, .expectedReached = 1, .expectedCrossed = 1},
        {.number = 0, .x = 0.006, .firstContactBefore = 0, .expectedReached = 0, .expectedCrossed = 0},
        {.number = 0, .x = 0.002, .firstContactBefore = 5, .expectedReached = 1, .expectedCrossed = 0},
        {.number = 6, .x = 0.002, .firstContactBefore = 0, .expectedReached = 0, .expectedCrossed = 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "ball " << c.number << " at " << c.x);
        Game game = clearedGame();
        game.match.mustCross = RuleMustCrossHalf;
        game.shot.firstContact = c.firstContactBefore;
        StepEvents events;
        placeBall(game.world, c.number, c.x, 0.0, -0.5, 0.0);
        moveBall(game.world, game.world.balls[c.number], DefaultStepLength, events);
        EXPECT_EQ(events.cueReachedHalf, c.expectedReached);
        EXPECT_EQ(game.match.mustCross, RuleMustCrossHalf);
        applyStepEvents(game.referee, game.match, game.shot, game.world, events);
        EXPECT_EQ(game.match.mustCross, c.expectedCrossed ? 0 : RuleMustCrossHalf);
    }
}

// Speeds whose squares underflow, and steps of zero length (two frames in one clock tick), leave
// every value finite.
TEST(BallMotion, UnderflowingSpeedsStayFinite)
{
    for (double dt : {0.0, 0.004})
    {
        for (double x : {0.0, 1.40})
        {
            World world = clearedGame().world;
            StepEvents events;
            const Ball& ball = world.balls[7];
            placeBall(world, 7, x, 0.0, 1e-170, 1e-171);
            moveBall(world, world.balls[7], dt, events);
            moveBall(world, world.balls[7], dt, events);
            EXPECT_TRUE(std::isfinite(ball.x) && std::isfinite(ball.vx) && std::isfinite(ball.vy));
            for (double element : ball.orientation)
            {
                EXPECT_TRUE(std::isfinite(element));
            }
            EXPECT_EQ(world.movingMask, 0);
        }
    }
}

namespace
{

// Orientation entries that a rotation holds, and the signed zeros and tiny values whose bits a
// product can change by the order or the omission of a single operation.
double drawMatrixEntry(Random& random)
{
    const double specials[] = {0.0, -0.0, 1.0, -1.0, 1e-300, -1e-300};
    int pick = drawRandom(random) % 10;
    return pick < 6 ? specials[pick] : 2.0 * randomUnit(random) - 1.0;
}

// Such entries in the rotation part, and the last row and column as every orientation has them: +0
// with a 1 in the corner, or +0 in the corner too (a ball placed on a table never racked or cleared).
void drawOrientation(Random& random, double orientation[MatrixSize])
{
    for (int column = 0; column < 4; column++)
    {
        for (int row = 0; row < 4; row++)
        {
            orientation[4 * column + row] = column < 3 && row < 3 ? drawMatrixEntry(random) : 0.0;
        }
    }
    orientation[15] = drawRandom(random) % 4 == 0 ? 0.0 : 1.0;
}

// The step's events and the moving balls: everything besides the balls that a move writes.
struct Records
{
    int movingMask;
    StepEvents events;
};

bool sameRecords(const Records& a, const Records& b)
{
    return a.movingMask == b.movingMask && a.events.capturedMask == b.events.capturedMask &&
           a.events.droppedMask == b.events.droppedMask && a.events.firstContact == b.events.firstContact &&
           a.events.cueCushionMask == b.events.cueCushionMask &&
           a.events.cueReachedHalf == b.events.cueReachedHalf;
}

} // namespace

// The rolling turn is formed for an axis in the cloth plane without a general matrix; it must give
// the bits that buildRotation and multiplyMatrices give, for any rotation part of the orientation
// (its last row and column are +0 but for the corner in every orientation), for axes with signed
// zero components, for speeds whose squares underflow (no axis) and for steps of any length.
TEST(BallMotion, TurnEqualsTheGeneralRotationToTheBit)
{
    Random random = seededRandom(2024);
    const double velocities[][2] = {{1.0, 0.0},       {0.0, -2.0}, {-0.0, 0.5}, {0.7, -0.0},
                                    {1e-170, 1e-171}, {-3.2, 0.7}, {7.5, 7.5},  {1e-160, -1e-160}};
    for (int trial = 0; trial < 4000; trial++)
    {
        World world = clearedGame().world;
        StepEvents events;
        double stepLength = trial % 5 == 0 ? 0.0 : 0.005 * randomUnit(random);
        const double* chosen = velocities[trial % 8];
        double vx = trial % 16 < 8 ? chosen[0] : 6.0 * randomUnit(random) - 3.0;
        double vy = trial % 16 < 8 ? chosen[1] : 6.0 * randomUnit(random) - 3.0;
        placeBall(world, 5, 0.1, -0.2, vx, vy);
        drawOrientation(random, world.balls[5].orientation);
        double speed = std::sqrt(vx * vx + vy * vy);
        double theta = stepLength * speed / BallRadius;
        double rotation[MatrixSize];
        buildRotation(rotation, 180.0 * theta / std::numbers::pi, vy, -vx, 0.0);
        Ball expected = world.balls[5];
        multiplyMatrices(expected.orientation, rotation, expected.orientation);
        moveBall(world, world.balls[5], stepLength, events);
        for (int i = 0; i < MatrixSize; i++)
        {
            ASSERT_EQ(std::bit_cast<uint64_t>(world.balls[5].orientation[i]),
                      std::bit_cast<uint64_t>(expected.orientation[i]))
                << "trial " << trial << " element " << i;
        }
    }
}

// Moving all balls gathers their rolling turns after the last ball has moved; on random tables with
// balls at the cushions and pockets, captures and falls ending, it must leave the same
// bits and records as moveBall for balls 0 to 15 in order.
TEST(BallMotion, MovingAllBallsEqualsMovingEachInOrder)
{
    Random random = seededRandom(99);
    for (int table = 0; table < 3000; table++)
    {
        World start = clearedGame().world;
        double stepLength = 0.005 * randomUnit(random);
        for (int i = 0; i < BallCount; i++)
        {
            double edgeX = (drawRandom(random) % 2 ? 1.0 : -1.0) * (1.30 + 0.16 * randomUnit(random));
            double edgeY = (drawRandom(random) % 2 ? 1.0 : -1.0) * (0.60 + 0.16 * randomUnit(random));
            double x = drawRandom(random) % 2 ? edgeX : 2.8 * randomUnit(random) - 1.4;
            double y = drawRandom(random) % 2 ? edgeY : 1.4 * randomUnit(random) - 0.7;
            placeBall(start, i, x, y, 6.0 * randomUnit(random) - 3.0, 6.0 * randomUnit(random) - 3.0);
            Ball& ball = start.balls[i];
            ball.onTable = drawRandom(random) % 8 != 0;
            ball.falling = drawRandom(random) % 6 == 0;
            ball.fallProgress = ball.falling ? randomUnit(random) : 0.0;
            ball.fallSpeed = ball.falling ? 15.0 * randomUnit(random) : 0.0;
            drawOrientation(random, ball.orientation);
        }
        start.balls[drawRandom(random) % BallCount].vx = start.balls[drawRandom(random) % BallCount].vy = 0.0;
        start.movingMask = drawRandom(random) & 0xffff;
        StepEvents startEvents;
        startEvents.droppedMask = drawRandom(random) % 2 ? 0 : start.balls[3].mask;
        startEvents.cueReachedHalf = drawRandom(random) % 2;

        World each = start;
        StepEvents eachEvents = startEvents;
        for (Ball& ball : each.balls)
        {
            moveBall(each, ball, stepLength, eachEvents);
        }
        World all = start;
        StepEvents allEvents = startEvents;
        moveBalls(all, stepLength, allEvents);
        ASSERT_TRUE(sameRecords({all.movingMask, allEvents}, {each.movingMask, eachEvents}))
            << "table " << table;
        for (int i = 0; i < BallCount; i++)
        {
            ASSERT_TRUE(sameBits(all.balls[i], each.balls[i])) << "table " << table << " ball " << i;
        }
    }
}
