#include "match/shot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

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
        Game game = clearedGame();
        game.world.balls[0].x = c.x;
        game.world.balls[0].y = c.y;
        confinePlacement(game.world, game.shot);
        EXPECT_EQ(game.world.balls[0].x, c.expectedX);
        EXPECT_EQ(game.world.balls[0].y, c.expectedY);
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
        Game game = clearedGame();
        placeBall(game.world, 0, 1.0, 0.0);
        placeBall(game.world, 13, 1.0, c.gap);
        game.world.balls[13].onTable = c.onTable;
        checkPlacement(game.world, game.shot);
        EXPECT_EQ(game.shot.placementValid, c.expected) << c.gap;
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
        Game game = clearedGame();
        double px = TableHalfLength + PocketOffset;
        double py = c.side * (TableHalfWidth + PocketOffset);
        placeBall(game.world, 0, px - 0.6 * c.distance, py - c.side * 0.8 * c.distance);
        checkPlacement(game.world, game.shot);
        EXPECT_EQ(game.shot.placementValid, c.expected) << c.distance << " side " << c.side;
    }
}

// The shot also clears the referee's weighing of the previous shot.
TEST(Shot, ShotCutsThePowerAndStartsTheRecords)
{
    Game game = clearedGame();
    placeBall(game.world, 0, HeadSpotX, HeadSpotY);
    game.clock.clockNow = 12.5;
    game.match.gamePhase = PhaseAiming;
    game.shot.aimAngle = 180.0;
    game.shot.shotPower = 20.0;
    game.world.movingMask = 0x10;
    Shot& shot = game.shot;
    shot.pocketedMask = shot.firstContact = shot.cueCushionMask = shot.cueCushionCount = 3;
    game.referee.legalPocket = game.referee.groupDecider = 3;
    startShot(game.referee, game.world, game.match, game.shot, game.clock.clockNow);
    EXPECT_NEAR(game.world.balls[0].vx, MaxShotPower, 1e-15);
    EXPECT_NEAR(game.world.balls[0].vy, 0.0, 1e-14);
    EXPECT_EQ(game.shot.shotPower, 0.0);
    EXPECT_EQ(game.shot.shotTime, 12.5);
    EXPECT_EQ(game.match.gamePhase, PhaseRolling);
    EXPECT_EQ(game.world.movingMask, 1);
    EXPECT_EQ(shot.pocketedMask + shot.firstContact + shot.cueCushionMask + shot.cueCushionCount, 0);
    EXPECT_EQ(game.referee.legalPocket + game.referee.groupDecider, 0);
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
        Game game = clearedGame();
        placeBall(game.world, 0, HeadSpotX, HeadSpotY);
        game.match.gamePhase = c.phase;
        game.shot.aimAngle = c.angle;
        game.shot.shotPower = 2.0;
        startShot(game.referee, game.world, game.match, game.shot, game.clock.clockNow);
        EXPECT_NEAR(game.world.balls[0].vx, c.expectedVx, 1e-12);
        EXPECT_NEAR(game.world.balls[0].vy, c.expectedVy, 1e-12);
        EXPECT_EQ(game.match.gamePhase, c.phase == PhaseAiming ? PhaseRolling : c.phase);
    }
}

// Releasing the shot key at once: nothing moves, the shot ends in the next step and the referee judges
// it, a foul for touching no ball while that rule is on.
TEST(Shot, ZeroPowerShotEndsInTheNextStep)
{
    for (int rules : {DefaultRuleFlags, DefaultRuleFlags & ~RuleMustHitBall})
    {
        Game game = clearedGame();
        game.match.ruleFlags = rules;
        spreadBalls(game.world);
        game.match.gamePhase = PhaseAiming;
        startShot(game.referee, game.world, game.match, game.shot, game.clock.clockNow);
        EXPECT_EQ(runShot(game, 10), 1);
        EXPECT_EQ(game.world.balls[0].x, HeadSpotX);
        EXPECT_EQ(game.match.currentPlayer, 1);
        EXPECT_EQ(game.match.gamePhase, PhaseAiming);
        EXPECT_EQ(game.referee.messageId, rules & RuleMustHitBall ? MsgNoBallTouched : 0);
        EXPECT_EQ(game.referee.messageExpiry, rules & RuleMustHitBall ? MessageDuration : 0.0);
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
        Game game = clearedGame();
        game.match.groupBall = c.groupBall;
        placeBall(game.world, 0, HeadSpotX, HeadSpotY);
        placeBall(game.world, 5, c.x5, c.y5);
        placeBall(game.world, 12, c.x12, c.y12);
        placeBall(game.world, 8, c.x8, c.y8);
        for (int i = 1; i < BallCount; i++)
        {
            if (c.offTable & (1 << i))
            {
                game.world.balls[i].onTable = 0;
            }
        }
        game.world.balls[0].onTable = 0;
        game.shot.aimAngle = 45.0;
        game.shot.shotPower = 1.0;
        startAiming(game.world, game.match, game.shot);
        EXPECT_NEAR(game.shot.aimAngle, c.expectedAngle, 1e-12);
        EXPECT_EQ(game.shot.shotPower, 0.0);
        EXPECT_EQ(game.world.balls[0].onTable, 1);
        EXPECT_EQ(game.shot.aimOriginX, HeadSpotX);
        EXPECT_EQ(game.match.gamePhase, PhaseAiming);
    }
}

TEST(Shot, AimKeepsItsAngleWhenNoLegalBallIsLeft)
{
    Game game = clearedGame();
    placeBall(game.world, 0, HeadSpotX, HeadSpotY);
    game.shot.aimAngle = 400.0;
    startAiming(game.world, game.match, game.shot);
    EXPECT_EQ(game.shot.aimAngle, 400.0);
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
        Game game = clearedGame();
        game.match.ruleFlags = c.rules;
        spreadBalls(game.world);
        placeBall(game.world, 0, 1.0, 0.3, 0.2, 0.1);
        game.world.balls[0].falling = 1;
        game.world.balls[0].pocket = 4;
        game.world.balls[0].fallProgress = 0.4;
        game.match.mustCross = 9;
        game.shot.aimAngle = 45.0;
        respotCueBall(game.world, game.match, game.shot);
        const Ball& cue = game.world.balls[0];
        EXPECT_EQ(cue.x, HeadSpotX);
        EXPECT_EQ(cue.y, HeadSpotY);
        EXPECT_EQ(cue.vx + cue.vy + cue.fallProgress + cue.fallSpeed, 0.0);
        EXPECT_EQ(cue.falling, 0);
        EXPECT_EQ(cue.pocket, 4);
        EXPECT_EQ(cue.onTable, c.expectedOnTable);
        EXPECT_EQ(game.match.gamePhase, c.expectedPhase);
        EXPECT_EQ(game.match.mustCross, c.expectedMustCross);
        if (c.expectedPhase == PhasePlacing)
        {
            EXPECT_EQ(game.shot.aimAngle, 0.0);
            EXPECT_EQ(game.shot.placementValid, 1);
        }
    }
}

// Without ball in hand the cue ball comes back onto the cloth at once, so it must not land inside a
// ball resting on the head spot: it goes behind the spot on the long axis until it just touches, or in
// front of it when the balls fill the line behind. A ball in hand stays on the spot, off the cloth.
TEST(Shot, RespotLeavesAnOccupiedHeadSpot)
{
    struct Case
    {
        int rules;
        double ballX, ballY; // ball 4 on or near the spot
        int fillBehind;      // balls 5..15 touching in a row from ball 4 to the head cushion
        int expectedSide;    // +1 behind the spot, -1 in front, 0 on it
    };
    const Case cases[] = {
        {0, HeadSpotX, 0.0, 0, 1},
        {0, HeadSpotX + 0.01, 0.02, 0, 1},
        {0, HeadSpotX - 0.05, -0.03, 0, 1},
        {0, HeadSpotX, 0.0, 1, -1},
        {0, HeadSpotX, 0.07, 0, 0},
        {RuleLageverbesserung, HeadSpotX, 0.0, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.ballX << "," << c.ballY << " rules " << c.rules);
        Game game = clearedGame();
        game.match.ruleFlags = c.rules;
        placeBall(game.world, 4, c.ballX, c.ballY);
        for (int i = 5; c.fillBehind && i < BallCount; i++)
        {
            placeBall(game.world, i, c.ballX + 0.062 * (i - 4), 0.0);
        }
        game.world.balls[0].onTable = 0;
        respotCueBall(game.world, game.match, game.shot);
        const Ball& cue = game.world.balls[0];
        EXPECT_EQ(cue.y, HeadSpotY);
        if (c.expectedSide == 0)
        {
            EXPECT_EQ(cue.x, HeadSpotX);
            continue;
        }
        EXPECT_EQ(cue.onTable, 1);
        EXPECT_EQ(cue.x > HeadSpotX ? 1 : -1, c.expectedSide);
        EXPECT_LE(std::fabs(cue.x), HandMaxX);
        double nearest = 1.0;
        for (int i = 1; i < BallCount; i++)
        {
            const Ball& ball = game.world.balls[i];
            if (ball.onTable == 1)
            {
                double d2 = (cue.x - ball.x) * (cue.x - ball.x) + (cue.y - ball.y) * (cue.y - ball.y);
                nearest = std::fmin(nearest, d2);
            }
        }
        // Touching, not overlapping, and not pushed further than rounding needs.
        EXPECT_GE(nearest, ContactDistanceSquared);
        EXPECT_LT(nearest, ContactDistanceSquared * (1.0 + 1e-12));
    }
}

// The hand's errors over many shots: mean zero and the tournament deviations times the noise, on
// both the angle and the speed, and the two errors uncorrelated.
TEST(Shot, NoiseHasTheTournamentDeviations)
{
    constexpr int Draws = 200000;
    // Noise figures with the seeds they draw from.
    for (const ShotNoise& start : {ShotNoise{1.0, seededRandom(1)}, ShotNoise{5.0, seededRandom(77)},
                                   ShotNoise{0.5, seededRandom(4000000000u)}})
    {
        ShotNoise noise = start;
        double sum[2] = {}, squares[2] = {}, product = 0.0;
        for (int i = 0; i < Draws; i++)
        {
            Shot shot;
            shot.aimAngle = 30.0;
            shot.shotPower = 4.0; // far enough from 0 and the top speed that nothing is cut
            addShotNoise(shot, noise);
            double error[2] = {shot.aimAngle - 30.0, shot.shotPower - 4.0};
            for (int k = 0; k < 2; k++)
            {
                sum[k] += error[k];
                squares[k] += error[k] * error[k];
            }
            product += error[0] * error[1];
        }
        const double sigma[2] = {noise.scale * NoiseAngleSigma, noise.scale * NoiseSpeedSigma};
        for (int k = 0; k < 2; k++)
        {
            double mean = sum[k] / Draws;
            double deviation = std::sqrt(squares[k] / Draws - mean * mean);
            // Five standard errors of the mean, and 1 % of the deviation (its standard error is 0.16 %).
            EXPECT_NEAR(mean, 0.0, 5.0 * sigma[k] / std::sqrt(Draws)) << noise.scale << " " << k;
            EXPECT_NEAR(deviation, sigma[k], 0.01 * sigma[k]) << noise.scale << " " << k;
        }
        EXPECT_NEAR(product / Draws / (sigma[0] * sigma[1]), 0.0, 0.02) << noise.scale;
    }
}

// A seed replays the same errors; no noise draws nothing and changes nothing; a speed pushed out of
// 0..MaxShotPower is cut to it.
TEST(Shot, NoiseReplaysAndStaysWithinTheCue)
{
    ShotNoise first{1.0, seededRandom(9)};
    ShotNoise second = first;
    Shot a, b;
    a.shotPower = b.shotPower = 3.0;
    addShotNoise(a, first);
    addShotNoise(b, second);
    EXPECT_EQ(a.aimAngle, b.aimAngle);
    EXPECT_EQ(a.shotPower, b.shotPower);
    EXPECT_NE(a.aimAngle, 0.0);

    ShotNoise none{0.0, seededRandom(9)};
    Shot exact;
    exact.aimAngle = 12.5;
    exact.shotPower = 3.0;
    addShotNoise(exact, none);
    EXPECT_EQ(exact.aimAngle, 12.5);
    EXPECT_EQ(exact.shotPower, 3.0);
    Random untouched = seededRandom(9);
    EXPECT_EQ(nextRandom(none.random), nextRandom(untouched));

    ShotNoise wild{100.0, seededRandom(3)};
    for (int i = 0; i < 1000; i++)
    {
        Shot shot;
        shot.shotPower = i % 2 ? MaxShotPower : 0.01;
        addShotNoise(shot, wild);
        EXPECT_GE(shot.shotPower, 0.0);
        EXPECT_LE(shot.shotPower, MaxShotPower);
    }
}
