#include "physics/collisions.h"

#include <gtest/gtest.h>

#include <cmath>

#include "app/frame_clock.h"
#include "match/match_state.h"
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
        resetGame();
        placeBall(3, c.x, c.y, c.vx, c.vy);
        collideCushions(balls[3]);
        EXPECT_NEAR(balls[3].vx, c.expectedVx, 1e-12) << c.name;
        EXPECT_NEAR(balls[3].vy, c.expectedVy, 1e-12) << c.name;
        EXPECT_EQ(balls[3].x, c.x) << c.name;
        EXPECT_EQ(cueCushionCount, 0) << c.name;
    }
}

// The three segments of a cushion share one bit, and each cushion counts once however often it is
// struck; other balls' contacts are not recorded.
TEST(Collisions, CountsEachCushionOfTheCueBallOnce)
{
    resetGame();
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
        placeBall(strike.number, strike.x, strike.y, strike.vx, strike.vy);
        collideCushions(balls[strike.number]);
        EXPECT_EQ(cueCushionCount, strike.expectedCount);
    }
    EXPECT_EQ(cueCushionMask, 1 | 4 | 32);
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
        resetGame();
        placeBall(c.a, 0.0, 0.0, c.avx, c.avy);
        placeBall(c.b, c.bx, c.by, c.bvx, c.bvy);
        collideBalls(balls[c.a], balls[c.b]);
        EXPECT_NEAR(balls[c.a].vx, c.expectedAvx, 1e-12) << c.name;
        EXPECT_NEAR(balls[c.a].vy, c.expectedAvy, 1e-12) << c.name;
        EXPECT_NEAR(balls[c.b].vx, c.expectedBvx, 1e-12) << c.name;
        EXPECT_NEAR(balls[c.b].vy, c.expectedBvy, 1e-12) << c.name;
        EXPECT_EQ(firstContact, c.expectedFirstContact) << c.name;
        EXPECT_EQ(balls[c.b].x, c.bx) << c.name;
    }
}

TEST(Collisions, IgnoresFallingAndPocketedBalls)
{
    for (int pocketed = 0; pocketed < 2; pocketed++)
    {
        resetGame();
        placeBall(0, 0.0, 0.0, 1.0, 0.0);
        placeBall(6, 0.05, 0.0);
        if (pocketed)
        {
            balls[6].onTable = 0;
        }
        else
        {
            balls[6].falling = 1;
        }
        collideBalls(balls[0], balls[6]);
        EXPECT_EQ(balls[0].vx, 1.0);
        EXPECT_EQ(balls[6].vx, 0.0);
        EXPECT_EQ(firstContact, 0);
    }
}

namespace
{

struct PocketCase
{
    const char* name;
    int number;
    int groupBall;
    int pocket;    // 1..6
    double offset; // distance from the pocket centre, towards the table centre along the diagonal
    int expectedFalling;
    int expectedLegalPocket;
};

} // namespace

// Inside r - BallRadius the ball drops and the pocket is recorded as legal only for a ball the
// shooter may pocket (the eight never counts here); in the band up to r it is pulled at rate 1/s.
TEST(Collisions, PocketCaptureAndPull)
{
    const PocketCase cases[] = {
        {"corner capture", 3, 0, 1, 0.05, 1, 1},  {"corner capture near edge", 3, 0, 6, 0.0555, 1, 6},
        {"middle capture", 3, 0, 2, 0.030, 1, 2}, {"wrong group", 12, 1, 4, 0.05, 1, 0},
        {"own group", 12, 9, 4, 0.05, 1, 4},      {"eight never legal here", 8, 1, 3, 0.05, 1, 0},
        {"corner band", 3, 0, 1, 0.07, 0, 0},     {"middle band", 3, 0, 5, 0.05, 0, 0},
        {"outside", 3, 0, 1, 0.087, 0, 0},
    };
    for (const PocketCase& c : cases)
    {
        resetGame();
        groupBall = c.groupBall;
        const Pocket& p = Pockets[c.pocket - 1];
        double ux = p.x == 0.0 ? 0.0 : -p.x / std::fabs(p.x);
        double uy = -p.y / std::fabs(p.y);
        double length = std::sqrt(ux * ux + uy * uy);
        double x = p.x + c.offset * ux / length;
        double y = p.y + c.offset * uy / length;
        placeBall(c.number, x, y, 0.3, 0.2);
        testPocket(balls[c.number], c.pocket, p.x, p.y, p.radius);
        const Ball& ball = balls[c.number];
        EXPECT_EQ(ball.falling, c.expectedFalling) << c.name;
        EXPECT_EQ(ball.pocket, c.expectedFalling ? c.pocket : 0) << c.name;
        EXPECT_EQ(legalPocket, c.expectedLegalPocket) << c.name;
        EXPECT_EQ(ball.vx, 0.3) << c.name;
        double distance = std::hypot(x - p.x, y - p.y);
        double expectedDistance =
            c.offset > p.radius || c.expectedFalling ? distance : distance * (1.0 - stepLength);
        EXPECT_NEAR(std::hypot(ball.x - p.x, ball.y - p.y), expectedDistance, 1e-15) << c.name;
    }
}
