/*
 * Test fixtures built on the game's core: fresh games on a cleared table, a seeded break ready to
 * run, a rolling phase set up by hand, a stepping loop that stops when the phase leaves rolling,
 * and a bit-for-bit ball comparison. beginRolling or startSeededBreak puts a game into the rolling
 * phase that runShot then steps through.
 */
#include "support/game_support.h"

#include "game/input.h"
#include "game/simulation.h"
#include "physics/maths.h"

#include <bit>
#include <cmath>
#include <cstdint>

Game clearedGame()
{
    Game game;
    clearTable(game.world);
    return game;
}

double contactBoundaryDistance()
{
    // The square root may round either way. The first loop steps down while the square is over the
    // limit. The second steps up while the next double still fits. The result is the largest
    // double whose square is at most the limit.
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

void spreadBalls(World& world)
{
    placeBall(world, 0, HeadSpotX, HeadSpotY);
    for (int i = 1; i < BallCount; i++)
    {
        // x steps by 0.15 from i % 8, with the low numbers on y 0.4 and the rest on y -0.4. For
        // example, ball 9 gives i % 8 = 1, so x = -1.05 and y = -0.4.
        placeBall(world, i, -1.2 + 0.15 * (i % 8), i < 8 ? 0.4 : -0.4);
    }
}

Game startSeededBreak()
{
    Game game = clearedGame();
    game.random = seededRandom(20260413);
    startNewGame(game);
    // The offset is added after startNewGame has set the aim, so it moves away from whatever aim
    // the new game starts with.
    game.shot.aimAngle += 3.0;
    game.shot.shotPower = 7.5;
    startShot(game.referee, game.world, game.match, game.shot, game.clock.clockNow);
    return game;
}

void beginRolling(Game& game)
{
    // Only the cue ball counts as moving, and every shot record is zeroed, so the next steps judge
    // the shot from a clean start.
    game.world.movingMask = game.world.balls[0].mask;
    game.shot.pocketedMask = game.shot.firstContact = game.shot.cueCushionMask = game.shot.cueCushionCount = 0;
    game.referee.groupDecider = game.referee.legalPocket = 0;
    game.match.gamePhase = PhaseRolling;
}

int runShot(Game& game, int stepLimit)
{
    for (int step = 1; step <= stepLimit; step++)
    {
        simulationStep(game);
        if (game.match.gamePhase != PhaseRolling)
        {
            // The step on which the phase changed, counted from 1. A shot that ends during the
            // first step returns 1.
            return step;
        }
    }
    return -1;
}

double randomUnit(Random& random)
{
    return drawRandom(random) / (double)RandomMax;
}

int sameBits(const Ball& a, const Ball& b)
{
    int same = a.number == b.number && a.mask == b.mask && a.onTable == b.onTable && a.falling == b.falling &&
               a.pocket == b.pocket;
    const double left[] = {a.x, a.y, a.fallProgress, a.vx, a.vy, a.fallSpeed};
    const double right[] = {b.x, b.y, b.fallProgress, b.vx, b.vy, b.fallSpeed};
    for (int i = 0; i < 6; i++)
    {
        // Comparing bit patterns also treats two NaNs with equal bits as the same.
        same = same && std::bit_cast<uint64_t>(left[i]) == std::bit_cast<uint64_t>(right[i]);
    }
    for (int i = 0; i < 16; i++)
    {
        same = same && std::bit_cast<uint64_t>(a.orientation[i]) == std::bit_cast<uint64_t>(b.orientation[i]);
    }
    return same;
}
