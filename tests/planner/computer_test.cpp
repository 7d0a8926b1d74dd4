#include "planner/computer.h"

#include <gtest/gtest.h>

#include <cmath>

#include "match/match_state.h"
#include "match/referee.h"
#include "match/shot.h"
#include "physics/world.h"
#include "support/game_support.h"

namespace
{

// A turn with ball in hand: the cue ball waits on the head spot, one object ball far away.
Game placingGame()
{
    Game game = clearedGame();
    placeBall(game.world, 1, -0.8, 0.3);
    placeBall(game.world, 9, -0.3, -0.4);
    game.match.groupBall = 1;
    respotCueBall(game.world, game.match, game.shot);
    return game;
}

// A plan far from where the stick and the cue ball start: the longest turn there is.
PlannedShot farPlan(int hasPlace)
{
    PlannedShot plan;
    plan.valid = 1;
    plan.hasPlace = hasPlace;
    plan.placeX = 1.3;
    plan.placeY = -0.6;
    plan.aimAngle = 179.73;
    plan.speed = MaxShotPower;
    return plan;
}

struct Timeline
{
    double placed = -1.0;  // seconds of simulated time at which each stage ended
    double aimed = -1.0;
    double charged = -1.0;
    double shot = -1.0;
    double lastAim = 0.0;
    double lastPower = 0.0;
    double placedX = 0.0, placedY = 0.0;
};

// Drives the computer step after step as the game would, between the game's own steps.
Timeline drive(Game& game, const PlannedShot& plan, double stepLength)
{
    Timeline timeline;
    for (int step = 1; step < 100000; step++)
    {
        double now = step * stepLength;
        Game before = game;
        int action = driveComputerStep(game, plan, stepLength);
        if (action == ComputerPlaced)
        {
            timeline.placed = now;
            timeline.placedX = before.world.balls[0].x;
            timeline.placedY = before.world.balls[0].y;
        }
        if (action == ComputerTurning || action == ComputerCharging)
        {
            // Nothing but the aim and the power changes while the stick moves.
            Game restored = game;
            restored.shot.aimAngle = before.shot.aimAngle;
            restored.shot.shotPower = before.shot.shotPower;
            EXPECT_TRUE(sameGame(restored, before));
        }
        if (action == ComputerCharging && timeline.aimed < 0.0)
        {
            timeline.aimed = now;
        }
        if (action == ComputerShot)
        {
            timeline.shot = now;
            timeline.lastAim = game.shot.aimAngle;
            timeline.lastPower = before.shot.shotPower;
            return timeline;
        }
        if (action == ComputerCharging && game.shot.shotPower == plan.speed)
        {
            timeline.charged = now;
        }
    }
    return timeline;
}

class ComputerDrive : public testing::TestWithParam<double>
{
};

// At every step length the cue ball lands exactly on its spot within a second, the stick reaches
// exactly the planned aim within 1.5 s and the planned power within another second, and the shot
// leaves as the keys' shot with these values would.
TEST_P(ComputerDrive, ReachesThePlanExactlyAndInTime)
{
    double stepLength = GetParam();
    Game game = placingGame();
    PlannedShot plan = farPlan(1);
    Timeline timeline = drive(game, plan, stepLength);
    ASSERT_GT(timeline.shot, 0.0);
    EXPECT_EQ(timeline.placedX, plan.placeX);
    EXPECT_EQ(timeline.placedY, plan.placeY);
    EXPECT_EQ(timeline.lastAim, plan.aimAngle);
    EXPECT_EQ(timeline.lastPower, plan.speed);
    EXPECT_GT(timeline.placed, 0.0);
    EXPECT_GT(timeline.aimed, timeline.placed);
    EXPECT_GT(timeline.charged, timeline.aimed);
    EXPECT_LE(timeline.placed, 1.2);
    EXPECT_LE(timeline.aimed - timeline.placed, 1.5 + stepLength);
    EXPECT_LE(timeline.charged - timeline.aimed, 1.0);
    EXPECT_EQ(game.match.gamePhase, PhaseRolling);

    Game keys = placingGame();
    placeCueBall(keys.world, keys.shot, plan.placeX, plan.placeY);
    ASSERT_EQ(confirmPlacement(keys.world, keys.match, keys.shot), 1);
    keys.shot.aimAngle = plan.aimAngle;
    keys.shot.shotPower = plan.speed;
    startShot(keys.referee, keys.world, keys.match, keys.shot, keys.clock.clockNow);
    EXPECT_TRUE(sameBits(game.world.balls[0], keys.world.balls[0]));
}

// Aiming without ball in hand: no glide, the same exact aim and power.
TEST_P(ComputerDrive, AimsWithoutBallInHand)
{
    double stepLength = GetParam();
    Game game = clearedGame();
    spreadBalls(game.world);
    startAiming(game.world, game.match, game.shot);
    PlannedShot plan = farPlan(0);
    plan.aimAngle = -0.4;
    plan.speed = 0.37;
    Timeline timeline = drive(game, plan, stepLength);
    ASSERT_GT(timeline.shot, 0.0);
    EXPECT_LT(timeline.placed, 0.0);
    EXPECT_EQ(timeline.lastAim, plan.aimAngle);
    EXPECT_EQ(timeline.lastPower, plan.speed);
    EXPECT_LE(timeline.shot, 2.5 + stepLength);
}

INSTANTIATE_TEST_SUITE_P(StepLengths, ComputerDrive, testing::Values(0.001, 0.0025, DefaultStepLength, 0.0049));

// From an aim just below -180 degrees' equal the stick turns the short way, a few degrees, and still
// ends on the planned value's bits.
TEST(Computer, TurnsTheShortWayRound)
{
    Game game = clearedGame();
    spreadBalls(game.world);
    startAiming(game.world, game.match, game.shot);
    game.shot.aimAngle = -178.0;
    PlannedShot plan = farPlan(0);
    plan.aimAngle = 177.5;
    double lowest = game.shot.aimAngle;
    while (driveComputerStep(game, plan, DefaultStepLength) == ComputerTurning)
    {
        lowest = game.shot.aimAngle < lowest ? game.shot.aimAngle : lowest;
    }
    EXPECT_GE(lowest, -182.5);
    EXPECT_EQ(game.shot.aimAngle, plan.aimAngle);
}

TEST(Computer, SameStepsGiveTheSameGame)
{
    Game a = placingGame();
    Game b = placingGame();
    PlannedShot plan = farPlan(1);
    for (int step = 0; step < 600; step++)
    {
        driveComputerStep(a, plan, 0.0033);
        driveComputerStep(b, plan, 0.0033);
    }
    EXPECT_TRUE(sameGame(a, b));
}

// While the balls roll, after the game, or without a plan the driver does nothing.
TEST(Computer, IdleOutsideItsTurn)
{
    Game game = placingGame();
    PlannedShot plan = farPlan(1);
    PlannedShot none;
    Game before = game;
    EXPECT_EQ(driveComputerStep(game, none, DefaultStepLength), ComputerIdle);
    for (int phase : {PhaseRolling, PhaseGameOver})
    {
        game.match.gamePhase = phase;
        before.match.gamePhase = phase;
        EXPECT_EQ(driveComputerStep(game, plan, DefaultStepLength), ComputerIdle);
        EXPECT_TRUE(sameGame(game, before));
    }
}

} // namespace
