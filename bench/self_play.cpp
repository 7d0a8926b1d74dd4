// The computer player's figures, printed as Markdown tables: games between the levels and against a
// baseline that pots the first legal ball it finds, on seeded racks, every level playing with its own
// hand's noise or all with one (--noise); on seeded random positions, how often the strongest level
// pots where a dense grid of shots finds a pot, with the shots played both at the planner's fixed
// step and through the frame driver's varying steps; and the decision times by level.
// Usage: self-play [--full] [--games N] [--positions N] [--straight-ins] [--threads N] [--parallel-games]
// [--frames 0|1|-1] [--noise X] [--own-run-blind] [--pair A B]... (a negative level is that level
// planning blind to its noise, for exact play, and with --own-run-blind trusting each shot's own run
// without the near neighbours that exact planning weighs; with --parallel-games a pairing's games run
// one per thread, each decision on its own thread; --straight-ins adds each level's share of
// straight-in pots near a pocket); with SELF_PLAY_TRACE set it names on standard error every shot
// that passed the turn or failed a replay.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <numbers>
#include <string>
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
    int games = 20;      // per pairing, half of them with each player breaking
    int positions = 40;  // random positions for the grid comparison
    int threads = 0;     // 0: all cores
    int frames = -1;     // only the pairings through frames (1), at the fixed step (0), or both (-1)
    double noise = -1.0; // the hand of every player, the planner planning for it; -1: each level its own
    int pairs[16][2] = {};
    int pairCount = 0;   // pairings asked for with --pair; none: the standard list
    WorkerPool* pool = nullptr; // the planner's threads, made once for every decision
    int parallelGames = 0;      // 1: a pairing's games run one per thread, each planning on its own
    int straightIns = 0;        // 1: each level's share of straight-in pots near a pocket
    int ownRunBlind = 0;        // 1: a blind level rates shots by their own run, without neighbours
};

// One player's figures over a pairing's games.
struct PlayerTally
{
    int wins = 0;
    int attempts = 0;       // shots after the break that called a ball and a pocket
    int pots = 0;           // of them, the called ball dropped and the turn kept, or the game won
    int fouls = 0;
    int breaks = 0;         // games the player broke
    int firstVisitWins = 0; // of them, games won at that first visit: the table cleared after the break
};

struct Tally
{
    int games = 0;
    int unfinished = 0;
    PlayerTally players[2]; // by pairing position, not by seat
};

std::vector<double> decisionTimes[PlannerLevelCount + 1]; // milliseconds of every decision, by level
std::mutex decisionTimesLock;                              // the games of a pairing run side by side

double elapsedMilliseconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The shot as the player's hand plays it: a level plans for its noise (or the --noise one) and plays
// with it; the baseline plays exactly unless --noise gives every hand the same noise.
PlannedShot decide(const Game& game, int level, unsigned seed, const Options& options)
{
    if (level == Baseline)
    {
        PlannedShot plan = firstOpenPot(game);
        addPlanNoise(plan, options.noise < 0.0 ? 0.0 : options.noise, seed);
        return plan;
    }
    // A negative level is that level blind to its hand: it plans for exact play and plays with noise.
    int blind = level < 0;
    level = blind ? -level : level;
    PlanSettings settings = levelSettings(level, seed);
    settings.noise = options.noise < 0.0 ? settings.noise : options.noise;
    double hand = settings.noise;
    settings.noise = blind ? 0.0 : settings.noise;
    settings.ownRunOnly = blind && options.ownRunBlind;
    auto start = std::chrono::steady_clock::now();
    PlannedShot plan = planShot(game, settings, options.parallelGames ? nullptr : options.pool);
    double milliseconds = elapsedMilliseconds(start);
    {
        std::lock_guard<std::mutex> hold(decisionTimesLock);
        decisionTimes[level].push_back(milliseconds);
    }
    addPlanNoise(plan, hand, settings.seed);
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

// One game from a seeded rack; seat 0 breaks, and players[seat] says which pairing position sits
// there. The tally counts by pairing position.
void playGame(unsigned rackSeed, const int levels[2], const int players[2], Tally& tally, const Options& options,
              int frames)
{
    Game game;
    ShotPacing pacing = gamePacing(frames, rackSeed + 77);
    game.random = seededRandom(rackSeed);
    newGame(game.world, game.match, game.shot, game.random);
    int visits[2] = {};
    int lastSeat = -1;
    Verdict verdict;
    for (int shot = 0; shot < MaxShotsPerGame && game.match.gamePhase != PhaseGameOver; shot++)
    {
        int seat = game.match.currentPlayer;
        PlayerTally& player = tally.players[players[seat]];
        visits[seat] += seat != lastSeat;
        lastSeat = seat;
        PlannedShot plan = decide(game, levels[seat], rackSeed * 1000u + shot, options);
        startPlannedShot(game, plan);
        verdict = runShot(game, pacing, ShotWatch{}).verdict;
        player.breaks += shot == 0;
        if (shot > 0 && plan.targetBall > 0)
        {
            player.attempts++;
            int dropped = (verdict.droppedMask >> plan.targetBall) & 1;
            player.pots += verdict.won || (dropped && verdict.keepsTurn && !verdict.foul);
        }
        if (getenv("SELF_PLAY_TRACE") && !verdict.keepsTurn)
        {
            fprintf(stderr, "rack %u shot %d seat %d: turn passed, target %d pocket %d value %.1f msg %d\n", rackSeed,
                    shot, seat, plan.targetBall, plan.targetPocket, plan.value, verdict.message);
        }
        // A third foul loses the game rather than counting among the fouls.
        player.fouls += verdict.foul && !verdict.lost;
    }
    tally.games++;
    if (game.match.gamePhase != PhaseGameOver)
    {
        tally.unfinished++;
        return;
    }
    int winner = verdict.won ? verdict.shooter : 1 - verdict.shooter;
    PlayerTally& won = tally.players[players[winner]];
    won.wins++;
    // A clear in one visit after the player's own break: seat 0 breaks.
    won.firstVisitWins += verdict.won && visits[winner] == 1 && winner == 0;
}

void addTally(Tally& sum, const Tally& part)
{
    sum.games += part.games;
    sum.unfinished += part.unfinished;
    for (int p = 0; p < 2; p++)
    {
        PlayerTally& a = sum.players[p];
        const PlayerTally& b = part.players[p];
        a.wins += b.wins;
        a.attempts += b.attempts;
        a.pots += b.pots;
        a.fouls += b.fouls;
        a.breaks += b.breaks;
        a.firstVisitWins += b.firstVisitWins;
    }
}

std::string levelName(int level, int ownRunBlind = 0)
{
    if (level == Baseline)
    {
        return "baseline";
    }
    if (level < 0)
    {
        return std::to_string(-level) + " " + plannerLevel(-level).name +
               (ownRunBlind ? " blind, own run" : " blind");
    }
    return std::to_string(level) + " " + plannerLevel(level).name;
}

// Each pairing plays half its games with either player breaking, on the same racks.
void playPairing(int first, int second, int frames, const Options& options)
{
    int levels[2] = {first, second};
    std::vector<Tally> perGame(options.games);
    auto play = [&](int firstGame, int every) {
        for (int g = firstGame; g < options.games; g += every)
        {
            int swap = g % 2;
            int seated[2] = {levels[swap], levels[1 - swap]};
            int players[2] = {swap, 1 - swap};
            playGame(1000u + g / 2, seated, players, perGame[g], options, frames);
        }
    };
    int threads = options.parallelGames ? options.threads : 1;
    std::vector<std::thread> workers;
    for (int t = 1; t < threads; t++)
    {
        workers.emplace_back(play, t, threads);
    }
    play(0, threads);
    for (std::thread& worker : workers)
    {
        worker.join();
    }
    Tally tally;
    for (const Tally& game : perGame)
    {
        addTally(tally, game);
    }
    double games = tally.games;
    const PlayerTally& a = tally.players[0];
    const PlayerTally& b = tally.players[1];
    char noise[32];
    snprintf(noise, sizeof noise, "%s", options.noise < 0.0 ? "own" : std::to_string(options.noise).substr(0, 4).c_str());
    auto share = [](int part, int whole) { return whole ? 100.0 * part / whole : 0.0; };
    std::string firstName = levelName(first, options.ownRunBlind);
    std::string secondName = levelName(second, options.ownRunBlind);
    printf("| %s | %s | %s | %s | %d | %d : %d (%.0f %%) | %d | %.0f %% : %.0f %% | %.2f : %.2f | %.0f %% : %.0f %% |\n",
           firstName.c_str(), secondName.c_str(), frames ? "frames" : "fixed", noise, tally.games,
           a.wins, b.wins, share(a.wins, a.wins + b.wins), tally.unfinished, share(a.pots, a.attempts),
           share(b.pots, b.attempts), a.fouls / games, b.fouls / games, share(a.firstVisitWins, a.breaks),
           share(b.firstVisitWins, b.breaks));
    fflush(stdout);
}

void printPairings(const Options& options)
{
    struct Pairing
    {
        int first, second;
        int frames; // 1: the shots run through the frame driver's varying steps
    };
    const Pairing standard[] = {{5, 4, 0}, {4, 3, 0}, {3, 2, 0}, {2, 1, 0}, {5, Baseline, 0}, {3, Baseline, 0},
                                {1, Baseline, 0}, {5, 4, 1}, {5, Baseline, 1}};
    printf("## Games on seeded racks (%d per row, each player breaking in half of them)\n\n", options.games);
    printf("Steps: \"fixed\" runs every shot at the planner's fixed step; \"frames\" runs it as the game does, frame "
           "deltas of 8-40 ms split into steps. Noise: \"own\" = each level's hand (the baseline exact), else every "
           "hand's multiplier. A blind level plans for exact play and plays with its noise; \"own run\": it rates "
           "each shot by that one run, without the near neighbours exact planning weighs. Pots per attempt count "
           "the shots after the break that called a ball and a pocket, potted when that ball dropped and the turn "
           "was kept (or the game won); one-visit clears are the games a player broke and won without leaving the "
           "table.\n\n");
    printf("| A | B | steps | noise | games | wins A : B (A's share) | unfinished | pots/attempt A : B | "
           "fouls/game A : B | one-visit clears A : B |\n");
    printf("|---|---|---|---|---|---|---|---|---|---|\n");
    if (options.pairCount > 0)
    {
        for (int p = 0; p < options.pairCount; p++)
        {
            for (int frames = 0; frames < 2; frames++)
            {
                if (options.frames < 0 || options.frames == frames)
                {
                    playPairing(options.pairs[p][0], options.pairs[p][1], frames, options);
                }
            }
        }
    }
    else
    {
        for (const Pairing& pairing : standard)
        {
            if (options.frames < 0 || options.frames == pairing.frames)
            {
                playPairing(pairing.first, pairing.second, pairing.frames, options);
            }
        }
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
        PlannedShot plan = decide(game, StrongestLevel, p, options);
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
    printf("| positions where the grid (%d angles x %d speeds) finds a legal pot (or the strongest level's own shot pots) | %d |\n",
           GridAngles, GridSpeeds, gridPots);
    printf("| of these, the strongest level pots legally | %d (%.1f %%) |\n", plannerPots,
           gridPots ? 100.0 * plannerPots / gridPots : 0.0);
    printf("| planned pots replayed through the frame driver (8-40 ms frames), still legal | %d of %d (%.1f %%) |\n",
           framePots, frameTrials, frameTrials ? 100.0 * framePots / frameTrials : 0.0);
    printf("\n");
}

// A straight-in pot near a pocket: the shooter's only ball 15 to 35 cm from a seeded pocket's mouth,
// on a line into the table, the cue ball 20 to 50 cm behind it within 8 degrees of straight, the
// eight far off at the other end; the shooter plays solids.
Game straightInPosition(Random& random)
{
    auto unit = [&random]() { return (double)drawRandom(random) / RandomMax; };
    Game game;
    clearTable(game.world);
    game.match.gamePhase = PhaseAiming;
    game.match.groupBall = 1;
    const Pocket& pocket = Pockets[drawRandom(random) % PocketCount];
    // Into the table from the pocket: diagonal at a corner, square to the side at a middle pocket,
    // turned by up to 15 degrees either way.
    double inX = pocket.x == 0.0 ? 0.0 : -std::copysign(1.0, pocket.x);
    double inY = -std::copysign(1.0, pocket.y);
    double base = std::atan2(inY, inX);
    double heading = base + std::numbers::pi / 180.0 * (30.0 * unit() - 15.0);
    double ballDistance = CornerPocketRadius + 0.15 + 0.20 * unit();
    double ballX = pocket.x + ballDistance * std::cos(heading);
    double ballY = pocket.y + ballDistance * std::sin(heading);
    double cueHeading = heading + std::numbers::pi / 180.0 * (16.0 * unit() - 8.0);
    double cueDistance = 0.20 + 0.30 * unit();
    placeBall(game.world, 1, ballX, ballY);
    placeBall(game.world, 0, ballX + cueDistance * std::cos(cueHeading), ballY + cueDistance * std::sin(cueHeading));
    placeBall(game.world, 8, ballX > 0.0 ? -1.0 : 1.0, 0.0);
    game.shot.aimOriginX = game.world.balls[0].x;
    game.shot.aimOriginY = game.world.balls[0].y;
    return game;
}

// How often each level pots such a shot with its own hand, through the game's frames.
void printStraightIns(const Options& options)
{
    constexpr int Positions = 200;
    printf("## Straight-in pots near a pocket (%d positions, each level with its own hand, through frames)\n\n",
           Positions);
    printf("| level | potted |\n|---|---|\n");
    for (int level = 1; level <= PlannerLevelCount; level++)
    {
        Random random = seededRandom(777);
        ShotPacing pacing = gamePacing(1, 31);
        int potted = 0;
        for (int p = 0; p < Positions; p++)
        {
            Game game = straightInPosition(random);
            PlannedShot plan = decide(game, level, 5000u + p, options);
            startPlannedShot(game, plan);
            Verdict verdict = runShot(game, pacing, ShotWatch{}).verdict;
            potted += ((verdict.droppedMask >> 1) & 1) && verdict.keepsTurn && !verdict.foul;
        }
        printf("| %s | %d of %d (%.0f %%) |\n", levelName(level).c_str(), potted, Positions, 100.0 * potted / Positions);
        fflush(stdout);
    }
    printf("\n");
}

void printDecisionTimes(int threads)
{
    printf("## Decision times (%d threads)\n\n", threads);
    printf("| level | decisions | median | 95th percentile | maximum |\n|---|---|---|---|---|\n");
    for (int level = 1; level <= PlannerLevelCount; level++)
    {
        std::vector<double> times = decisionTimes[level];
        if (times.empty())
        {
            continue;
        }
        std::sort(times.begin(), times.end());
        double median = times[times.size() / 2];
        double p95 = times[std::min(times.size() - 1, (size_t)(0.95 * times.size()))];
        printf("| %s | %zu | %.0f ms | %.0f ms | %.0f ms |\n", levelName(level).c_str(), times.size(), median, p95,
               times.back());
    }
    printf("\n");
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
        else if (!strcmp(argv[i], "--frames") && i + 1 < argc)
        {
            options.frames = atoi(argv[++i]);
        }
        else if (!strcmp(argv[i], "--noise") && i + 1 < argc)
        {
            options.noise = atof(argv[++i]);
        }
        else if (!strcmp(argv[i], "--pair") && i + 2 < argc && options.pairCount < 16)
        {
            options.pairs[options.pairCount][0] = atoi(argv[++i]);
            options.pairs[options.pairCount++][1] = atoi(argv[++i]);
        }
        else if (!strcmp(argv[i], "--straight-ins"))
        {
            options.straightIns = 1;
        }
        else if (!strcmp(argv[i], "--own-run-blind"))
        {
            options.ownRunBlind = 1;
        }
        else if (!strcmp(argv[i], "--parallel-games"))
        {
            options.parallelGames = 1;
        }
        else if (!strcmp(argv[i], "--threads") && i + 1 < argc)
        {
            options.threads = atoi(argv[++i]);
        }
        else
        {
            fprintf(stderr,
                    "usage: %s [--full] [--games N] [--positions N] [--straight-ins] [--threads N] [--parallel-games] "
                    "[--frames 0|1|-1] "
                    "[--noise X] [--own-run-blind] [--pair A B]...\n  A, B: level 1..%d, its negative for that level "
                    "planning blind to its noise, or 0 for the baseline\n",
                    argv[0], PlannerLevelCount);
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
    if (options.positions > 0)
    {
        printPositions(options);
    }
    if (options.straightIns)
    {
        printStraightIns(options);
    }
    if (options.games > 0)
    {
        printPairings(options);
    }
    printDecisionTimes(options.threads);
    return 0;
}
