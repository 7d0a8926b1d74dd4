#include "planner/levels.h"

#include <bit>
#include <cmath>
#include <cstdint>

#include "base/random.h"
#include "match/shot.h"
#include "planner/shot_geometry.h"

namespace
{

// FNV-1a over 64-bit words.
constexpr std::uint64_t HashOffset = 14695981039346656037ull;
constexpr std::uint64_t HashPrime = 1099511628211ull;
constexpr int NormalTerms = 4; // uniform draws summed for one normal draw

// A normal draw from the game's generator: the sum of four uniform draws, centred and scaled to unit
// variance (each has variance 1/12).
double drawNormal(Random& random)
{
    double sum = 0.0;
    for (int i = 0; i < NormalTerms; i++)
    {
        sum += drawRandom(random) / (double)RandomMax;
    }
    return (sum - 2.0) * std::sqrt(3.0);
}

// The seed mixed with the balls' spots, so that one seed passed for every shot of a game still
// draws a different error for each position.
unsigned mixSeed(const World& world, unsigned seed)
{
    std::uint64_t hash = HashOffset ^ seed;
    for (int i = 0; i < BallCount; i++)
    {
        const Ball& ball = world.balls[i];
        const std::uint64_t words[3] = {std::bit_cast<std::uint64_t>(ball.x), std::bit_cast<std::uint64_t>(ball.y),
                                        (std::uint64_t)ball.onTable};
        for (std::uint64_t word : words)
        {
            hash = (hash ^ word) * HashPrime;
        }
    }
    return (unsigned)(hash ^ (hash >> 32));
}

} // namespace

// The best level plays the plan as found; a level below 1 plays as level 1.
void applyLevelError(PlannedShot& plan, const World& world, int level, unsigned seed)
{
    if (level >= PlannerLevelCount)
    {
        return;
    }
    int row = level < 1 ? 0 : level - 1;
    Random random = seededRandom(mixSeed(world, seed));
    double angleError = LevelAngleError[row] * drawNormal(random);
    double speedError = LevelSpeedError[row] * drawNormal(random);
    plan.aimAngle = wrapDegrees(plan.aimAngle + angleError);
    plan.speed *= 1.0 + speedError;
    plan.speed = plan.speed < MaxShotPower ? plan.speed : MaxShotPower;
    plan.speed = plan.speed > LevelMinSpeed ? plan.speed : LevelMinSpeed;
}
