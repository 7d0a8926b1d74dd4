#include "planner/evaluation.h"

#include "base/frame_clock.h"
#include "base/random.h"
#include "game/simulation.h"
#include "match/match_state.h"
#include "match/referee.h"
#include "match/shot.h"
#include "planner/shot_geometry.h"

namespace
{

// The shot played on a copy of the game, the cue ball set down first when in hand. With a frame
// seed the shot runs as the game's frames run it, in steps whose lengths follow frame times drawn
// between FrameMin and FrameMax; without one, at the fixed default step.
double playCandidate(const Game& game, const Candidate& candidate, unsigned frameSeed)
{
    Game copy = game;
    if (candidate.hasPlace)
    {
        placeCueBall(copy.world, copy.shot, candidate.cueX, candidate.cueY);
        if (!confirmPlacement(copy.world, copy.match, copy.shot))
        {
            return UnplayableValue;
        }
    }
    copy.shot.aimAngle = candidate.angle;
    copy.shot.shotPower = candidate.speed;
    startShot(copy.referee, copy.world, copy.match, copy.shot, copy.clock.clockNow);
    ShotPacing pacing;
    if (frameSeed != 0)
    {
        pacing.shortestFrame = FrameMin;
        pacing.longestFrame = FrameMax;
        pacing.frames = seededRandom(frameSeed);
    }
    ShotRun run = runShot(copy, pacing, ShotWatch{});
    return run.end == ShotJudged ? judgeShotOutcome(run.verdict, copy) : FoulValue;
}

// A candidate's worth for exact play: its own run at the fixed step, which is exactly what a game at
// that step plays and tells the position left most precisely, blended with the mean of its
// neighbours run through frames, which tells how often the game's varying steps still make it.
// Under noise the exact run is no more likely than any other, so the worth is the executions' mean.
double blendValue(const Shortlist& list, int c)
{
    double neighbours = list.samples[c] > 0 ? list.sums[c] / list.samples[c] : list.nominals[c];
    return list.nominalWeight * list.nominals[c] + (1.0 - list.nominalWeight) * neighbours;
}

// The seed of one noisy execution, from the decision's seed, the candidate's index and the sample's
// number (a 32-bit finaliser's mixing), so no thread's order changes a draw.
unsigned executionSeed(unsigned seed, int candidate, int sample)
{
    unsigned hash = seed ^ (unsigned)candidate * 0x9e3779b1u ^ (unsigned)sample * 0x85ebca77u;
    hash ^= hash >> 16;
    hash *= 0x7feb352du;
    hash ^= hash >> 15;
    hash *= 0x846ca68bu;
    hash ^= hash >> 16;
    return hash;
}

// The n-th execution of a candidate: with noise the hand's seeded errors, without it a fixed near
// neighbour.
Candidate executeCandidate(const Search& search, int index, int n)
{
    Candidate shot = search.candidates[index];
    if (search.settings.noise != 0.0)
    {
        ShotNoise noise{search.settings.noise, seededRandom(executionSeed(search.settings.seed, index, n))};
        addAimNoise(shot.angle, shot.speed, noise);
        return shot;
    }
    shot.angle += NeighbourAngles[n % NeighbourCount];
    shot.speed *= 1.0 + NeighbourSpeeds[n % NeighbourCount];
    shot.speed = shot.speed < MaxShotPower ? shot.speed : MaxShotPower;
    return shot;
}

// The best `limit` of the list by their mean so far, moved to its front, the rest dropped; a tie
// keeps the lower candidate index.
void keepBest(Shortlist& list, int limit)
{
    for (int k = 0; k < limit && k < list.count; k++)
    {
        int best = k;
        for (int c = k + 1; c < list.count; c++)
        {
            double mean = blendValue(list, c);
            double bestMean = blendValue(list, best);
            if (mean > bestMean || (mean == bestMean && list.chosen[c] < list.chosen[best]))
            {
                best = c;
            }
        }
        int chosenSwap = list.chosen[k];
        double nominalSwap = list.nominals[k];
        double sumSwap = list.sums[k];
        int samplesSwap = list.samples[k];
        list.chosen[k] = list.chosen[best], list.nominals[k] = list.nominals[best];
        list.sums[k] = list.sums[best], list.samples[k] = list.samples[best];
        list.chosen[best] = chosenSwap, list.nominals[best] = nominalSwap;
        list.sums[best] = sumSwap, list.samples[best] = samplesSwap;
    }
    list.count = list.count < limit ? list.count : limit;
}

// Adds `count` executions, numbered from `firstNeighbour` on, of each listed candidate, simulates
// them through frames and adds their values to the listed candidates' sums.
void sampleNeighbours(Search& search, Shortlist& list, int firstNeighbour, int count, WorkerPool* pool)
{
    int start = search.count;
    for (int c = 0; c < list.count; c++)
    {
        for (int n = firstNeighbour; n < firstNeighbour + count; n++)
        {
            addCandidate(search, executeCandidate(search, list.chosen[c], n));
        }
    }
    simulateFrom(search, start, 1, pool);
    if (stopRequested(pool))
    {
        return;
    }
    for (int c = 0; c < list.count; c++)
    {
        for (int n = 0; n < count; n++)
        {
            int index = start + c * count + n;
            if (index < search.count && search.values[index] > UnplayableValue)
            {
                list.sums[c] += search.values[index];
                list.samples[c]++;
            }
        }
    }
}

// The best RobustCount candidates of first .. last - 1 by their own value; a tie keeps the lower index.
void shortlistBest(const Search& search, int first, int last, Shortlist& list)
{
    int taken[MaxCandidates] = {};
    list.count = 0;
    for (int round = 0; round < RobustCount && round < last - first; round++)
    {
        int best = -1;
        for (int i = first; i < last; i++)
        {
            if (!taken[i] && search.values[i] > UnplayableValue && (best < 0 || search.values[i] > search.values[best]))
            {
                best = i;
            }
        }
        if (best < 0)
        {
            return;
        }
        taken[best] = 1;
        list.chosen[list.count] = best;
        list.nominals[list.count] = search.values[best];
        list.sums[list.count] = 0.0;
        list.samples[list.count++] = 0;
    }
}

} // namespace

// The outcome of a shot for the player who played it, from its verdict and the game it left: a
// decided game, a foul, a pot that keeps the turn with the position it leaves, or a clean miss less
// what it leaves the opponent.
double judgeShotOutcome(const Verdict& verdict, const Game& after)
{
    if (verdict.won)
    {
        return WinValue;
    }
    if (verdict.lost)
    {
        return LossValue;
    }
    if (verdict.foul)
    {
        return FoulValue;
    }
    if (verdict.keepsTurn)
    {
        return PotValue + PositionWeight * countEasyPots(after);
    }
    return -PositionWeight * countEasyPots(after);
}

// Simulates candidates first .. count - 1 on the pool; with frames, each through its own seeded
// frame lengths, the seed following from the candidate's index so no thread changes it.
void simulateFrom(Search& search, int first, int frames, WorkerPool* pool)
{
    int items = search.count - first;
    auto simulate = [&search, first, frames](int item) {
        unsigned frameSeed = frames ? (unsigned)(first + item + 1) : 0u;
        search.values[first + item] = playCandidate(*search.game, search.candidates[first + item], frameSeed);
    };
    runItems(pool, items, simulate);
    search.simulations += items > 0 ? items : 0;
}

// The index of the best value in first .. last - 1; a tie keeps the lower index.
int bestIndex(const Search& search, int first, int last)
{
    int best = first;
    for (int i = first + 1; i < last; i++)
    {
        if (search.values[i] > search.values[best])
        {
            best = i;
        }
    }
    return best;
}

// The best few by their own value among first .. last - 1 get neighbours run through frames, and
// the best of them by that mean get many more, so the choice rests on the shots' worth as the game
// plays them rather than on one lucky run. Returns the best by the final mean, or -1 when none is
// playable or the decision was stopped.
int chooseRobust(Search& search, int first, int last, WorkerPool* pool, double& value)
{
    Shortlist list;
    shortlistBest(search, first, last, list);
    if (list.count == 0)
    {
        return -1;
    }
    list.nominalWeight = search.settings.noise != 0.0 ? 0.0 : NominalWeight;
    // Trusting each shot's own run, the shortlist's head is already the choice.
    if (search.settings.noise == 0.0 && search.settings.ownRunOnly)
    {
        value = list.nominals[0];
        return list.chosen[0];
    }
    int samples = search.settings.samples;
    sampleNeighbours(search, list, 0, samples, pool);
    keepBest(list, FinalistCount);
    sampleNeighbours(search, list, samples, search.settings.finalSamples, pool);
    if (stopRequested(pool))
    {
        return -1;
    }
    keepBest(list, 1);
    value = blendValue(list, 0);
    return list.chosen[0];
}
