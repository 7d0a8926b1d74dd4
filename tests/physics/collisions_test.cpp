#include "physics/collisions.h"

#include <gtest/gtest.h>

#include <cmath>

#include "base/frame_clock.h"
#include "match/match_state.h"
#include "match/shot.h"
#include "physics/maths.h"
#include "support/game_support.h"

namespace
{

struct CushionCase
{
    const char* name;
    double x, y, vx, vy;
    double expectedVx, expectedVy;
};

const double Diagonal = 1.0 - 0.2 / std::sqrt(2.0); // loss of a 45 degree impact

} // namespace

TEST(Collisions, CushionResponse)
{
    // The vertex (0.061, 0.71) ends face 1 (t = length) and starts jaw 2 (t = 0); both ends count,
    // and the lower segment answers first when the ball moves towards both.
    const double towardsBoth = 1.0 - 0.2 * 2.0 / std::sqrt(5.0);
    const double towardsJaw = 1.0 - 0.2 * 1.0 / std::sqrt(5.0);
    const CushionCase cases[] = {
        {"head-on keeps 0.8", 1.39, 0.0, 2.0, 0.0, -1.6, 0.0},
        {"45 degrees mirrored", 0.5, 0.69, 1.0, 1.0, Diagonal, -Diagonal},
        {"overlapping but leaving", 1.41, 0.0, -1.0, 0.5, -1.0, 0.5},
        {"parallel to the face", 1.40, 0.0, 0.0, 1.0, 0.0, 1.0},
        {"beyond reach", 1.389, 0.0, 1.0, 0.0, 1.0, 0.0},
        {"middle mouth passes", 0.0, 0.70, 0.0, 1.0, 0.0, 1.0},
        {"shared end, lower segment", 0.061, 0.71, 1.0, 2.0, towardsBoth, -2.0 * towardsBoth},
        {"shared end, start of jaw", 0.061, 0.71, 1.0, -2.0, -towardsJaw, -2.0 * towardsJaw},
        {"diagonal corner jaw", 1.345, 0.715, -1.0, 0.0, 0.0, -Diagonal},
    };
    for (const CushionCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        World world = clearedGame().world;
        StepEvents events;
        const Ball& ball = world.balls[3];
        placeBall(world, 3, c.x, c.y, c.vx, c.vy);
        collideCushions(world.balls[3], events);
        EXPECT_NEAR(ball.vx, c.expectedVx, 1e-12);
        EXPECT_NEAR(ball.vy, c.expectedVy, 1e-12);
        EXPECT_EQ(ball.x, c.x);
        EXPECT_EQ(events.cueCushionMask, 0);
    }
}

// The three segments of a cushion share one bit, and each cushion counts once however often it is
// struck, step after step; other balls' contacts are not recorded.
TEST(Collisions, CountsEachCushionOfTheCueBallOnce)
{
    World world = clearedGame().world;
    Shot shot;
    struct Strike
    {
        int number;
        double x, y, vx, vy;
        int expectedCount;
    };
    const Strike strikes[] = {
        {0, 0.5, 0.69, 0.0, 1.0, 1},     // face of cushion 0
        {0, 0.5, 0.69, 0.0, 1.0, 1},     // the same face again
        {0, 1.345, 0.715, -1.0, 0.0, 1}, // the corner jaw of cushion 0
        {5, 1.40, 0.0, 1.0, 0.0, 1},     // an object ball on cushion 5
        {0, 1.40, 0.0, 1.0, 0.0, 2},     // the cue ball on cushion 5
        {0, -1.40, 0.0, -1.0, 0.0, 3},   // cushion 2
    };
    for (const Strike& strike : strikes)
    {
        StepEvents events;
        placeBall(world, strike.number, strike.x, strike.y, strike.vx, strike.vy);
        collideCushions(world.balls[strike.number], events);
        recordStepEvents(shot, events);
        EXPECT_EQ(shot.cueCushionCount, strike.expectedCount);
    }
    EXPECT_EQ(shot.cueCushionMask, 1 | 4 | 32);
}

namespace
{

struct PairCase
{
    const char* name;
    int a, b;
    double bx, by; // a sits at the origin
    double avx, avy, bvx, bvy;
    double expectedAvx, expectedAvy, expectedBvx, expectedBvy;
    int expectedFirstContact;
};

} // namespace

TEST(Collisions, BallContact)
{
    const double d = contactBoundaryDistance();
    const double beyond = std::nextafter(d, 1.0);
    const double r = 0.06 / std::sqrt(2.0);
    const PairCase cases[] = {
        {"dead stop along the line", 0, 4, 0.06, 0.0, 2.0, 0.0, 0.0, 0.0, 0.0, 0.0, 1.85, 0.0, 4},
        {"touching exactly one diameter", 0, 4, 0.0, d, 0.0, 1.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.925, 4},
        {"one ulp apart", 0, 4, 0.0, beyond, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0},
        {"oblique: components exchanged", 0, 4, r, r, 1.0, 0.0, 0.0, 0.0, 0.4625, -0.4625, 0.4625, 0.4625, 4},
        {"head-on exchange", 2, 9, 0.05, 0.0, 1.0, 0.0, -1.0, 0.0, -0.925, 0.0, 0.925, 0.0, 0},
        {"overlapping and separating", 0, 7, 0.05, 0.0, -1.0, 0.0, 1.0, 0.0, -1.0, 0.0, 1.0, 0.0, 7},
        {"coincident centres", 0, 7, 0.0, 0.0, 1.0, 0.5, 0.0, 0.0, 1.0, 0.5, 0.0, 0.0, 7},
    };
    for (const PairCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        World world = clearedGame().world;
        StepEvents events;
        Ball& a = world.balls[c.a];
        Ball& b = world.balls[c.b];
        placeBall(world, c.a, 0.0, 0.0, c.avx, c.avy);
        placeBall(world, c.b, c.bx, c.by, c.bvx, c.bvy);
        collideBalls(a, b, events);
        EXPECT_NEAR(a.vx, c.expectedAvx, 1e-12);
        EXPECT_NEAR(a.vy, c.expectedAvy, 1e-12);
        EXPECT_NEAR(b.vx, c.expectedBvx, 1e-12);
        EXPECT_NEAR(b.vy, c.expectedBvy, 1e-12);
        EXPECT_EQ(events.firstContact, c.expectedFirstContact);
        EXPECT_EQ(b.x, c.bx);
    }
}

TEST(Collisions, IgnoresFallingAndPocketedBalls)
{
    for (int pocketed = 0; pocketed < 2; pocketed++)
    {
        World world = clearedGame().world;
        StepEvents events;
        placeBall(world, 0, 0.0, 0.0, 1.0, 0.0);
        placeBall(world, 6, 0.05, 0.0);
        if (pocketed)
        {
            world.balls[6].onTable = 0;
        }
        else
        {
            world.balls[6].falling = 1;
        }
        collideBalls(world.balls[0], world.balls[6], events);
        EXPECT_EQ(world.balls[0].vx, 1.0);
        EXPECT_EQ(world.balls[6].vx, 0.0);
        EXPECT_EQ(events.firstContact, 0);
    }
}

namespace
{

struct PocketCase
{
    const char* name;
    int pocket;    // 1..6
    double offset; // distance from the pocket centre, towards the table centre along the diagonal
    int expectedFalling;
};

} // namespace

// Inside r - BallRadius the ball drops and its capture is recorded with the pocket; in the band up
// to r it is pulled at rate 1/s.
TEST(Collisions, PocketCaptureAndPull)
{
    const PocketCase cases[] = {
        {.name = "corner capture", .pocket = 1, .offset = 0.05, .expectedFalling = 1},
        {.name = "corner capture near edge", .pocket = 6, .offset = 0.0555, .expectedFalling = 1},
        {.name = "middle capture", .pocket = 2, .offset = 0.030, .expectedFalling = 1},
        {.name = "corner band", .pocket = 1, .offset = 0.07, .expectedFalling = 0},
        {.name = "middle band", .pocket = 5, .offset = 0.05, .expectedFalling = 0},
        {.name = "outside", .pocket = 1, .offset = 0.087, .expectedFalling = 0},
    };
    constexpr int Number = 3;
    for (const PocketCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        World world = clearedGame().world;
        StepEvents events;
        const Pocket& p = Pockets[c.pocket - 1];
        double ux = p.x == 0.0 ? 0.0 : -p.x / std::fabs(p.x);
        double uy = -p.y / std::fabs(p.y);
        double length = std::sqrt(ux * ux + uy * uy);
        double x = p.x + c.offset * ux / length;
        double y = p.y + c.offset * uy / length;
        placeBall(world, Number, x, y, 0.3, 0.2);
        testPocket(world.balls[Number], c.pocket, p.x, p.y, p.radius, DefaultStepLength, events);
        const Ball& ball = world.balls[Number];
        EXPECT_EQ(ball.falling, c.expectedFalling);
        EXPECT_EQ(ball.pocket, c.expectedFalling ? c.pocket : 0);
        EXPECT_EQ(events.capturedMask, c.expectedFalling ? ball.mask : 0);
        EXPECT_EQ(ball.vx, 0.3);
        double distance = std::hypot(x - p.x, y - p.y);
        double expectedDistance =
            c.offset > p.radius || c.expectedFalling ? distance : distance * (1.0 - DefaultStepLength);
        EXPECT_NEAR(std::hypot(ball.x - p.x, ball.y - p.y), expectedDistance, 1e-15);
    }
}

namespace
{

// A grid over the table and a margin beyond it, finer than any of the margins the shortcuts keep,
// placed off the round numbers of the table so that no point lies on a line by accident.
constexpr int ScanColumns = 1220;
constexpr int ScanRows = 660;
constexpr double ScanStep = 0.0025;

double scanX(int column)
{
    return -1.5213 + ScanStep * column;
}

double scanY(int row)
{
    return -0.8211 + ScanStep * row;
}

} // namespace

// Well inside the cushion lines the response skips the segments; everywhere on the grid, moving
// towards each quadrant, it must do exactly what testing every segment does, records included.
TEST(Collisions, CushionShortcutAgreesWithEverySegment)
{
    World world = clearedGame().world;
    Ball& cue = world.balls[0];
    const double directions[4][2] = {{1.0, 0.7}, {-0.7, 1.0}, {0.7, -1.0}, {-1.0, -0.7}};
    int responses = 0;
    for (int column = 0; column < ScanColumns; column++)
    {
        for (int row = 0; row < ScanRows; row++)
        {
            for (const auto& v : directions)
            {
                placeBall(world, 0, scanX(column), scanY(row), v[0], v[1]);
                Ball expected = cue;
                StepEvents expectedEvents;
                collideEverySegment(expected, expectedEvents);
                StepEvents events;
                collideCushions(cue, events);
                responses += expectedEvents.cueCushionMask != 0;
                ASSERT_TRUE(sameBits(cue, expected) && events.cueCushionMask == expectedEvents.cueCushionMask)
                    << "at " << scanX(column) << ", " << scanY(row);
            }
        }
    }
    // The grid reaches every cushion face and jaw often.
    EXPECT_GT(responses, 20000);
}

// Well inside the capture circles' reach the pocket tests are skipped; everywhere on the grid the
// six tests together must do exactly what calling testPocket for pockets 1 to 6 does.
TEST(Collisions, PocketShortcutAgreesWithEveryPocket)
{
    World world = clearedGame().world;
    Ball& ball = world.balls[3];
    int acted = 0;
    for (int column = 0; column < ScanColumns; column++)
    {
        for (int row = 0; row < ScanRows; row++)
        {
            placeBall(world, 3, scanX(column), scanY(row), 0.5, -0.2);
            Ball expected = ball;
            StepEvents expectedEvents;
            for (int pocket = 1; pocket <= PocketCount; pocket++)
            {
                const Pocket& p = Pockets[pocket - 1];
                testPocket(expected, pocket, p.x, p.y, p.radius, DefaultStepLength, expectedEvents);
            }
            StepEvents events;
            testPockets(ball, DefaultStepLength, events);
            acted += expected.x != scanX(column) || expected.falling;
            ASSERT_TRUE(sameBits(ball, expected) && events.capturedMask == expectedEvents.capturedMask)
                << "at " << scanX(column) << ", " << scanY(row);
        }
    }
    EXPECT_GT(acted, 5000);
}

// The pair pass leaves out pairs whose strips by x and by y show they cannot touch. On random
// tables with tight clusters, balls out of play, balls beyond the strips either way, a coordinate
// that is not a number and pairs exactly one diameter apart along either axis, it must leave every
// velocity and the first contact as collideBalls for all 120 pairs in order does.
TEST(Collisions, PairPassAgreesWithEveryPairInOrder)
{
    Random random = seededRandom(4711);
    const double touching = contactBoundaryDistance();
    const double apart = std::nextafter(touching, 1.0);
    int contacts = 0;
    for (int table = 0; table < 3000; table++)
    {
        World start = clearedGame().world;
        Ball* balls = start.balls;
        double centreX = (2.0 * randomUnit(random) - 1.0) * 1.55;
        double centreY = (2.0 * randomUnit(random) - 1.0) * 0.7;
        double spread = table % 3 == 0 ? 1.0 : 0.15;
        for (int i = 0; i < BallCount; i++)
        {
            placeBall(start, i, centreX + spread * (randomUnit(random) - 0.5),
                      centreY + spread * (randomUnit(random) - 0.5), 4.0 * randomUnit(random) - 2.0,
                      4.0 * randomUnit(random) - 2.0);
            balls[i].onTable = drawRandom(random) % 10 != 0;
            balls[i].falling = drawRandom(random) % 10 == 0;
        }
        int a = drawRandom(random) % BallCount;
        int b = (a + 1 + drawRandom(random) % (BallCount - 1)) % BallCount;
        double gap = table % 2 ? touching : apart;
        int alongY = table % 4 >= 2;
        balls[b].x = balls[a].x + (alongY ? 0.0 : gap);
        balls[b].y = balls[a].y + (alongY ? gap : 0.0);
        if (table % 50 == 0)
        {
            balls[drawRandom(random) % BallCount].y = std::nan("");
        }
        if (table % 50 == 25)
        {
            balls[drawRandom(random) % BallCount].x = std::nan("");
        }
        if (table % 7 == 0)
        {
            balls[drawRandom(random) % BallCount].x = 1.52;
        }
        if (table % 11 == 0)
        {
            balls[drawRandom(random) % BallCount].y = -1.51;
        }
        World expected = start;
        StepEvents expectedEvents;
        for (int i = 0; i < BallCount - 1; i++)
        {
            for (int j = i + 1; j < BallCount; j++)
            {
                collideBalls(expected.balls[i], expected.balls[j], expectedEvents);
            }
        }
        for (int i = 0; i < BallCount; i++)
        {
            contacts += expected.balls[i].vx != start.balls[i].vx;
        }
        World paired = start;
        StepEvents events;
        collideBallPairs(paired, events);
        ASSERT_EQ(events.firstContact, expectedEvents.firstContact) << "table " << table;
        for (int i = 0; i < BallCount; i++)
        {
            ASSERT_TRUE(sameBits(paired.balls[i], expected.balls[i])) << "table " << table << " ball " << i;
        }
    }
    EXPECT_GT(contacts, 3000);
}
