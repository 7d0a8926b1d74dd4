// The computer player's figures, printed as Markdown tables: games between the levels and against a
// baseline that pots the first legal ball it finds, on seeded racks; on seeded random positions, how
// often level 3 pots where a dense grid of shots finds a pot, with the shots played both at the
// planner's fixed step and through the frame driver's varying steps; and the decision times.
// Usage: self-play [--full] [--self] [--frames] [--games N] [--positions N] [--threads N]; with
// SELF_PLAY_TRACE set it names on standard error every shot that passed the turn or failed a replay.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "base/frame_clock.h"
#include "base/random.h"
#include "game/game.h"
#include "game/simulation.h"
#include "match/match_state.h"
#include "match/referee.h"
#include "match/shot.h"
#include "physics/maths.h"
#include "physics/world.h"
#include "planner/baseline.h"
#include "planner/evaluation.h"
#include "planner/planner.h"

namespace
{

constexpr int MaxShotsPerGame = 300;
constexpr int Baseline = 0; // a player "level" that plays firstOpenPot
constexpr int GridAngles = 720;
constexpr int GridSpeeds = 12;
constexpr double MinFrame = 0.008; // seconds, the frame deltas the varying steps are drawn from
constexpr double MaxFrame = 0.040;

struct Options
{
    int games = 20;      // per pairing
    int positions = 40;  // random positions for the grid comparison
    int threads = 0;     // 0: all cores
    int selfOnly = 0;    // only level 3 against itself, at the fixed step or with --frames through frames
    int frames = 0;      // games played through the frame driver's varying steps
    WorkerPool* pool = nullptr; // the planner's threads, made once for every decision
};

struct Tally
{
    int games = 0;
    int wins[2] = {};     // by seat: seat 0 breaks
    int shots = 0;
    int fouls = 0;
    int legalEights = 0;  // games won by a legal eight
    int breakAndRuns = 0; // the breaker won without the other seat shooting
    int unfinished = 0;
};

std::vector<double> decisionTimes; // milliseconds of every level-3 decision

double elapsedMilliseconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

PlannedShot decide(const Game& game, int level, unsigned seed, WorkerPool* pool)
{
    if (level == Baseline)
    {
        return firstOpenPot(game);
    }
    auto start = std::chrono::steady_clock::now();
    PlannedShot plan = planShot(game, level, seed, pool);
    if (level == PlannerLevelCount)
    {
        decisionTimes.push_back(elapsedMilliseconds(start));
    }
    return plan;
}

// The plan applied as the driver leaves it: the cue ball set down, the aim and power set, the shot
// started.
void startPlannedShot(Game& game, const PlannedShot& plan)
{
    if (plan.hasPlace)
    {
        placeCueBall(game.world, game.shot, plan.placeX, plan.placeY);
        confirmPlacement(game.world, game.match, game.shot);
    }
    game.shot.aimAngle = plan.aimAngle;
    game.shot.shotPower = plan.speed;
    startShot(game.referee, game.world, game.match, game.shot, game.clock.clockNow);
}

// The pacing of a game's shots: the planner's fixed step, or the game's frames, deltas between 8
// and 40 ms each split into whole steps, drawn on from one shot to the next.
ShotPacing gamePacing(int frames, unsigned frameSeed)
{
    ShotPacing pacing;
    if (frames)
    {
        pacing.shortestFrame = MinFrame;
        pacing.longestFrame = MaxFrame;
        pacing.frames = seededRandom(frameSeed);
    }
    return pacing;
}

// One game from a seeded rack; seat 0 breaks. Returns the winning seat, or -1 when unfinished.
int playGame(unsigned rackSeed, const int levels[2], Tally& tally, const Options& options)
{
    Game game;
    ShotPacing pacing = gamePacing(options.frames, rackSeed + 77);
    game.random = seededRandom(rackSeed);
    newGame(game.world, game.match, game.shot, game.random);
    int seatOneShot = 0;
    Verdict verdict;
    for (int shot = 0; shot < MaxShotsPerGame && game.match.gamePhase != PhaseGameOver; shot++)
    {
        int seat = game.match.currentPlayer;
        seatOneShot |= seat == 1;
        PlannedShot plan = decide(game, levels[seat], rackSeed * 1000u + shot, options.pool);
        startPlannedShot(game, plan);
        verdict = runShot(game, pacing, ShotWatch{}).verdict;
        tally.shots++;
        if (getenv("SELF_PLAY_TRACE") && !verdict.keepsTurn)
        {
            fprintf(stderr, "rack %u shot %d seat %d: turn passed, target %d pocket %d value %.1f msg %d\n", rackSeed,
                    shot, seat, plan.targetBall, plan.targetPocket, plan.value, verdict.message);
        }
        // A third foul loses the game rather than counting among the fouls.
        if (verdict.foul && !verdict.lost)
        {
            tally.fouls++;
        }
    }
    tally.games++;
    if (game.match.gamePhase != PhaseGameOver)
    {
        tally.unfinished++;
        return -1;
    }
    int winner = verdict.won ? verdict.shooter : 1 - verdict.shooter;
    tally.wins[winner]++;
    if (verdict.won)
    {
        tally.legalEights++;
        tally.breakAndRuns += winner == 0 && !seatOneShot;
    }
    return winner;
}

const char* levelName(int level)
{
    static const char* const names[] = {"baseline", "level 1", "level 2", "level 3"};
    return names[level];
}

void printPairings(const Options& options)
{
    struct Pairing
    {
        int first, second;
        int frames; // 1: the shots run through the frame driver's varying steps
    };
    const Pairing pairings[] = {{3, 3, 0}, {3, 2, 0}, {3, 1, 0}, {1, 3, 0}, {2, 2, 0}, {2, 1, 0},
                                {1, 1, 0}, {3, Baseline, 0}, {Baseline, 3, 0}, {3, 3, 1}, {3, 1, 1},
                                {1, 3, 1}, {3, Baseline, 1}, {Baseline, 3, 1}};
    printf("## Games on seeded racks (%d per row; the first player breaks)\n\n", options.games);
    printf("Steps: \"fixed\" runs every shot at the planner's fixed step, exactly as it simulated it; \"frames\" runs "
           "it as the game does, frame deltas of 8-40 ms split into steps.\n\n");
    printf("| first (breaks) | second | steps | first won | second won | unfinished | shots/game | fouls/game | "
           "legal eight | break and run |\n");
    printf("|---|---|---|---|---|---|---|---|---|---|\n");
    for (const Pairing& pairing : pairings)
    {
        if (options.selfOnly && (pairing.first != 3 || pairing.second != 3 || pairing.frames != options.frames))
        {
            continue;
        }
        Options rowOptions = options;
        rowOptions.frames = pairing.frames;
        Tally tally;
        int levels[2] = {pairing.first, pairing.second};
        for (int g = 0; g < options.games; g++)
        {
            playGame(1000u + g, levels, tally, rowOptions);
        }
        double games = tally.games;
        printf("| %s | %s | %s | %d | %d | %d | %.1f | %.2f | %.0f %% | %.0f %% |\n", levelName(pairing.first),
               levelName(pairing.second), pairing.frames ? "frames" : "fixed", tally.wins[0], tally.wins[1],
               tally.unfinished, tally.shots / games, tally.fouls / games, 100.0 * tally.legalEights / games,
               100.0 * tally.breakAndRuns / games);
        fflush(stdout);
    }
    printf("\n");
}

// A random open position: the cue ball and two to eight object balls of both groups (and the eight
// once the shooter's group is gone) spread over the cloth, the groups decided, player 0 to play solids.
Game randomPosition(Random& random)
{
    Game game;
    clearTable(game.world);
    game.match.gamePhase = PhaseAiming;
    game.match.groupBall = 1;
    int own = 1 + drawRandom(random) % 7;
    int other = drawRandom(random) % 8;
    int balls[BallCount];
    int count = 0;
    balls[count++] = 0;
    for (int i = 0; i < own; i++)
    {
        balls[count++] = 1 + i;
    }
    for (int i = 0; i < other; i++)
    {
        balls[count++] = 9 + i;
    }
    balls[count++] = 8;
    for (int k = 0; k < count; k++)
    {
        for (int attempt = 0; attempt < 1000; attempt++)
        {
            double x = (2.0 * drawRandom(random) / RandomMax - 1.0) * (TableHalfLength - 2.0 * BallRadius);
            double y = (2.0 * drawRandom(random) / RandomMax - 1.0) * (TableHalfWidth - 2.0 * BallRadius);
            int free = 1;
            for (int j = 0; j < k; j++)
            {
                const Ball& other = game.world.balls[balls[j]];
                free = free && square(x - other.x) + square(y - other.y) > 4.0 * ContactDistanceSquared;
            }
            // Nothing starts inside a pocket's capture circle.
            for (const Pocket& pocket : Pockets)
            {
                free = free && square(x - pocket.x) + square(y - pocket.y) > square(pocket.radius + BallRadius);
            }
            if (free)
            {
                placeBall(game.world, balls[k], x, y);
                break;
            }
        }
    }
    game.shot.aimOriginX = game.world.balls[0].x;
    game.shot.aimOriginY = game.world.balls[0].y;
    return game;
}

// A pot that keeps the turn without a foul, or the eight that wins.
int potsLegally(const Verdict& verdict)
{
    return verdict.won || (verdict.keepsTurn && !verdict.foul);
}

int playAtFixedStep(const Game& game, const PlannedShot& plan)
{
    Game copy = game;
    startPlannedShot(copy, plan);
    ShotPacing pacing;
    return potsLegally(runShot(copy, pacing, ShotWatch{}).verdict);
}

// 1 when some shot of the grid pots legally; the grid stops at the first.
int gridFindsPot(const Game& game, int threads)
{
    std::atomic<int> found{0};
    auto search = [&](int first) {
        for (int a = first; a < GridAngles && !found.load(); a += threads)
        {
            for (int s = 0; s < GridSpeeds && !found.load(); s++)
            {
                PlannedShot shot;
                shot.valid = 1;
                shot.aimAngle = -180.0 + 360.0 * a / GridAngles;
                shot.speed = 0.3 * std::pow(MaxShotPower / 0.3, s / (GridSpeeds - 1.0));
                if (playAtFixedStep(game, shot))
                {
                    found = 1;
                }
            }
        }
    };
    std::vector<std::thread> workers;
    for (int t = 1; t < threads; t++)
    {
        workers.emplace_back(search, t);
    }
    search(0);
    for (std::thread& worker : workers)
    {
        worker.join();
    }
    return found.load();
}

void printPositions(const Options& options)
{
    Random random = seededRandom(4242);
    ShotPacing pacing = gamePacing(1, 99);
    int threads = options.threads > 0 ? options.threads : defaultPlannerThreads();
    int gridPots = 0, plannerPots = 0, plannerPotsAnywhere = 0, framePots = 0, frameTrials = 0;
    int fixedOfPlanned = 0;
    constexpr int FrameRepeats = 5;
    for (int p = 0; p < options.positions; p++)
    {
        Game game = randomPosition(random);
        PlannedShot plan = decide(game, PlannerLevelCount, p, options.pool);
        int pots = playAtFixedStep(game, plan);
        plannerPotsAnywhere += pots;
        int grid = pots || gridFindsPot(game, threads);
        gridPots += grid;
        plannerPots += grid && pots;
        if (pots)
        {
            fixedOfPlanned++;
            for (int r = 0; r < FrameRepeats; r++)
            {
                Game copy = game;
                startPlannedShot(copy, plan);
                Verdict verdict = runShot(copy, pacing, ShotWatch{}).verdict;
                int legal = potsLegally(verdict);
                framePots += legal;
                if (!legal && getenv("SELF_PLAY_TRACE"))
                {
                    fprintf(stderr, "position %d: frame replay failed, message %d, pocketed %#x, target %d/%d speed %.2f\n",
                            p, verdict.message, verdict.droppedMask, plan.targetBall, plan.targetPocket,
                            plan.speed);
                }
                frameTrials++;
            }
        }
    }
    printf("## Seeded random positions (%d)\n\n", options.positions);
    printf("| figure | value |\n|---|---|\n");
    printf("| positions where the grid (%d angles x %d speeds) finds a legal pot (or level 3's own shot pots) | %d |\n",
           GridAngles, GridSpeeds, gridPots);
    printf("| of these, level 3 pots legally | %d (%.1f %%) |\n", plannerPots,
           gridPots ? 100.0 * plannerPots / gridPots : 0.0);
    printf("| planned pots replayed through the frame driver (8-40 ms frames), still legal | %d of %d (%.1f %%) |\n",
           framePots, frameTrials, frameTrials ? 100.0 * framePots / frameTrials : 0.0);
    printf("\n");
}

void printDecisionTimes(int threads)
{
    std::vector<double> times = decisionTimes;
    if (times.empty())
    {
        return;
    }
    std::sort(times.begin(), times.end());
    double median = times[times.size() / 2];
    double p95 = times[std::min(times.size() - 1, (size_t)(0.95 * times.size()))];
    printf("## Level 3 decision time (%zu decisions, %d threads)\n\n", times.size(), threads);
    printf("| median | 95th percentile | maximum |\n|---|---|---|\n");
    printf("| %.0f ms | %.0f ms | %.0f ms |\n\n", median, p95, times.back());
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; i++)
    {
        if (!strcmp(argv[i], "--full"))
        {
            options.games = 100;
            options.positions = 200;
        }
        else if (!strcmp(argv[i], "--games") && i + 1 < argc)
        {
            options.games = atoi(argv[++i]);
        }
        else if (!strcmp(argv[i], "--positions") && i + 1 < argc)
        {
            options.positions = atoi(argv[++i]);
        }
        else if (!strcmp(argv[i], "--frames"))
        {
            options.frames = 1;
        }
        else if (!strcmp(argv[i], "--self"))
        {
            options.selfOnly = 1;
        }
        else if (!strcmp(argv[i], "--threads") && i + 1 < argc)
        {
            options.threads = atoi(argv[++i]);
        }
        else
        {
            fprintf(stderr, "usage: %s [--full] [--self] [--frames] [--games N] [--positions N] [--threads N]\n", argv[0]);
            return 2;
        }
    }
    if (options.threads <= 0)
    {
        options.threads = defaultPlannerThreads();
    }
    WorkerPool pool;
    startWorkerPool(pool, options.threads, 0);
    options.pool = &pool;
    printPositions(options);
    printPairings(options);
    printDecisionTimes(options.threads);
    return 0;
}
