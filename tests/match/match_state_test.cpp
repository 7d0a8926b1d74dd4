#include "match/match_state.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>

#include "game/input.h"
#include "match/shot.h"
#include "physics/world.h"
#include "support/game_support.h"

namespace
{

// The slot a ball stands on, found from its position, or -1.
int slotOf(const Ball& ball)
{
    const int lateral[15] = {0, -1, 1, -2, 0, 2, -3, -1, 1, 3, -4, -2, 0, 2, 4};
    const int row[15] = {-2, -1, -1, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 2};
    for (int slot = 0; slot < 15; slot++)
    {
        if (std::fabs(ball.x - (-0.71 - 1.74 * 0.0305 * row[slot])) < 1e-12 &&
            std::fabs(ball.y - 1.01 * 0.0305 * lateral[slot]) < 1e-12)
        {
            return slot;
        }
    }
    return -1;
}

} // namespace

TEST(MatchState, RackPutsTheEightOnTheFootSpotAndFillsEverySlotOnce)
{
    for (unsigned seed : {1u, 2u, 77u, 123456u})
    {
        Game game = clearedGame();
        game.random = seededRandom(seed);
        startNewGame(game);
        const Ball* balls = game.world.balls;
        int used = 0;
        for (int i = 1; i < BallCount; i++)
        {
            int slot = slotOf(balls[i]);
            ASSERT_GE(slot, 0) << "ball " << i << " seed " << seed;
            EXPECT_EQ(used & (1 << slot), 0) << "ball " << i << " seed " << seed;
            used |= 1 << slot;
        }
        EXPECT_EQ(used, 0x7fff);
        EXPECT_EQ(balls[8].x, FootSpotX);
        EXPECT_EQ(balls[8].y, FootSpotY);
        EXPECT_EQ(balls[0].x, HeadSpotX);
        EXPECT_EQ(balls[0].y, HeadSpotY);
        // No two balls touch, so the break starts from a clean pack.
        for (int i = 0; i < BallCount; i++)
        {
            for (int j = i + 1; j < BallCount; j++)
            {
                EXPECT_GT(std::hypot(balls[i].x - balls[j].x, balls[i].y - balls[j].y), 0.061)
                    << i << "," << j;
            }
        }
        // The apex ball is the nearest legal one, straight down the table.
        EXPECT_EQ(game.shot.aimAngle, 0.0);
        EXPECT_EQ(game.match.gamePhase, PhaseAiming);
    }
}

// Each orientation is the running product of the rotations drawn so far: a proper rotation with the
// identity's last row and column, different from ball to ball, and the same for the same seed.
TEST(MatchState, RackOrientationsAreReproducibleRotations)
{
    Game game = clearedGame();
    game.random = seededRandom(99);
    startNewGame(game);
    const Game first = game;
    for (int i = 0; i < BallCount; i++)
    {
        const double* m = game.world.balls[i].orientation;
        for (int c = 0; c < 3; c++)
        {
            for (int d = 0; d < 3; d++)
            {
                double dot = m[4 * c] * m[4 * d] + m[4 * c + 1] * m[4 * d + 1] + m[4 * c + 2] * m[4 * d + 2];
                EXPECT_NEAR(dot, c == d ? 1.0 : 0.0, 1e-14) << i;
            }
        }
        double det = m[0] * (m[5] * m[10] - m[9] * m[6]) - m[4] * (m[1] * m[10] - m[9] * m[2]) +
                     m[8] * (m[1] * m[6] - m[5] * m[2]);
        EXPECT_NEAR(det, 1.0, 1e-14) << i;
        // The last row and column are the identity's to the bit, which the rolling turn relies on.
        for (int k : {3, 7, 11, 12, 13, 14})
        {
            EXPECT_EQ(std::bit_cast<uint64_t>(m[k]), 0u) << i << " " << k;
        }
        EXPECT_EQ(m[15], 1.0);
    }
    EXPECT_NE(game.world.balls[1].orientation[0], game.world.balls[2].orientation[0]);
    game.random = seededRandom(99);
    startNewGame(game);
    for (int i = 0; i < BallCount; i++)
    {
        for (int k = 0; k < 16; k++)
        {
            EXPECT_EQ(game.world.balls[i].orientation[k], first.world.balls[i].orientation[k]);
        }
    }
}

TEST(MatchState, LegalBallsFollowTheGroupsAndOptions)
{
    struct Case
    {
        int rules;
        int groupBall;
        int player;
        int number;
        int eightAllowed;
        int expected;
    };
    const Case cases[] = {
        {0, 0, 0, 8, 0, 0}, // open table: everything but the eight
        {0, 0, 0, 8, 1, 0}, // even when allowed, the open table never offers the eight
        {0, 0, 1, 0, 0, 1}, // the cue ball counts as legal on an open table
        {0, 0, 0, 15, 0, 1},
        {RuleFreePlay, 3, 0, 8, 0, 1}, // free play: every ball
        {RuleFreePlay, 3, 0, 0, 0, 1},
        {0, 3, 0, 5, 0, 1}, // player 0 has solids
        {0, 3, 0, 12, 0, 0},
        {0, 3, 1, 12, 0, 1}, // so player 1 has stripes
        {0, 3, 1, 5, 0, 0},
        {0, 11, 0, 12, 0, 1}, // player 0 has stripes
        {0, 11, 1, 7, 0, 1},
        {0, 3, 0, 8, 1, 1}, // the eight once allowed
        {0, 3, 0, 8, 0, 0},
        {0, 3, 0, 0, 1, 0}, // the cue ball once groups are decided
    };
    for (const Case& c : cases)
    {
        Match match;
        match.ruleFlags = c.rules;
        match.groupBall = c.groupBall;
        match.currentPlayer = c.player;
        EXPECT_EQ(isLegalBall(match, c.number, c.eightAllowed), c.expected)
            << "rules " << c.rules << " group " << c.groupBall << " player " << c.player << " ball "
            << c.number;
    }
}

TEST(MatchState, MayPlayTheEightOnceTheOwnGroupIsCleared)
{
    struct Case
    {
        int rules;
        int groupBall;
        int player;
        int onTable; // mask of object balls left on the table
        int expected;
    };
    const Case cases[] = {
        {RuleFreePlay, 0, 0, 0xfffe, 1},
        {0, 0, 0, 0x0100, 0},  // open table, only the eight left
        {0, 2, 0, 0xff00, 1},  // player 0 solids, all down
        {0, 2, 0, 0xff80, 0},  // ball 7 left
        {0, 2, 1, 0x01fe, 1},  // player 1 stripes, all down
        {0, 2, 1, 0x81fe, 0},  // ball 15 left
        {0, 10, 0, 0x01fe, 1}, // player 0 stripes, all down
        {0, 10, 1, 0x01fe, 0}, // player 1 solids, all on the table
    };
    for (const Case& c : cases)
    {
        World world = clearedGame().world;
        Match match;
        match.ruleFlags = c.rules;
        match.groupBall = c.groupBall;
        match.currentPlayer = c.player;
        for (int i = 1; i < BallCount; i++)
        {
            world.balls[i].onTable = (c.onTable >> i) & 1;
        }
        EXPECT_EQ(mayPlayEight(match, world), c.expected) << std::hex << c.onTable << " player " << c.player;
    }
}
