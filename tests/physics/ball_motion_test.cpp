#include "physics/ball_motion.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <numbers>

#include "base/frame_clock.h"
#include "game/simulation.h"
#include "match/match_state.h"
#include "match/referee.h"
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
        resetGame();
        placeBall(2, 0.0, 0.0, 0.6 * c.speed, 0.8 * c.speed);
        movingMask = balls[2].mask;
        moveBall(balls[2]);
        EXPECT_NEAR(balls[2].x, 0.004 * 0.6 * c.speed, 1e-18);
        EXPECT_NEAR(balls[2].y, 0.004 * 0.8 * c.speed, 1e-18);
        EXPECT_EQ(balls[2].vx, 0.0);
        EXPECT_EQ(balls[2].vy, 0.0);
        EXPECT_EQ(movingMask, c.bitAfterFirstStep ? balls[2].mask : 0);
        moveBall(balls[2]);
        EXPECT_EQ(movingMask, 0);
    }
}

TEST(BallMotion, DecelerationDoesNotDependOnStepLength)
{
    for (double dt : {0.001, 0.0025, 0.004, 0.005})
    {
        resetGame();
        stepLength = dt;
        placeBall(1, -0.5, 0.0, 1.0, 0.0);
        int steps = (int)std::lround(1.0 / dt);
        for (int i = 0; i < steps; i++)
        {
            moveBall(balls[1]);
        }
        EXPECT_NEAR(balls[1].vx, 0.9, 1e-12) << dt;
        EXPECT_EQ(balls[1].vy, 0.0) << dt;
        EXPECT_NEAR(balls[1].x, -0.5 + 0.95, 3e-4) << dt;
        EXPECT_EQ(movingMask, balls[1].mask) << dt;
    }
}

// With 5 ms steps the progress after n falling steps is 15 dt^2 n (n + 1) / 2, first above 1 at 73.
TEST(BallMotion, FallTakesSeventyThreeStepsOfFiveMilliseconds)
{
    resetGame();
    stepLength = 0.005;
    placeBall(11, 1.41, 0.70, 0.5, 0.5);
    balls[11].falling = 1;
    movingMask = balls[11].mask;
    int steps = 0;
    while (balls[11].onTable == 1 && steps < 1000)
    {
        moveBall(balls[11]);
        steps++;
        EXPECT_EQ(balls[11].x, 1.41);
        EXPECT_EQ(balls[11].y, 0.70);
    }
    EXPECT_EQ(steps, 73);
    EXPECT_EQ(balls[11].fallSpeed, 0.0);
    EXPECT_GT(balls[11].fallProgress, 1.0);
    EXPECT_EQ(movingMask, 0);
    EXPECT_EQ(pocketedMask, balls[11].mask);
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
        resetGame();
        placeBall(4, 0.0, 0.0, c.vx, c.vy);
        double speed = std::hypot(c.vx, c.vy);
        moveBall(balls[4]);
        const double* m = balls[4].orientation;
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
    resetGame();
    placeBall(4, 0.0, 0.0, 1.0, 0.0);
    moveBall(balls[4]);
    double first = 0.004 * 1.0 / BallRadius;
    balls[4].vx = 0.0;
    balls[4].vy = 2.0;
    moveBall(balls[4]);
    double second = 0.004 * 2.0 / BallRadius;
    double aboutMinusY[MatrixSize];
    double aboutX[MatrixSize];
    double expected[MatrixSize];
    buildRotation(aboutMinusY, first * 180.0 / std::numbers::pi, 0.0, -1.0, 0.0);
    buildRotation(aboutX, second * 180.0 / std::numbers::pi, 1.0, 0.0, 0.0);
    multiplyMatrices(expected, aboutX, aboutMinusY);
    for (int i = 0; i < MatrixSize; i++)
    {
        EXPECT_NEAR(balls[4].orientation[i], expected[i], 1e-15) << i;
    }
}

// A ball captured while slower than the friction of one step stops in that step, yet it has still
// to sink: the shot must stay open until its fall ends, and the referee then sees it pocketed.
TEST(BallMotion, SlowBallCapturedByCornerPocketHoldsTheShotOpen)
{
    resetGame();
    spreadBalls();
    placeBall(3, 1.41, 0.70, 0.0001, 0.0);
    beginRolling();
    simulationStep();
    EXPECT_EQ(balls[3].falling, 1);
    EXPECT_EQ(balls[3].pocket, 1);
    EXPECT_EQ(balls[3].vx, 0.0);
    EXPECT_EQ(movingMask, balls[3].mask);
    EXPECT_EQ(gamePhase, PhaseRolling);
    // 91 falling steps of 4 ms: 15 dt^2 n (n + 1) / 2 first exceeds 1 at n = 91.
    EXPECT_EQ(runShot(1000), 91);
    EXPECT_EQ(balls[3].onTable, 0);
    EXPECT_EQ(pocketedMask, balls[3].mask);
    EXPECT_EQ(legalPocket, 1);
    EXPECT_EQ(groupBall, 3);
    EXPECT_EQ(messageId, 0);
    EXPECT_EQ(messageExpiry, 0.0);
    EXPECT_EQ(currentPlayer, 0);
    EXPECT_EQ(gamePhase, PhaseAiming);
}

// Inside a middle pocket mouth but never within capture distance of its centre: the ball drops by
// leaving the playing area, with no pocket and no legal pocket recorded.
TEST(BallMotion, LeavingThroughAMouthDropsWithoutAPocket)
{
    resetGame();
    spreadBalls();
    placeBall(3, 0.05, 0.705, 0.0, 1.0);
    beginRolling();
    EXPECT_GT(runShot(1000), 0);
    EXPECT_EQ(balls[3].onTable, 0);
    EXPECT_EQ(balls[3].pocket, 0);
    EXPECT_EQ(legalPocket, 0);
    EXPECT_EQ(pocketedMask, balls[3].mask);
}

// A ball whose fall ends leaves play and is recorded as dropped in this step, whatever its number;
// the physics leaves the groups and the first contact to the referee.
TEST(BallMotion, EndOfAFallIsRecordedAsADrop)
{
    for (int number : {0, 3, 8, 12})
    {
        SCOPED_TRACE(number);
        resetGame();
        firstContact = 5;
        placeBall(number, 1.41, 0.70);
        balls[number].falling = 1;
        balls[number].fallProgress = 0.999;
        balls[number].fallSpeed = 5.0;
        moveBall(balls[number]);
        EXPECT_EQ(balls[number].onTable, 0);
        EXPECT_EQ(droppedMask, 1 << number);
        EXPECT_EQ(pocketedMask, 1 << number);
        EXPECT_EQ(groupBall, 0);
        EXPECT_EQ(firstContact, 5);
    }
}

// The cue ball has crossed once its centre reaches x <= 0 before touching a ball.
TEST(BallMotion, CueBallCrossingTheCentreLineIsRecorded)
{
    struct Case
    {
        int number;
        double x;
        int firstContactBefore;
        int expectedCrossed;
    };
    const Case cases[] = {
        {.number = 0, .x = 0.002, .firstContactBefore = 0, .expectedCrossed = 1},
        {.number = 0, .x = 0.006, .firstContactBefore = 0, .expectedCrossed = 0},
        {.number = 0, .x = 0.002, .firstContactBefore = 5, .expectedCrossed = 0},
        {.number = 6, .x = 0.002, .firstContactBefore = 0, .expectedCrossed = 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "ball " << c.number << " at " << c.x);
        resetGame();
        mustCross = RuleMustCrossHalf;
        firstContact = c.firstContactBefore;
        placeBall(c.number, c.x, 0.0, -0.5, 0.0);
        moveBall(balls[c.number]);
        EXPECT_EQ(cueCrossedHalf, c.expectedCrossed);
        EXPECT_EQ(mustCross, RuleMustCrossHalf);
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
            resetGame();
            stepLength = dt;
            placeBall(7, x, 0.0, 1e-170, 1e-171);
            moveBall(balls[7]);
            moveBall(balls[7]);
            const Ball& ball = balls[7];
            EXPECT_TRUE(std::isfinite(ball.x) && std::isfinite(ball.vx) && std::isfinite(ball.vy));
            for (double element : ball.orientation)
            {
                EXPECT_TRUE(std::isfinite(element));
            }
            EXPECT_EQ(movingMask, 0);
        }
    }
}

namespace
{

// Orientation entries that a rotation holds, and the signed zeros and tiny values whose bits a
// product can change by the order or the omission of a single operation.
double drawMatrixEntry()
{
    const double specials[] = {0.0, -0.0, 1.0, -1.0, 1e-300, -1e-300};
    int pick = drawRandom() % 10;
    return pick < 6 ? specials[pick] : 2.0 * randomUnit() - 1.0;
}

// Such entries in the rotation part, and the last row and column as every orientation has them: +0
// with a 1 in the corner, or +0 in the corner too (a ball placed on a table never racked or cleared).
void drawOrientation(double orientation[MatrixSize])
{
    for (int column = 0; column < 4; column++)
    {
        for (int row = 0; row < 4; row++)
        {
            orientation[4 * column + row] = column < 3 && row < 3 ? drawMatrixEntry() : 0.0;
        }
    }
    orientation[15] = drawRandom() % 4 == 0 ? 0.0 : 1.0;
}

} // namespace

// The rolling turn is formed for an axis in the cloth plane without a general matrix; it must give
// the bits that buildRotation and multiplyMatrices give, for any rotation part of the orientation
// (its last row and column are +0 but for the corner in every orientation), for axes with signed
// zero components, for speeds whose squares underflow (no axis) and for steps of any length.
TEST(BallMotion, TurnEqualsTheGeneralRotationToTheBit)
{
    srand(2024);
    const double velocities[][2] = {{1.0, 0.0},       {0.0, -2.0}, {-0.0, 0.5}, {0.7, -0.0},
                                    {1e-170, 1e-171}, {-3.2, 0.7}, {7.5, 7.5},  {1e-160, -1e-160}};
    for (int trial = 0; trial < 4000; trial++)
    {
        resetGame();
        stepLength = trial % 5 == 0 ? 0.0 : 0.005 * randomUnit();
        const double* chosen = velocities[trial % 8];
        double vx = trial % 16 < 8 ? chosen[0] : 6.0 * randomUnit() - 3.0;
        double vy = trial % 16 < 8 ? chosen[1] : 6.0 * randomUnit() - 3.0;
        placeBall(5, 0.1, -0.2, vx, vy);
        drawOrientation(balls[5].orientation);
        double speed = std::sqrt(vx * vx + vy * vy);
        double theta = stepLength * speed / BallRadius;
        double rotation[MatrixSize];
        buildRotation(rotation, 180.0 * theta / std::numbers::pi, vy, -vx, 0.0);
        Ball expected = balls[5];
        multiplyMatrices(expected.orientation, rotation, expected.orientation);
        moveBall(balls[5]);
        for (int i = 0; i < MatrixSize; i++)
        {
            ASSERT_EQ(std::bit_cast<uint64_t>(balls[5].orientation[i]),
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
    struct Records
    {
        int movingMask, pocketedMask, firstContact, cueCushionMask, cueCushionCount;
        int capturedMask, droppedMask, cueCrossedHalf;

        bool operator==(const Records&) const = default;
    };
    auto saveRecords = []
    {
        return Records{movingMask,      pocketedMask, firstContact, cueCushionMask,
                       cueCushionCount, capturedMask, droppedMask,  cueCrossedHalf};
    };
    srand(99);
    for (int table = 0; table < 3000; table++)
    {
        resetGame();
        stepLength = 0.005 * randomUnit();
        for (int i = 0; i < BallCount; i++)
        {
            double edgeX = (drawRandom() % 2 ? 1.0 : -1.0) * (1.30 + 0.16 * randomUnit());
            double edgeY = (drawRandom() % 2 ? 1.0 : -1.0) * (0.60 + 0.16 * randomUnit());
            double x = drawRandom() % 2 ? edgeX : 2.8 * randomUnit() - 1.4;
            double y = drawRandom() % 2 ? edgeY : 1.4 * randomUnit() - 0.7;
            placeBall(i, x, y, 6.0 * randomUnit() - 3.0, 6.0 * randomUnit() - 3.0);
            Ball& ball = balls[i];
            ball.onTable = drawRandom() % 8 != 0;
            ball.falling = drawRandom() % 6 == 0;
            ball.fallProgress = ball.falling ? randomUnit() : 0.0;
            ball.fallSpeed = ball.falling ? 15.0 * randomUnit() : 0.0;
            drawOrientation(ball.orientation);
        }
        balls[drawRandom() % BallCount].vx = balls[drawRandom() % BallCount].vy = 0.0;
        movingMask = drawRandom() & 0xffff;
        droppedMask = drawRandom() % 2 ? 0 : balls[3].mask;
        cueCrossedHalf = drawRandom() % 2;
        Ball start[BallCount];
        for (int i = 0; i < BallCount; i++)
        {
            start[i] = balls[i];
        }
        const Records startRecords = saveRecords();
        for (Ball& ball : balls)
        {
            moveBall(ball);
        }
        Ball expected[BallCount];
        for (int i = 0; i < BallCount; i++)
        {
            expected[i] = balls[i];
            balls[i] = start[i];
        }
        const Records expectedRecords = saveRecords();
        movingMask = startRecords.movingMask;
        pocketedMask = startRecords.pocketedMask;
        firstContact = startRecords.firstContact;
        cueCushionMask = startRecords.cueCushionMask;
        cueCushionCount = startRecords.cueCushionCount;
        capturedMask = startRecords.capturedMask;
        droppedMask = startRecords.droppedMask;
        cueCrossedHalf = startRecords.cueCrossedHalf;
        moveBalls();
        ASSERT_TRUE(saveRecords() == expectedRecords) << "table " << table;
        for (int i = 0; i < BallCount; i++)
        {
            ASSERT_TRUE(sameBits(balls[i], expected[i])) << "table " << table << " ball " << i;
        }
    }
}
