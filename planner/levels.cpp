#include "planner/levels.h"

#include "base/random.h"
#include "match/shot.h"
#include "planner/shot_geometry.h"

namespace
{

// The hand's errors draw from the seed mixed with this, so they never repeat the draws the search
// made of the same seed: the search knows how large its errors are, not which ones it will make.
constexpr unsigned ExecutionSalt = 0x9e3779b9u;

} // namespace

const PlannerLevel& plannerLevel(int level)
{
    int row = level < 1 ? 0 : level > PlannerLevelCount ? PlannerLevelCount - 1 : level - 1;
    return PlannerLevels[row];
}

PlanSettings levelSettings(int level, unsigned seed)
{
    const PlannerLevel& row = plannerLevel(level);
    PlanSettings settings;
    settings.noise = row.noise;
    settings.samples = row.samples;
    settings.finalSamples = row.finalSamples;
    settings.seed = seed;
    return settings;
}

// The plan as the hand plays it: the core's shot noise on its aim and speed, drawn from the seed, so
// one seed replays the same errors. Without noise it stays as planned, bit for bit.
void addPlanNoise(PlannedShot& plan, double noise, unsigned seed)
{
    if (noise == 0.0 || !plan.valid)
    {
        return;
    }
    ShotNoise hand{noise, seededRandom(seed ^ ExecutionSalt)};
    addAimNoise(plan.aimAngle, plan.speed, hand);
    plan.aimAngle = wrapDegrees(plan.aimAngle);
}
