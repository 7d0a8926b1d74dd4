#include "support/game_support.h"

#include "app/signals.h"
#include "base/frame_clock.h"
#include "game/reset.h"
#include "game/simulation.h"
#include "match/match_state.h"
#include "match/shot.h"
#include "physics/maths.h"
#include "physics/world.h"

#include <bit>
#include <cmath>
#include <cstdint>

// The core as before the first new game, with the balls on a cleared table (numbers, masks and an
// identity orientation) and no quit signal.
void resetGame()
{
    resetCore();
    quitSignalled = 0;
    clearTable();
}

double contactBoundaryDistance()
{
    double d = std::sqrt(ContactDistanceSquared);
    while (d * d > ContactDistanceSquared)
    {
        d = std::nextafter(d, 0.0);
    }
    while (std::nextafter(d, 1.0) * std::nextafter(d, 1.0) <= ContactDistanceSquared)
    {
        d = std::nextafter(d, 1.0);
    }
    return d;
}

void spreadBalls()
{
    placeBall(0, HeadSpotX, HeadSpotY);
    for (int i = 1; i < BallCount; i++)
    {
        placeBall(i, -1.2 + 0.15 * (i % 8), i < 8 ? 0.4 : -0.4);
    }
}

void beginRolling()
{
    movingMask = balls[0].mask;
    pocketedMask = firstContact = legalPocket = cueCushionMask = cueCushionCount = 0;
    gamePhase = PhaseRolling;
}

int runShot(int stepLimit)
{
    for (int step = 1; step <= stepLimit; step++)
    {
        simulationStep();
        if (gamePhase != PhaseRolling)
        {
            return step;
        }
    }
    return -1;
}

double randomUnit()
{
    return drawRandom() / (double)RandomMax;
}

int sameBits(const Ball& a, const Ball& b)
{
    int same = a.number == b.number && a.mask == b.mask && a.onTable == b.onTable && a.falling == b.falling &&
               a.pocket == b.pocket;
    const double left[] = {a.x, a.y, a.fallProgress, a.vx, a.vy, a.fallSpeed};
    const double right[] = {b.x, b.y, b.fallProgress, b.vx, b.vy, b.fallSpeed};
    for (int i = 0; i < 6; i++)
    {
        same = same && std::bit_cast<uint64_t>(left[i]) == std::bit_cast<uint64_t>(right[i]);
    }
    for (int i = 0; i < 16; i++)
    {
        same = same && std::bit_cast<uint64_t>(a.orientation[i]) == std::bit_cast<uint64_t>(b.orientation[i]);
    }
    return same;
}
