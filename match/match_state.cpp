#include "match/match_state.h"

#include <cstdio>

#include "physics/rotation.h"
#include "physics/world.h"

namespace
{

constexpr int RackSlotCount = 15;
constexpr int EightSlot = 4; // on the foot spot
static_assert(RackSlotCount == BallCount - 1, "one slot per object ball");
constexpr double RackRowSpacing = 1.74;     // radii between rows, a little more than sqrt(3)
constexpr double RackLateralSpacing = 1.01; // radii per lateral step; neighbours in a row are two steps apart

struct RackSlot
{
    int lateral; // across the table, in steps of RackLateralSpacing radii
    int row;     // -2 is the apex towards the head end, 2 the base at the foot end
};

// The triangle of fifteen slots, apex first, then row by row towards the foot end.
constexpr RackSlot RackSlots[RackSlotCount] = {
    {0, -2},  // 0: apex
    {-1, -1}, // 1
    {1, -1},  // 2
    {-2, 0},  // 3
    {0, 0},   // 4: foot spot, the eight's
    {2, 0},   // 5
    {-3, 1},  // 6
    {-1, 1},  // 7
    {1, 1},   // 8
    {3, 1},   // 9
    {-4, 2},  // 10
    {-2, 2},  // 11
    {0, 2},   // 12
    {2, 2},   // 13
    {4, 2},   // 14
};

// One random rotation: an angle and an axis, each coordinate uniform in -0.5..0.5.
void drawRotation(Random& random, double rotation[MatrixSize])
{
    int r1 = drawRandom(random);
    int r2 = drawRandom(random);
    int r3 = drawRandom(random);
    int r4 = drawRandom(random);
    buildRotation(rotation, 360.0 * r1 / 32767.0, r2 / 32767.0 - 0.5, r3 / 32767.0 - 0.5, r4 / 32767.0 - 0.5);
}

// The eight always takes the foot spot; every other object ball draws slots until it finds a free one
// that is not the eight's.
int drawSlot(Random& random, int number, const int used[RackSlotCount])
{
    if (number == 8)
    {
        return EightSlot;
    }
    int slot = drawRandom(random) % RackSlotCount;
    while (slot == EightSlot || used[slot])
    {
        slot = drawRandom(random) % RackSlotCount;
    }
    return slot;
}

} // namespace

// The shooter plays the stripes exactly when the group ball, seen from the shooter, lies above 8.
int shooterPlaysStripes(const Match& match)
{
    return seenByPlayerZero(match.groupBall, match.currentPlayer) > 8;
}

int mayPlayEight(const Match& match, const World& world)
{
    if (match.ruleFlags & RuleFreePlay)
    {
        return 1;
    }
    if (match.groupBall == 0)
    {
        return 0;
    }
    int first = shooterPlaysStripes(match) ? 9 : 1;
    for (int i = first; i < first + 7; i++)
    {
        if (world.balls[i].onTable == 1)
        {
            return 0;
        }
    }
    return 1;
}

int isLegalBall(const Match& match, int number, int eightAllowed)
{
    if (match.ruleFlags & RuleFreePlay)
    {
        return 1;
    }
    if (match.groupBall == 0)
    {
        return number != 8;
    }
    if (number == 8 && eightAllowed == 1)
    {
        return 1;
    }
    if (number == 0)
    {
        return 0;
    }
    return shooterPlaysStripes(match) ? number > 8 : number < 8;
}

// The orientations come from one running rotation that every ball turns further, so each ball's
// orientation is the product of all rotations drawn up to it. The draws happen in a fixed order
// (four for the rotation, then the slot draws) so one seed always gives the same rack. The match
// records start afresh with the table open and player 0 to break.
void rackBalls(Match& match, World& world, Random& random)
{
    double running[MatrixSize];
    setIdentity(running);
    int used[RackSlotCount] = {};
    for (int i = 0; i < BallCount; i++)
    {
        Ball& ball = world.balls[i];
        ball.number = i;
        ball.mask = 1 << i;
        ball.onTable = 1;
        ball.falling = 0;
        ball.pocket = 0;
        double rotation[MatrixSize];
        drawRotation(random, rotation);
        multiplyMatrices(running, running, rotation);
        for (int k = 0; k < MatrixSize; k++)
        {
            ball.orientation[k] = running[k];
        }
        if (i != 0)
        {
            int slot = drawSlot(random, i, used);
            used[slot] = 1;
            ball.x = FootSpotX - RackRowSpacing * BallRadius * RackSlots[slot].row;
            ball.y = RackLateralSpacing * BallRadius * RackSlots[slot].lateral;
        }
        ball.fallProgress = 0.0;
        ball.vx = 0.0;
        ball.vy = 0.0;
        ball.fallSpeed = 0.0;
    }
    world.balls[0].x = HeadSpotX;
    world.balls[0].y = HeadSpotY;
    for (int p = 0; p < PlayerCount; p++)
    {
        match.foulCount[p] = 0;
        match.targetPocket[p] = 0;
    }
    world.movingMask = 0;
    match.currentPlayer = 0;
    match.groupBall = 0;
    match.mustCross = 0;
}

// Eight-ball is lost when the eight drops early, so a table without it is one only free play reaches.
int checkEightPresent(const Match& match, const World& world, char* reason, int size)
{
    if (!(match.ruleFlags & RuleFreePlay) && world.balls[8].onTable == 0)
    {
        snprintf(reason, size, "the eight is missing; a table without it needs the free_play rule");
        return 0;
    }
    return 1;
}

// The losing count of fouls in a row ends the game, so a game that goes on has fewer.
int checkFoulCounts(const Match& match, char* reason, int size)
{
    for (int p = 0; p < PlayerCount; p++)
    {
        if (match.foulCount[p] < 0 || match.foulCount[p] >= FoulsToLose)
        {
            snprintf(reason, size, "player %d has %d fouls in a row; the %dth ends the game, so each count is 0 to %d",
                     p, match.foulCount[p], FoulsToLose, FoulsToLose - 1);
            return 0;
        }
    }
    return 1;
}

// Without free play the player to move must have a ball to play: one of the group, or the eight once
// the group is cleared. A game where none is left has already been decided.
int checkLegalBallLeft(const Match& match, const World& world, char* reason, int size)
{
    if (match.ruleFlags & RuleFreePlay)
    {
        return 1;
    }
    int eightAllowed = mayPlayEight(match, world);
    for (int number = 1; number < BallCount; number++)
    {
        if (world.balls[number].onTable && isLegalBall(match, number, eightAllowed))
        {
            return 1;
        }
    }
    snprintf(reason, size, "player %d has no ball on the table to play", match.currentPlayer);
    return 0;
}
