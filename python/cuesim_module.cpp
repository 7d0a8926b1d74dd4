// The game's core as the Python extension cuesim._core. Each table object holds one game value and
// every operation runs the same compiled core functions on it as the game and cuesim-sim do. An
// operation that can fail works on a copy of the game, which replaces the table's only once it has
// succeeded, so bad input leaves a table as it was. A grid of shots runs on copies of one start, on
// as many threads as asked, without the interpreter's lock. The Python package around this checks
// the input and names what is wrong; here a value is checked again only where it could reach outside
// the game's tables or never finish: a loaded state, a set-up position, a step length.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "game/game.h"
#include "game/input.h"
#include "game/simulation.h"
#include "match/match_state.h"
#include "match/referee.h"
#include "match/shot.h"
#include "physics/world.h"
#include "planner/planner.h"
#include "planner/shot_geometry.h"
#include "render/colors.h"

namespace py = pybind11;

namespace
{

constexpr int TextSize = 128;
// The pickled form: the game packed without padding, field by field in the walk's order. Bumped
// whenever the packed layout or its meaning changes.
constexpr int StateFormat = 3;
// A grid's calling thread wakes this often to let Ctrl-C and the progress callback through.
constexpr auto GridPollInterval = std::chrono::milliseconds(50);
// The largest multiple of the hand's errors a study may ask for: 100 times the deviations is already
// a 12.5-degree spread, no longer an aim.
constexpr double MaxNoiseScale = 100.0;

struct Table
{
    Game game;
};

// The referee's codes by the names the Python side gives them.
struct MessageId
{
    const char* name;
    int code;
};
constexpr MessageId MessageIds[] = {
    {"cue_ball_pocketed", MsgCueBallPocketed}, {"wrong_ball_pocketed", MsgWrongBallPocketed},
    {"eight_too_early", MsgEightTooEarly},     {"won", MsgWon},
    {"no_ball_touched", MsgNoBallTouched},     {"wrong_ball_touched", MsgWrongBallTouched},
    {"three_fouls", MsgThreeFouls},            {"half_not_crossed", MsgHalfNotCrossed},
    {"eight_wrong_pocket", MsgEightWrongPocket},
};
static_assert(std::size(MessageIds) == MessageCount, "a name for every referee text");

[[noreturn]] void refuse(const std::string& reason)
{
    throw py::value_error(reason);
}

// A game from outside the core's own operations must be one the game could reach, as far as its
// fields tell; the reason names the first wrong field.
void requireValid(const Game& game, const char* what)
{
    char reason[ReasonSize];
    if (!validateGame(game, reason, sizeof reason))
    {
        refuse(std::string(what) + ": " + reason);
    }
}

void requirePhase(const Table& table, int phase, const char* what)
{
    if (table.game.match.gamePhase != phase)
    {
        refuse(std::string(what) + " needs another phase of the game");
    }
}

void requireStep(double step)
{
    if (!(step >= ShortestShotStep && step <= MaxStepLength))
    {
        refuse("step " + std::to_string(step) + " s is outside " + std::to_string(ShortestShotStep) + ".." +
               std::to_string(MaxStepLength) + " s");
    }
}

py::array_t<double> ballPairs(const World& world, double Ball::*first, double Ball::*second)
{
    py::array_t<double> array({BallCount, 2});
    double* out = array.mutable_data();
    for (int i = 0; i < BallCount; i++)
    {
        out[2 * i] = world.balls[i].*first;
        out[2 * i + 1] = world.balls[i].*second;
    }
    return array;
}

template <typename T, typename Read> py::array_t<T> ballValues(const World& world, Read value)
{
    py::array_t<T> array(BallCount);
    T* out = array.mutable_data();
    for (int i = 0; i < BallCount; i++)
    {
        out[i] = value(world.balls[i]);
    }
    return array;
}

py::object messageText(const Game& game)
{
    char text[TextSize];
    if (!formatMessage(game.referee, game.match.currentPlayer, text, sizeof text))
    {
        return py::none();
    }
    return py::str(text);
}

// Everything of the match the Python side reports, as plain values.
py::dict matchInfo(const Game& game)
{
    const Match& match = game.match;
    py::dict info;
    info["phase"] = match.gamePhase;
    info["player"] = match.currentPlayer;
    info["group_ball"] = match.groupBall;
    info["fouls"] = py::make_tuple(match.foulCount[0], match.foulCount[1]);
    info["target_pockets"] = py::make_tuple(match.targetPocket[0], match.targetPocket[1]);
    info["must_cross"] = match.mustCross;
    info["rule_flags"] = match.ruleFlags;
    bool shown = hasHadMessage(game.referee) != 0;
    info["message"] = shown ? py::object(py::int_(game.referee.messageId)) : py::object(py::none());
    info["message_text"] = shown ? messageText(game) : py::object(py::none());
    info["aim_angle"] = game.shot.aimAngle;
    info["placement_valid"] = game.shot.placementValid;
    info["clock"] = game.clock.clockNow;
    return info;
}

// first_contact is the ball the referee counts as touched first, as the simulator reports it;
// raw_first_contact the ball the cue ball really touched first.
py::dict shotEvents(const Game& game)
{
    py::dict events;
    events["moving_mask"] = game.world.movingMask;
    events["pocketed_mask"] = game.shot.pocketedMask;
    events["first_contact"] = judgedFirstContact(game.referee, game.shot);
    events["raw_first_contact"] = game.shot.firstContact;
    events["legal_pocket"] = game.referee.legalPocket;
    events["cue_cushion_mask"] = game.shot.cueCushionMask;
    events["cue_cushion_count"] = game.shot.cueCushionCount;
    return events;
}

// The balls the player to move may play now, by the referee's own test.
std::vector<int> legalBalls(const Game& game)
{
    std::vector<int> legal;
    int eightAllowed = mayPlayEight(game.match, game.world);
    for (int i = 1; i < BallCount; i++)
    {
        if (game.world.balls[i].onTable == 1 && isLegalBall(game.match, i, eightAllowed))
        {
            legal.push_back(i);
        }
    }
    return legal;
}

// Where the trajectories go: every sampled step, all sixteen positions and on-table flags.
struct Samples
{
    std::vector<double> times;
    std::vector<double> positions;
    std::vector<unsigned char> onTable;
};

void takeSample(void* context, const Game& game)
{
    Samples& samples = *static_cast<Samples*>(context);
    samples.times.push_back(game.clock.clockNow);
    for (const Ball& ball : game.world.balls)
    {
        samples.positions.push_back(ball.x);
        samples.positions.push_back(ball.y);
        samples.onTable.push_back(ball.onTable == 1 ? 1 : 0);
    }
}

// A shot already started, run as a run without a display runs it: every step the game's whole step
// after the clock.
ShotRun runToVerdict(Game& game, double step, const ShotWatch& watch)
{
    ShotPacing pacing;
    pacing.stepLength = step;
    pacing.wholeGame = 1;
    return runShot(game, pacing, watch);
}

// Strikes the cue ball at the angle and speed from aiming, as the game's key release does.
void startStrike(Game& game, double angle, double speed)
{
    game.shot.aimAngle = angle;
    game.shot.shotPower = speed;
    startShot(game.referee, game.world, game.match, game.shot, game.clock.clockNow);
}

// The generator of one shot's errors, from the study's seed and the shot's index in the whole grid
// (0 for a single shot): a SplitMix64 finaliser spreads neighbouring indices over unrelated seeds, so
// a shot draws the same errors on whatever thread, process or machine runs it and however the grid
// was cut into blocks.
Random shotRandom(unsigned seed, long long index)
{
    std::uint64_t z = ((std::uint64_t)seed << 32) ^ (std::uint64_t)index;
    z += 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return seededRandom((unsigned)(z ^ (z >> 32)));
}

// Strikes as startStrike does after the hand's errors went onto the angle and speed; without noise
// nothing is drawn, so the shot is startStrike's to the bit.
void startNoisyStrike(Game& game, double angle, double speed, double scale, unsigned seed, long long index)
{
    game.shot.aimAngle = angle;
    game.shot.shotPower = speed;
    ShotNoise noise;
    noise.scale = scale;
    if (scale != 0.0)
    {
        noise.random = shotRandom(seed, index);
    }
    addShotNoise(game.shot, noise);
    startShot(game.referee, game.world, game.match, game.shot, game.clock.clockNow);
}

void requireNoise(double scale)
{
    if (!(scale >= 0.0 && scale <= MaxNoiseScale))
    {
        refuse("noise " + std::to_string(scale) + " is outside 0.." + std::to_string(MaxNoiseScale));
    }
}

// The winner of a decided game, -1 while it goes on.
int winnerOf(const Verdict& verdict)
{
    return verdict.won ? verdict.shooter : verdict.lost ? 1 - verdict.shooter : -1;
}

py::dict shotRecord(const Game& game, const ShotRun& run, int every, const Samples& samples)
{
    const Verdict& verdict = run.verdict;
    bool raised = verdict.message != NoMessage;
    py::dict result;
    result["steps"] = run.steps;
    result["shooter"] = verdict.shooter;
    result["message"] = raised ? py::object(py::int_(verdict.message)) : py::object(py::none());
    result["message_text"] = raised ? messageText(game) : py::object(py::none());
    py::list dropped;
    py::list through;
    for (int i = 0; i < BallCount; i++)
    {
        if (verdict.droppedMask & (1 << i))
        {
            dropped.append(py::make_tuple(i, verdict.dropPockets[i]));
            through.append(py::make_tuple(i, verdict.dropMouths[i]));
        }
    }
    result["dropped"] = dropped;
    result["dropped_through"] = through;
    result["potted_legal"] = verdict.pottedLegal == 1;
    result["foul"] = verdict.foul == 1;
    result["keeps_turn"] = verdict.keepsTurn == 1;
    result["won"] = verdict.won == 1;
    result["lost"] = verdict.lost == 1;
    result["next_player"] = verdict.nextPlayer;
    result["winner"] = winnerOf(verdict);
    result["events"] = shotEvents(game);
    result["match"] = matchInfo(game);
    if (every > 0)
    {
        py::ssize_t count = (py::ssize_t)samples.times.size();
        py::array_t<double> times(count);
        std::memcpy(times.mutable_data(), samples.times.data(), count * sizeof(double));
        py::array_t<double> positions({count, (py::ssize_t)BallCount, (py::ssize_t)2});
        std::memcpy(positions.mutable_data(), samples.positions.data(),
                    samples.positions.size() * sizeof(double));
        py::array_t<bool> onTable({count, (py::ssize_t)BallCount});
        bool* flags = onTable.mutable_data();
        for (size_t k = 0; k < samples.onTable.size(); k++)
        {
            flags[k] = samples.onTable[k] != 0;
        }
        result["times"] = times;
        result["positions"] = positions;
        result["on_table"] = onTable;
    }
    return result;
}

// The rolling shot on a copy of the table's game, without the interpreter's lock; the copy becomes
// the table's game only once the referee has judged the shot.
py::dict runTableShot(Table& table, double step, int every)
{
    requireStep(step);
    requirePhase(table, PhaseRolling, "run");
    Game work = table.game;
    Samples samples;
    ShotWatch watch;
    if (every > 0)
    {
        watch.sample = takeSample;
        watch.context = &samples;
        watch.every = every;
    }
    ShotRun run;
    {
        py::gil_scoped_release release;
        run = runToVerdict(work, step, watch);
    }
    if (run.end != ShotJudged)
    {
        refuse("the balls still move after " + std::to_string(ShotTimeLimit) + " simulated seconds");
    }
    table.game = work;
    return shotRecord(work, run, every, samples);
}

// The output arrays of a grid, (angles, speeds) and per ball (angles, speeds, 16) or (…, 16, 2); the
// pointers stay valid while the arrays live, so worker threads write them without the lock.
struct GridArrays
{
    py::array_t<int> steps, pocketed, judgedFirst, rawFirst, cushions, message, player, phase, winner;
    py::array_t<bool> pottedLegal, foul, keepsTurn, won, lost;
    py::array_t<double> cueX, cueY, positions;
    py::array_t<signed char> dropPockets, dropMouths;

    GridArrays(py::ssize_t angles, py::ssize_t speeds)
        : steps({angles, speeds}), pocketed({angles, speeds}), judgedFirst({angles, speeds}),
          rawFirst({angles, speeds}), cushions({angles, speeds}), message({angles, speeds}),
          player({angles, speeds}), phase({angles, speeds}), winner({angles, speeds}),
          pottedLegal({angles, speeds}), foul({angles, speeds}), keepsTurn({angles, speeds}), won({angles, speeds}),
          lost({angles, speeds}), cueX({angles, speeds}), cueY({angles, speeds}),
          positions({angles, speeds, (py::ssize_t)BallCount, (py::ssize_t)2}),
          dropPockets({angles, speeds, (py::ssize_t)BallCount}),
          dropMouths({angles, speeds, (py::ssize_t)BallCount})
    {
    }

    py::dict asDict() const
    {
        py::dict result;
        result["steps"] = steps;
        result["pocketed_mask"] = pocketed;
        result["first_contact"] = judgedFirst;
        result["raw_first_contact"] = rawFirst;
        result["cushions"] = cushions;
        result["message"] = message;
        result["next_player"] = player;
        result["phase"] = phase;
        result["winner"] = winner;
        result["potted_legal"] = pottedLegal;
        result["foul"] = foul;
        result["keeps_turn"] = keepsTurn;
        result["won"] = won;
        result["lost"] = lost;
        result["cue_x"] = cueX;
        result["cue_y"] = cueY;
        result["positions"] = positions;
        result["drop_pockets"] = dropPockets;
        result["drop_mouths"] = dropMouths;
        return result;
    }
};

// Raw pointers into GridArrays, taken while the lock is held.
struct GridOutput
{
    int *steps, *pocketed, *judgedFirst, *rawFirst, *cushions, *message, *player, *phase, *winner;
    bool *pottedLegal, *foul, *keepsTurn, *won, *lost;
    double *cueX, *cueY, *positions;
    signed char *dropPockets, *dropMouths;
};

GridOutput gridOutput(GridArrays& arrays)
{
    return {arrays.steps.mutable_data(),       arrays.pocketed.mutable_data(),
            arrays.judgedFirst.mutable_data(), arrays.rawFirst.mutable_data(),
            arrays.cushions.mutable_data(),    arrays.message.mutable_data(),
            arrays.player.mutable_data(),      arrays.phase.mutable_data(),
            arrays.winner.mutable_data(),      arrays.pottedLegal.mutable_data(),
            arrays.foul.mutable_data(),        arrays.keepsTurn.mutable_data(),
            arrays.won.mutable_data(),         arrays.lost.mutable_data(),
            arrays.cueX.mutable_data(),        arrays.cueY.mutable_data(),
            arrays.positions.mutable_data(),   arrays.dropPockets.mutable_data(),
            arrays.dropMouths.mutable_data()};
}

// The process's worker threads, made by its first plan or grid on threads and kept for every later
// one: plans use one thread a core, a grid as many as it asks for, up to the most a batch may use. A
// plan or grid that finds them busy with another Python thread's works alone, with the same result.
// A child forked after they were made has none of its parent's threads, so it makes its own and
// leaves the copied record untouched; the threads end with the process.
std::mutex poolMutex;
WorkerPool* processPool = nullptr;
pid_t poolProcess = 0;

WorkerPool* sharedPool()
{
    std::lock_guard<std::mutex> lock(poolMutex);
    if (processPool == nullptr || poolProcess != getpid())
    {
        processPool = new WorkerPool;
        startWorkerPool(*processPool, PlannerMaxThreads, 0);
        processPool->batchThreads = defaultPlannerThreads();
        poolProcess = getpid();
    }
    return processPool;
}

// One grid shared out among the pool's threads in blocks of cells; each cell is a copy of the start,
// so a cell's result does not depend on the thread that ran it or on the order. The calling thread
// works blocks too, and between two of them takes the interpreter's lock every GridPollInterval to
// let a pending Ctrl-C or an exception of the progress callback through; either raises stop, after
// which the remaining blocks return at once.
struct GridJob
{
    const Game* start;
    const double* angles;
    const double* speeds;
    long long speedCount;
    long long cells;
    double step;
    GridOutput out;
    py::object progress;
    std::thread::id caller;
    std::chrono::steady_clock::time_point lastPoll;
    int failed = 0;                     // 1 once Ctrl-C or the progress callback raised; the caller's
    std::atomic<long long> done{0};
    std::atomic<int> stop{0};
    std::atomic<long long> endless{-1}; // a cell whose shot outlasted ShotTimeLimit, -1 for none
    // A paired grid plays angle i with speed i only (its arrays are (n, 1)). The hand's errors, when
    // noise is above zero, draw from the seed and each cell's index in the whole grid, of which this
    // job is the block from firstRow and firstColumn in a grid of `columns` speeds.
    bool paired = false;
    double noise = 0.0;
    unsigned seed = 0;
    long long firstRow = 0;
    long long firstColumn = 0;
    long long columns = 0;
};

constexpr long long GridBlockCells = 16; // cells a pool item runs: a few milliseconds of shots

void writeCell(GridJob& job, long long cell, const Game& game, const Verdict& verdict, long long steps)
{
    GridOutput& out = job.out;
    out.steps[cell] = (int)steps;
    out.pocketed[cell] = verdict.droppedMask;
    out.judgedFirst[cell] = verdict.firstContact;
    out.rawFirst[cell] = verdict.rawFirstContact;
    out.cushions[cell] = verdict.cushionCount;
    out.message[cell] = verdict.message;
    out.player[cell] = verdict.nextPlayer;
    out.phase[cell] = game.match.gamePhase;
    out.winner[cell] = winnerOf(verdict);
    out.pottedLegal[cell] = verdict.pottedLegal == 1;
    out.foul[cell] = verdict.foul == 1;
    out.keepsTurn[cell] = verdict.keepsTurn == 1;
    out.won[cell] = verdict.won == 1;
    out.lost[cell] = verdict.lost == 1;
    out.cueX[cell] = game.world.balls[0].x;
    out.cueY[cell] = game.world.balls[0].y;
    for (int i = 0; i < BallCount; i++)
    {
        out.positions[(cell * BallCount + i) * 2] = game.world.balls[i].x;
        out.positions[(cell * BallCount + i) * 2 + 1] = game.world.balls[i].y;
        out.dropPockets[cell * BallCount + i] = (signed char)verdict.dropPockets[i];
        out.dropMouths[cell * BallCount + i] = (signed char)verdict.dropMouths[i];
    }
}

double cellAngle(const GridJob& job, long long cell)
{
    return job.angles[cell / job.speedCount];
}

double cellSpeed(const GridJob& job, long long cell)
{
    return job.speeds[job.paired ? cell : cell % job.speedCount];
}

long long globalCell(const GridJob& job, long long cell)
{
    long long row = job.firstRow + cell / job.speedCount;
    return job.paired ? row : row * job.columns + job.firstColumn + cell % job.speedCount;
}

// On the calling thread only, and at most every GridPollInterval.
void pollPython(GridJob& job)
{
    auto now = std::chrono::steady_clock::now();
    if (std::this_thread::get_id() != job.caller || now - job.lastPoll < GridPollInterval)
    {
        return;
    }
    job.lastPoll = now;
    py::gil_scoped_acquire acquire;
    job.failed = PyErr_CheckSignals() != 0;
    if (!job.failed && !job.progress.is_none())
    {
        PyObject* answer = PyObject_CallFunction(job.progress.ptr(), "L", job.done.load());
        job.failed = answer == nullptr;
        Py_XDECREF(answer);
    }
    if (job.failed)
    {
        job.stop.store(1, std::memory_order_relaxed);
    }
}

void runBlock(void* context, int block)
{
    GridJob& job = *static_cast<GridJob*>(context);
    long long first = block * GridBlockCells;
    long long last = std::min(first + GridBlockCells, job.cells);
    for (long long cell = first; cell < last && !job.stop.load(std::memory_order_relaxed); cell++)
    {
        pollPython(job);
        Game game = *job.start;
        startNoisyStrike(game, cellAngle(job, cell), cellSpeed(job, cell), job.noise, job.seed, globalCell(job, cell));
        ShotWatch watch;
        watch.stop = &job.stop;
        ShotRun run = runToVerdict(game, job.step, watch);
        if (run.end == ShotEndless)
        {
            job.endless.store(cell, std::memory_order_relaxed);
            job.stop.store(1, std::memory_order_relaxed);
        }
        if (run.end != ShotJudged)
        {
            return;
        }
        writeCell(job, cell, game, run.verdict, run.steps);
        job.done.fetch_add(1, std::memory_order_relaxed);
    }
}

// Every shot of the grid from the table's game, which stays as it was. The calling thread waits
// without the lock and takes it back every GridPollInterval to let a pending Ctrl-C or an exception
// of the progress callback through; either stops the workers at their next check, and the error
// goes up once they have all finished.
py::dict runGrid(Table& table, py::array_t<double, py::array::c_style | py::array::forcecast> angles,
                 py::array_t<double, py::array::c_style | py::array::forcecast> speeds, double step,
                 int threads, py::object progress, double noise, unsigned seed, long long firstRow,
                 long long firstColumn, long long columns, bool paired)
{
    requireStep(step);
    requireNoise(noise);
    if (threads < 1)
    {
        refuse("threads must be at least 1");
    }
    if (paired && angles.size() != speeds.size())
    {
        refuse("a paired grid needs as many speeds as angles");
    }
    if (firstRow < 0 || firstColumn < 0)
    {
        refuse("a block's first row and column must not be negative");
    }
    requirePhase(table, PhaseAiming, "a grid");
    GridArrays arrays(angles.size(), paired ? 1 : speeds.size());
    Game start = table.game;
    GridJob job;
    job.start = &start;
    job.angles = angles.data();
    job.speeds = speeds.data();
    job.speedCount = paired ? 1 : speeds.size();
    job.cells = paired ? (long long)angles.size() : (long long)angles.size() * speeds.size();
    job.paired = paired;
    job.noise = noise;
    job.seed = seed;
    job.firstRow = firstRow;
    job.firstColumn = firstColumn;
    job.columns = columns >= 0 ? columns : job.speedCount;
    job.step = step;
    job.out = gridOutput(arrays);
    if (job.cells == 0)
    {
        return arrays.asDict();
    }
    job.progress = progress;
    job.caller = std::this_thread::get_id();
    job.lastPoll = std::chrono::steady_clock::now();
    PoolBatch batch;
    batch.run = runBlock;
    batch.context = &job;
    batch.itemCount = (int)((job.cells + GridBlockCells - 1) / GridBlockCells);
    batch.threadLimit = std::min(threads, PlannerMaxThreads);
    {
        py::gil_scoped_release release;
        runBatch(threads > 1 ? sharedPool() : nullptr, batch);
    }
    if (job.failed)
    {
        throw py::error_already_set();
    }
    long long endless = job.endless.load();
    if (endless >= 0)
    {
        refuse("the shot at angle " + std::to_string(cellAngle(job, endless)) + " and speed " +
               std::to_string(cellSpeed(job, endless)) + " still rolls after " +
               std::to_string(ShotTimeLimit) + " simulated seconds");
    }
    if (!progress.is_none())
    {
        progress(job.done.load());
    }
    return arrays.asDict();
}

// A new game with a seeded rack: the generator the rack draws from is the game's own, so a copy of
// the table carries on with the same sequence.
Game rackedGame(unsigned seed, int flags)
{
    Game game;
    game.match.ruleFlags = flags;
    game.random = seededRandom(seed);
    startNewGame(game);
    requireValid(game, "rules");
    return game;
}

// The sense of a set-up position beyond its fields: the balls and the standing of the match must be
// ones the rules can reach.
void requireSensiblePosition(const Game& game, int inHand)
{
    const Match& match = game.match;
    const World& world = game.world;
    int objectBalls = 0;
    for (int i = 1; i < BallCount; i++)
    {
        objectBalls += world.balls[i].onTable;
    }
    if (objectBalls == 0)
    {
        refuse("balls: no object ball on the table; the game would already be over");
    }
    char reason[ReasonSize];
    if (!checkEightPresent(match, world, reason, sizeof reason))
    {
        refuse(std::string("balls: ") + reason);
    }
    if (!inHand && world.balls[0].onTable == 0)
    {
        refuse("balls: the cue ball 0 is missing and the player does not have it in hand");
    }
    if (inHand && !(match.ruleFlags & RuleLageverbesserung))
    {
        refuse("in_hand: the cue ball in hand needs the ball_in_hand rule");
    }
    if (!checkFoulCounts(match, reason, sizeof reason))
    {
        refuse(std::string("fouls: ") + reason);
    }
    if (!checkLegalBallLeft(match, world, reason, sizeof reason))
    {
        refuse(std::string("balls: ") + reason + "; the game would already be over");
    }
    if (!inHand && match.mustCross != 0 && world.balls[0].x < HeadSpotX)
    {
        refuse("must_cross: only a cue ball placed in hand, between the head line and the head cushion, "
               "must still cross the centre line");
    }
}

// A cleared table with the given balls and standing. The turn starts as a turn of the game does:
// aiming at the nearest legal ball, or with the cue ball in hand, where given or on the head spot.
Game setUpGame(int flags, int player, int groupBall, std::array<int, 2> fouls, std::array<int, 2> targets,
               int mustCross, int inHand, const std::vector<std::tuple<int, double, double>>& placed)
{
    Game game;
    Match& match = game.match;
    match.ruleFlags = flags;
    match.currentPlayer = player;
    match.groupBall = groupBall;
    match.foulCount[0] = fouls[0];
    match.foulCount[1] = fouls[1];
    match.targetPocket[0] = targets[0];
    match.targetPocket[1] = targets[1];
    match.mustCross = mustCross >= 0 ? mustCross : 0;
    clearTable(game.world);
    int cueGiven = 0;
    for (const auto& [number, x, y] : placed)
    {
        if (number < 0 || number >= BallCount)
        {
            refuse("balls: no ball " + std::to_string(number));
        }
        placeBall(game.world, number, x, y);
        cueGiven |= number == 0;
    }
    char reason[ReasonSize];
    if (!checkSetUp(game.world, reason, sizeof reason))
    {
        refuse(reason);
    }
    requireValid(game, "position");
    requireSensiblePosition(game, inHand);
    if (inHand)
    {
        double x = game.world.balls[0].x;
        double y = game.world.balls[0].y;
        respotCueBall(game.world, match, game.shot);
        if (cueGiven)
        {
            placeCueBall(game.world, game.shot, x, y);
        }
        // Re-spotting arms the centre-line rule as its option says, unless the position says otherwise.
        if (mustCross >= 0)
        {
            match.mustCross = mustCross;
        }
    }
    else
    {
        startAiming(game.world, match, game.shot);
    }
    requireValid(game, "position");
    return game;
}

// The computer's shot for the table's game, planned on every core without the interpreter's lock.
// It plans on a copy, as another Python thread may change the table meanwhile; the plan does not
// depend on the number of threads.
// A negative noise plans for the level's own hand.
py::dict planTable(const Table& table, int level, unsigned seed, double noise)
{
    int phase = table.game.match.gamePhase;
    if (phase != PhaseAiming && phase != PhasePlacing)
    {
        refuse("plan needs another phase of the game");
    }
    if (level < 1 || level > PlannerLevelCount)
    {
        refuse("level " + std::to_string(level) + " is out of range 1.." + std::to_string(PlannerLevelCount));
    }
    PlanSettings settings = levelSettings(level, seed);
    settings.noise = noise < 0.0 ? settings.noise : noise;
    Game work = table.game;
    PlannedShot plan;
    {
        py::gil_scoped_release release;
        plan = planShot(work, settings, sharedPool());
    }
    py::dict result;
    result["place"] =
        plan.hasPlace ? py::object(py::make_tuple(plan.placeX, plan.placeY)) : py::object(py::none());
    result["angle"] = plan.aimAngle;
    result["speed"] = plan.speed;
    result["target_ball"] = plan.targetBall;
    result["target_pocket"] = plan.targetPocket;
    result["value"] = plan.value;
    result["simulations"] = plan.simulations;
    result["noise"] = settings.noise;
    return result;
}

// The planner's ghost-ball aim at a straight pot of the ball into the pocket from where the cue ball
// lies, or None where the planner would not play it: the mouth does not take the ball from its side,
// the ghost is off the cloth, the cut is thinner than MaxCutDegrees, or a ball blocks either path.
py::object ghostAim(const Table& table, int ball, int pocket)
{
    if (ball < 1 || ball >= BallCount || pocket < 1 || pocket > PocketCount)
    {
        refuse("aim_at needs an object ball 1..15 and a pocket 1..6");
    }
    const World& world = table.game.world;
    if (world.balls[0].onTable != 1 || world.balls[ball].onTable != 1)
    {
        refuse("aim_at needs the cue ball and the ball on the table");
    }
    TablePoint cue = {world.balls[0].x, world.balls[0].y};
    Ghost ghost;
    if (!findGhost(world, cue, ball, pocket, ghost))
    {
        return py::none();
    }
    return py::float_(aimTowards(cue, TablePoint{ghost.x, ghost.y}));
}

// A pickled state: exactly the packed size, and a value the game can reach.
void loadState(Table& table, const py::bytes& data)
{
    std::string bytes = data;
    if ((int)bytes.size() != packedGameSize())
    {
        refuse("the saved table has " + std::to_string(bytes.size()) + " bytes, not " +
               std::to_string(packedGameSize()));
    }
    Game loaded;
    unpackGame(loaded, reinterpret_cast<const unsigned char*>(bytes.data()));
    requireValid(loaded, "the saved table");
    table.game = loaded;
}

} // namespace

PYBIND11_MODULE(_core, module)
{
    module.doc() = "The cuesim game's compiled core; use the cuesim package, not this module.";

    py::class_<Table>(module, "Core")
        .def(py::init<>())
        .def(py::init<const Table&>())
        .def("new_game", [](Table& t, unsigned seed, int flags) { t.game = rackedGame(seed, flags); })
        .def(
            "set_up",
            [](Table& t, int flags, int player, int groupBall, std::array<int, 2> fouls,
               std::array<int, 2> targets, int mustCross, bool inHand,
               const std::vector<std::tuple<int, double, double>>& placed)
            { t.game = setUpGame(flags, player, groupBall, fouls, targets, mustCross, inHand, placed); },
            py::arg("flags"), py::arg("player"), py::arg("group_ball"), py::arg("fouls"), py::arg("targets"),
            py::arg("must_cross"), py::arg("in_hand"), py::arg("balls"))
        .def("positions", [](Table& t) { return ballPairs(t.game.world, &Ball::x, &Ball::y); })
        .def("velocities", [](Table& t) { return ballPairs(t.game.world, &Ball::vx, &Ball::vy); })
        .def("on_table", [](Table& t)
             { return ballValues<bool>(t.game.world, [](const Ball& b) { return b.onTable == 1; }); })
        .def("falling", [](Table& t)
             { return ballValues<bool>(t.game.world, [](const Ball& b) { return b.falling == 1; }); })
        .def("pockets",
             [](Table& t) { return ballValues<int>(t.game.world, [](const Ball& b) { return b.pocket; }); })
        .def("fall_progress", [](Table& t)
             { return ballValues<double>(t.game.world, [](const Ball& b) { return b.fallProgress; }); })
        .def("fall_speeds", [](Table& t)
             { return ballValues<double>(t.game.world, [](const Ball& b) { return b.fallSpeed; }); })
        .def("orientations",
             [](Table& t)
             {
                 py::array_t<double> array({BallCount, 16});
                 for (int i = 0; i < BallCount; i++)
                 {
                     std::memcpy(array.mutable_data(i), t.game.world.balls[i].orientation,
                                 sizeof t.game.world.balls[i].orientation);
                 }
                 return array;
             })
        .def("match", [](Table& t) { return matchInfo(t.game); })
        .def("events", [](Table& t) { return shotEvents(t.game); })
        .def("legal_balls", [](Table& t) { return legalBalls(t.game); })
        .def("set_rule_flags",
             [](Table& t, int flags)
             {
                 if ((flags & ~RuleWordBits) != 0)
                 {
                     refuse("rule flags " + std::to_string(flags) + " reach beyond the rule word");
                 }
                 t.game.match.ruleFlags = flags;
             })
        .def("aim",
             [](Table& t, double angle)
             {
                 requirePhase(t, PhaseAiming, "aim");
                 if (!std::isfinite(angle))
                 {
                     refuse("the angle must be finite");
                 }
                 t.game.shot.aimAngle = angle;
             })
        .def("shoot",
             [](Table& t, double speed)
             {
                 requirePhase(t, PhaseAiming, "shoot");
                 if (!(speed >= 0.0 && speed <= MaxShotPower))
                 {
                     refuse("the speed must lie within 0.." + std::to_string(MaxShotPower) + " m/s");
                 }
                 startStrike(t.game, t.game.shot.aimAngle, speed);
             })
        .def("run", &runTableShot, py::arg("step"), py::arg("every"))
        .def("place",
             [](Table& t, double x, double y)
             {
                 Game work = t.game;
                 placeCueBall(work.world, work.shot, x, y);
                 py::tuple spot = py::make_tuple(work.world.balls[0].x, work.world.balls[0].y);
                 if (!confirmPlacement(work.world, work.match, work.shot))
                 {
                     return py::make_tuple(false, spot);
                 }
                 t.game = work;
                 return py::make_tuple(true, spot);
             })
        .def("plan", &planTable, py::arg("level"), py::arg("seed"), py::arg("noise"))
        .def("grid", &runGrid, py::arg("angles"), py::arg("speeds"), py::arg("step"), py::arg("threads") = 1,
             py::arg("progress") = py::none(), py::arg("noise") = 0.0, py::arg("seed") = 0u,
             py::arg("first_row") = 0, py::arg("first_column") = 0, py::arg("columns") = -1,
             py::arg("paired") = false)
        .def("shoot_noisy",
             [](Table& t, double speed, double noise, unsigned seed)
             {
                 requirePhase(t, PhaseAiming, "shoot");
                 requireNoise(noise);
                 if (!(speed >= 0.0 && speed <= MaxShotPower))
                 {
                     refuse("the speed must lie within 0.." + std::to_string(MaxShotPower) + " m/s");
                 }
                 startNoisyStrike(t.game, t.game.shot.aimAngle, speed, noise, seed, 0);
             })
        .def("ghost_aim", &ghostAim, py::arg("ball"), py::arg("pocket"))
        .def("same_game", [](const Table& a, const Table& b) { return sameGame(a.game, b.game) != 0; })
        .def("hash", [](const Table& t) { return hashGame(t.game); })
        .def("to_bytes",
             [](const Table& t)
             {
                 std::string bytes(packedGameSize(), '\0');
                 packGame(t.game, reinterpret_cast<unsigned char*>(bytes.data()));
                 return py::bytes(bytes);
             })
        .def("from_bytes", &loadState);

    module.def("cushion_segments",
               []()
               {
                   py::list segments;
                   for (const CushionSegment& segment : CushionSegments)
                   {
                       segments.append(py::make_tuple(segment.x0, segment.y0,
                                                      segment.x0 + segment.ux * segment.length,
                                                      segment.y0 + segment.uy * segment.length));
                   }
                   return segments;
               });
    module.attr("VERSION") = CUESIM_VERSION;
    module.attr("STATE_FORMAT") = StateFormat;
    module.attr("STATE_SIZE") = packedGameSize();
    module.attr("MIN_STEP") = ShortestShotStep;
    module.attr("MAX_SHOT_TIME") = ShotTimeLimit;
    module.attr("BALL_RADIUS") = BallRadius;
    module.attr("TABLE_HALF_LENGTH") = TableHalfLength;
    module.attr("TABLE_HALF_WIDTH") = TableHalfWidth;
    module.attr("MAX_STEP") = MaxStepLength;
    module.attr("MAX_SPEED") = MaxShotPower;
    module.attr("MAX_NOISE") = MaxNoiseScale;
    module.attr("PLANNER_LEVELS") = PlannerLevelCount;
    module.attr("DEFAULT_RULE_FLAGS") = DefaultRuleFlags;
    module.attr("MUST_CROSS") = RuleMustCrossHalf;
    module.attr("DEFAULT_STEP") = DefaultStepLength;
    module.attr("NO_MESSAGE") = NoMessage;
    module.attr("HAND_MAX_X") = HandMaxX;
    module.attr("HAND_MAX_ABS_Y") = HandMaxAbsY;
    module.attr("HEAD_LINE_X") = HeadSpotX;
    module.attr("CONTACT_DISTANCE_SQUARED") = ContactDistanceSquared;
    module.attr("POCKET_OFFSET") = PocketOffset;
    py::list pockets;
    for (const Pocket& pocket : Pockets)
    {
        pockets.append(py::make_tuple(pocket.x, pocket.y, pocket.radius));
    }
    module.attr("POCKETS") = py::tuple(pockets);
    py::list messages;
    for (int code = 0; code < MessageCount; code++)
    {
        messages.append(py::str(messageTable[code]));
    }
    module.attr("MESSAGES") = py::tuple(messages);
    py::list colors;
    for (PackedColor color : BallColors)
    {
        colors.append(color & 0xFFFFFF);
    }
    module.attr("BALL_COLORS") = py::tuple(colors);
    // The rule options in the order of the rules menu, and the referee's codes, by their names here.
    module.attr("RULE_BITS") = py::make_tuple(RuleLageverbesserung, RuleRespotAfterFoul, RuleMustCrossHalf,
                                              RuleFreePlay, RuleOppositePocket, RuleMustHitBall, RuleThreeFouls);
    py::dict codes;
    for (const MessageId& id : MessageIds)
    {
        codes[id.name] = id.code;
    }
    module.attr("MESSAGE_IDS") = codes;
}
