#include "match/shot.h"

#include <gtest/gtest.h>

#include <cmath>

#include "base/frame_clock.h"
#include "match/match_state.h"
#include "match/referee.h"
#include "physics/world.h"
#include "support/game_support.h"

TEST(Shot, ConfinesTheCueBallToTheHeadArea)
{
    struct Case
    {
        double x, y;
        double expectedX, expectedY;
    };
    const Case cases[] = {
        {2.0, 1.0, HandMaxX, HandMaxAbsY},
        {0.5, -1.0, HeadSpotX, -HandMaxAbsY},
        {-3.0, 0.2, HeadSpotX, 0.2},
        {1.0, 0.3, 1.0, 0.3},
        {HandMaxX, -HandMaxAbsY, HandMaxX, -HandMaxAbsY},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        resetGame();
        balls[0].x = c.x;
        balls[0].y = c.y;
        confinePlacement();
        EXPECT_EQ(balls[0].x, c.expectedX);
        EXPECT_EQ(balls[0].y, c.expectedY);
    }
}

// Touching another ball is allowed, overlapping it is not; pocketed balls do not count.
TEST(Shot, PlacementMayTouchButNotOverlapABall)
{
    const double d = contactBoundaryDistance();
    struct Case
    {
        double gap;
        int onTable;
        int expected;
    };
    const Case cases[] = {{d, 1, 1}, {std::nextafter(d, 0.0), 1, 0}, {0.0, 1, 0}, {0.0, 0, 1}};
    for (const Case& c : cases)
    {
        resetGame();
        placeBall(0, 1.0, 0.0);
        placeBall(13, 1.0, c.gap);
        balls[13].onTable = c.onTable;
        checkPlacement();
        EXPECT_EQ(placementValid, c.expected) << c.gap;
    }
}

// The cue ball may not reach over the capture circle of a head-end corner pocket: its centre must
// stay more than 0.08601 + 0.0305 from the pocket centre.
TEST(Shot, PlacementKeepsOutOfTheHeadCornerPockets)
{
    const double keepOut = CornerPocketRadius + BallRadius;
    struct Case
    {
        double distance;
        double side; // +1: pocket 1, -1: pocket 4
        int expected;
    };
    const Case cases[] = {
        {keepOut + 1e-9, 1.0, 1},
        {keepOut - 1e-9, 1.0, 0},
        {keepOut + 1e-9, -1.0, 1},
        {keepOut - 1e-9, -1.0, 0},
    };
    for (const Case& c : cases)
    {
        resetGame();
        double px = TableHalfLength + PocketOffset;
        double py = c.side * (TableHalfWidth + PocketOffset);
        placeBall(0, px - 0.6 * c.distance, py - c.side * 0.8 * c.distance);
        checkPlacement();
        EXPECT_EQ(placementValid, c.expected) << c.distance << " side " << c.side;
    }
}

TEST(Shot, ShotCutsThePowerAndStartsTheRecords)
{
    resetGame();
    placeBall(0, HeadSpotX, HeadSpotY);
    clockNow = 12.5;
    gamePhase = PhaseAiming;
    aimAngle = 180.0;
    shotPower = 20.0;
    movingMask = 0x10;
    pocketedMask = firstContact = legalPocket = cueCushionMask = cueCushionCount = 3;
    shoot();
    EXPECT_NEAR(balls[0].vx, MaxShotPower, 1e-15);
    EXPECT_NEAR(balls[0].vy, 0.0, 1e-14);
    EXPECT_EQ(shotPower, 0.0);
    EXPECT_EQ(shotTime, 12.5);
    EXPECT_EQ(gamePhase, PhaseRolling);
    EXPECT_EQ(movingMask, 1);
    EXPECT_EQ(pocketedMask + firstContact + legalPocket + cueCushionMask + cueCushionCount, 0);
}

// The aim points from the cue ball to the stick, so the ball runs the other way; angles a whole turn
// apart shoot alike; outside aiming the shot keys do nothing.
TEST(Shot, ShootsOppositeTheAimOnlyWhileAiming)
{
    struct Case
    {
        int phase;
        double angle;
        double expectedVx, expectedVy;
    };
    const double h = std::sqrt(0.75);
    const Case cases[] = {
        {PhaseAiming, 30.0, -2.0 * h, -1.0},   {PhaseAiming, 390.0, -2.0 * h, -1.0},
        {PhaseAiming, -330.0, -2.0 * h, -1.0}, {PhasePlacing, 30.0, 0.0, 0.0},
        {PhaseGameOver, 30.0, 0.0, 0.0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.angle);
        resetGame();
        placeBall(0, HeadSpotX, HeadSpotY);
        gamePhase = c.phase;
        aimAngle = c.angle;
        shotPower = 2.0;
        shoot();
        EXPECT_NEAR(balls[0].vx, c.expectedVx, 1e-12);
        EXPECT_NEAR(balls[0].vy, c.expectedVy, 1e-12);
        EXPECT_EQ(gamePhase, c.phase == PhaseAiming ? PhaseRolling : c.phase);
    }
}

// Releasing the shot key at once: nothing moves, the shot ends in the next step and the referee judges
// it, a foul for touching no ball while that rule is on.
TEST(Shot, ZeroPowerShotEndsInTheNextStep)
{
    for (int rules : {DefaultRuleFlags, DefaultRuleFlags & ~RuleMustHitBall})
    {
        resetGame();
        ruleFlags = rules;
        spreadBalls();
        gamePhase = PhaseAiming;
        shoot();
        EXPECT_EQ(runShot(10), 1);
        EXPECT_EQ(balls[0].x, HeadSpotX);
        EXPECT_EQ(currentPlayer, 1);
        EXPECT_EQ(gamePhase, PhaseAiming);
        EXPECT_EQ(messageId, rules & RuleMustHitBall ? MsgNoBallTouched : 0);
        EXPECT_EQ(messageExpiry, rules & RuleMustHitBall ? MessageDuration : 0.0);
    }
}

// The aim starts at the nearest ball the shooter may play, the eight once it is the only one, and
// a tie goes to the lower number.
TEST(Shot, AimStartsAtTheNearestLegalBall)
{
    struct Case
    {
        const char* name;
        int groupBall;
        int offTable; // mask of object balls already pocketed
        double x5, y5, x12, y12, x8, y8;
        double expectedAngle;
    };
    const Case cases[] = {
        {"open table, nearest", 0, 0, 0.0, 0.0, 0.5, 0.0, 0.6, 0.0, 0.0},
        {"own group beats a nearer ball", 3, 0, 0.71, 0.5, 0.5, 0.0, 0.6, 0.0, -90.0},
        {"the eight when cleared", 3, 0x00fe, 0.71, 0.5, 0.5, 0.0, 0.71, -0.3, 90.0},
        {"tie keeps the lower number", 0, 0, 0.71, 0.4, 0.71, -0.4, 0.6, 0.0, -90.0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        resetGame();
        groupBall = c.groupBall;
        placeBall(0, HeadSpotX, HeadSpotY);
        placeBall(5, c.x5, c.y5);
        placeBall(12, c.x12, c.y12);
        placeBall(8, c.x8, c.y8);
        for (int i = 1; i < BallCount; i++)
        {
            if (c.offTable & (1 << i))
            {
                balls[i].onTable = 0;
            }
        }
        balls[0].onTable = 0;
        aimAngle = 45.0;
        shotPower = 1.0;
        startAiming();
        EXPECT_NEAR(aimAngle, c.expectedAngle, 1e-12);
        EXPECT_EQ(shotPower, 0.0);
        EXPECT_EQ(balls[0].onTable, 1);
        EXPECT_EQ(aimOriginX, HeadSpotX);
        EXPECT_EQ(gamePhase, PhaseAiming);
    }
}

TEST(Shot, AimKeepsItsAngleWhenNoLegalBallIsLeft)
{
    resetGame();
    placeBall(0, HeadSpotX, HeadSpotY);
    aimAngle = 400.0;
    startAiming();
    EXPECT_EQ(aimAngle, 400.0);
}

// Re-spotting with ball in hand arms the must-cross rule exactly when its option is on; without ball
// in hand the next turn starts at once from the head spot.
TEST(Shot, RespotGivesBallInHandOrAimsAtOnce)
{
    struct Case
    {
        int rules;
        int expectedPhase;
        int expectedMustCross;
        int expectedOnTable;
    };
    const Case cases[] = {
        {RuleLageverbesserung | RuleMustCrossHalf, PhasePlacing, RuleMustCrossHalf, 0},
        {RuleLageverbesserung, PhasePlacing, 0, 0},
        {RuleMustCrossHalf, PhaseAiming, 9, 1},
    };
    for (const Case& c : cases)
    {
        resetGame();
        ruleFlags = c.rules;
        spreadBalls();
        placeBall(0, 1.0, 0.3, 0.2, 0.1);
        balls[0].falling = 1;
        balls[0].pocket = 4;
        balls[0].fallProgress = 0.4;
        mustCross = 9;
        aimAngle = 45.0;
        respotCueBall();
        const Ball& cue = balls[0];
        EXPECT_EQ(cue.x, HeadSpotX);
        EXPECT_EQ(cue.y, HeadSpotY);
        EXPECT_EQ(cue.vx + cue.vy + cue.fallProgress + cue.fallSpeed, 0.0);
        EXPECT_EQ(cue.falling, 0);
        EXPECT_EQ(cue.pocket, 4);
        EXPECT_EQ(cue.onTable, c.expectedOnTable);
        EXPECT_EQ(gamePhase, c.expectedPhase);
        EXPECT_EQ(mustCross, c.expectedMustCross);
        if (c.expectedPhase == PhasePlacing)
        {
            EXPECT_EQ(aimAngle, 0.0);
            EXPECT_EQ(placementValid, 1);
        }
    }
}
