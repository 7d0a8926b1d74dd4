#include "planner/planner.h"

#include "match/match_state.h"
#include "planner/aim_refinement.h"
#include "planner/candidates.h"
#include "planner/evaluation.h"

namespace
{

// Pots from where the cue ball lies or, in hand, from the spots chosen for them: their aims refined
// and each simulated once at the fixed step. Returns the number of candidates.
int searchPots(Search& search, const LegalBalls& legal, int hasPlace, WorkerPool* pool)
{
    if (hasPlace)
    {
        addPotsFromSpots(search, legal);
    }
    else
    {
        addPotsFromCueBall(search, legal);
    }
    auto refine = [&search](int job) { refineAim(search.game->world, search.jobs[job]); };
    runItems(pool, search.jobCount, refine);
    for (int j = 0; j < search.jobCount; j++)
    {
        addCandidate(search, search.jobs[j].shot);
    }
    simulateFrom(search, 0, 0, pool);
    return search.count;
}

// The safeties, and the sweep when they and the pots all foul, each simulated once; then the best of
// them by the robust choice. Returns its index or -1.
int searchSafeties(Search& search, const LegalBalls& legal, CueStart start, int potsFoul, WorkerPool* pool,
                   double& value)
{
    int safetyStart = search.count;
    addSafeties(search, legal, start);
    simulateFrom(search, safetyStart, 0, pool);
    if (stopRequested(pool))
    {
        return -1;
    }
    if (search.values[bestIndex(search, safetyStart, search.count)] <= FoulValue && potsFoul)
    {
        int sweepStart = search.count;
        addSweep(search, start);
        simulateFrom(search, sweepStart, 0, pool);
    }
    return chooseRobust(search, safetyStart, search.count, pool, value);
}

} // namespace

PlannedShot planShot(const Game& game, const PlanSettings& settings, WorkerPool* pool)
{
    PlannedShot plan;
    int phase = game.match.gamePhase;
    if (phase != PhaseAiming && phase != PhasePlacing)
    {
        return plan;
    }
    // One record of fixed arrays on the planning thread's stack, so no candidate allocates.
    static_assert(sizeof(Search) < 200000, "the search record fits on a thread's stack");
    Search search;
    search.game = &game;
    search.settings = settings;
    search.jobCount = 0;
    search.count = 0;
    search.simulations = 0;
    LegalBalls legal = listLegalBalls(game);
    CueStart start = {phase == PhasePlacing, game.world.balls[0].x, game.world.balls[0].y};
    int potCount = searchPots(search, legal, start.hasPlace, pool);
    double value = 0.0;
    int best = potCount > 0 && !stopRequested(pool) ? chooseRobust(search, 0, potCount, pool, value) : -1;
    if (stopRequested(pool))
    {
        return plan;
    }
    if (best < 0 || value < SafetyThreshold)
    {
        if (start.hasPlace && !findSafetySpot(game, start.x, start.y))
        {
            start.x = HeadSpotX;
            start.y = HeadSpotY;
        }
        double safetyValue = 0.0;
        int potsFoul = best < 0 || value <= FoulValue;
        int safety = searchSafeties(search, legal, start, potsFoul, pool, safetyValue);
        if (stopRequested(pool))
        {
            return plan;
        }
        if (safety >= 0 && (best < 0 || safetyValue > value))
        {
            best = safety;
            value = safetyValue;
        }
    }
    if (best < 0)
    {
        Candidate fallback = {start.hasPlace, start.x, start.y, game.shot.aimAngle, FallbackSpeed, 0, 0};
        return makePlan(fallback, FoulValue, search.simulations);
    }
    return makePlan(search.candidates[best], value, search.simulations);
}
