#include "fuzz/core_fuzz.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "base/frame_clock.h"
#include "controls/camera.h"
#include "controls/held_keys.h"
#include "controls/panels.h"
#include "game/game.h"
#include "game/input.h"
#include "game/simulation.h"
#include "match/match_state.h"
#include "match/referee.h"
#include "match/shot.h"
#include "physics/world.h"
#include "support/game_support.h"

long long coreFuzzEventsRun;
long long coreFuzzStepsRun;
long long coreFuzzShotsRun;
long long coreFuzzShotsEnded;

namespace
{

// One byte selects the event; the operands follow it. Missing bytes at the end of the input read as 0.
enum FuzzOp
{
    OpPressKey,       // 1 byte: a key of the key map (high bit set) or any character code
    OpReleaseKey,     // 1 byte, as OpPressKey
    OpPressSpecial,   // 1 byte: a special key
    OpReleaseSpecial, // 1 byte
    OpShift,          // 1 byte: Shift held when odd
    OpFrame,          // 1 byte: a frame of a delta from FrameDeltas, through the clock
    OpFrameTicks,     // 2 bytes: a frame the millisecond counter measures, -32768..32767 ms
    OpFrameDelta,     // 8 bytes: any double as the frame's delta, given straight to the pacing
    OpClockReading,   // 8 bytes: any double as the clock's reading
    OpFrames,         // 1 byte: 1..256 frames of 16 or 17 ms, as a 60 Hz display gives them
    OpFinishShot,     // 0 bytes: 16 ms frames until the shot is judged
    OpNewGame,        // 2 bytes: the seed of the rack
    OpShoot,          // 3 bytes: aim in hundredths of a degree (int16), power in 0.04 m/s steps
    OpShootAnyAngle,  // 9 bytes: aim as any double within MaxAimAngle, power in 0.04 m/s steps
    OpCount,
};

// The character keys the game knows, with the releases that differ from their presses and a few
// that mean nothing.
constexpr unsigned char MappedKeys[] = {
    KeyEscape, 'q', KeyEnter, ' ', '+', '-', 'd', 'v', 'h', 'r', 'n', '0', '1', '2', '3',
    '4',       '5', '6',      '7', '8', '9', '=', '*', '_', 'Q', 'N', 'H', 'R', 'a', 0,
};
constexpr int MappedKeyCount = sizeof(MappedKeys) / sizeof(MappedKeys[0]);

constexpr double NotANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double Infinity = std::numeric_limits<double>::infinity();

// Frame lengths around every boundary of the pacing (also whole multiples of 5 ms whose rounded
// quotient falls short), a wrapped millisecond counter, stalls beyond the limit and values no clock
// should give.
constexpr double FrameDeltas[] = {
    0.0,
    -0.0,
    5e-324,
    1e-300,
    1e-9,
    0.001,
    0.0049,
    0.004999999999,
    0.005,
    0.0050001,
    0.016,
    0.0167,
    0.02,
    0.033,
    0.1,
    0.295,
    0.5,
    1.0,
    4.635,
    9.99,
    MaxFrameDelta,
    10.01,
    3600.0,
    1e300,
    std::numeric_limits<double>::max(),
    -1e-9,
    -0.001,
    -2147483.648,
    -1e300,
    NotANumber,
    Infinity,
    -Infinity,
};
constexpr int FrameDeltaCount = sizeof(FrameDeltas) / sizeof(FrameDeltas[0]);

// The aim is never wrapped, but an arrow key turns it by only 50 degrees a second: a century of
// holding one stays far below this. Beyond about 1e307 degrees the conversion to radians overflows.
constexpr double MaxAimAngle = 1e12; // degrees

// The longest shot: the cue ball at full power rolls 75 s before it stops, and a fall takes under 1 s.
constexpr double ShotTimeLimit = 300.0; // seconds of simulated time
// 16 ms frames, beyond the longest shot; a clock so large that 16 ms no longer changes it gives
// frames of length 0, and then only this ends the wait.
constexpr int ShotFrameLimit = 20000;

constexpr double MaxBallSpeed = MaxShotPower * (1.0 + 1e-12); // no contact adds energy
constexpr double TableMargin = 0.1; // metres beyond the cushion lines a ball can reach: pockets, one step
constexpr double RotationTolerance = 1e-9;
constexpr double UnitTolerance = 1e-9;

// One input's run: the game it plays, the bytes it reads and how much of its budget it has used.
struct FuzzRun
{
    Game game;
    const uint8_t* input = nullptr;
    size_t inputSize = 0;
    size_t cursor = 0;
    int eventIndex = 0;
    int stepsLeft = CoreFuzzStepBudget;
    double simulatedTime = 0.0; // seconds the physics advanced during this input
};

uint8_t readByte(FuzzRun& run)
{
    return run.cursor < run.inputSize ? run.input[run.cursor++] : 0;
}

int readInt16(FuzzRun& run)
{
    int low = readByte(run);
    int high = readByte(run);
    return (int16_t)(uint16_t)(low | high << 8);
}

double readDouble(FuzzRun& run)
{
    uint8_t bytes[sizeof(double)];
    for (uint8_t& byte : bytes)
    {
        byte = readByte(run);
    }
    double value = 0.0;
    memcpy(&value, bytes, sizeof value);
    return value;
}

[[noreturn]] void failInvariant(const FuzzRun& run, const char* what)
{
    fprintf(stderr, "core fuzz: %s after event %d (input byte %zu), phase %d\n", what, run.eventIndex,
            run.cursor, run.game.match.gamePhase);
    abort();
}

void expect(const FuzzRun& run, int condition, const char* what)
{
    if (!condition)
    {
        failInvariant(run, what);
    }
}

int allFinite(const double* values, int count)
{
    for (int i = 0; i < count; i++)
    {
        if (!std::isfinite(values[i]))
        {
            return 0;
        }
    }
    return 1;
}

int isFinitePose(const CameraPose& pose)
{
    const double values[] = {pose.eyeX,    pose.eyeY, pose.eyeZ, pose.centreX, pose.centreY,
                             pose.centreZ, pose.upX,  pose.upY,  pose.upZ};
    return allFinite(values, 9);
}

// The upper left 3x3 block is a rotation (columns of unit length, square to each other) and the rest
// is exactly that of the identity.
int isRotation(const double m[16])
{
    for (int column = 0; column < 3; column++)
    {
        for (int other = column; other < 3; other++)
        {
            double dot = 0.0;
            for (int row = 0; row < 3; row++)
            {
                dot += m[4 * column + row] * m[4 * other + row];
            }
            double expected = column == other ? 1.0 : 0.0;
            if (!(std::fabs(dot - expected) < RotationTolerance))
            {
                return 0;
            }
        }
    }
    return m[3] == 0.0 && m[7] == 0.0 && m[11] == 0.0 && m[12] == 0.0 && m[13] == 0.0 && m[14] == 0.0 &&
           m[15] == 1.0;
}

int countBits(int mask)
{
    int count = 0;
    for (; mask != 0; mask &= mask - 1)
    {
        count++;
    }
    return count;
}

int isMoving(const Ball& ball)
{
    return ball.onTable == 1 && (ball.falling == 1 || ball.vx != 0.0 || ball.vy != 0.0);
}

void checkBalls(const FuzzRun& run, int afterFrame)
{
    const World& world = run.game.world;
    int phase = run.game.match.gamePhase;
    for (int i = 0; i < BallCount; i++)
    {
        const Ball& ball = world.balls[i];
        expect(run, ball.number == i && ball.mask == 1 << i, "a ball lost its number or mask");
        expect(run, (ball.onTable == 0 || ball.onTable == 1) && (ball.falling == 0 || ball.falling == 1),
               "a ball flag out of range");
        expect(run, ball.pocket >= 0 && ball.pocket <= PocketCount, "a ball's pocket out of range");
        const double values[] = {ball.x, ball.y, ball.vx, ball.vy, ball.fallProgress, ball.fallSpeed};
        expect(run, allFinite(values, 6) && allFinite(ball.orientation, 16), "a ball value is not finite");
        expect(run, isRotation(ball.orientation), "a ball orientation is no longer a rotation");
        expect(run, ball.fallProgress >= 0.0 && ball.fallSpeed >= 0.0, "a fall runs backwards");
        expect(run,
               std::fabs(ball.x) <= TableHalfLength + TableMargin &&
                   std::fabs(ball.y) <= TableHalfWidth + TableMargin,
               "a ball left the table");
        expect(run, std::sqrt(ball.vx * ball.vx + ball.vy * ball.vy) <= MaxBallSpeed, "a ball gained speed");
        if (phase != PhaseRolling)
        {
            expect(run, !isMoving(ball), "a ball moves while no shot runs");
        }
        else if (afterFrame)
        {
            // After the steps of a frame the shot's moving set holds every ball that moves, and
            // besides them only balls on the cloth whose speed came down to exactly zero in the last
            // step: such a ball keeps its bit until the next step finds it at rest.
            int marked = (world.movingMask & ball.mask) != 0;
            expect(run, !isMoving(ball) || marked, "a moving ball is missing from movingMask");
            expect(run, !marked || ball.onTable == 1, "movingMask holds a ball out of play");
            expect(run, isMoving(ball) || !marked || (ball.vx == 0.0 && ball.vy == 0.0 && ball.fallSpeed == 0.0),
                   "movingMask holds a ball that is neither moving nor just stopped");
        }
    }
    const Shot& shot = run.game.shot;
    expect(run, (world.movingMask & ~0xffff) == 0 && (shot.pocketedMask & ~0xffff) == 0,
           "a ball mask out of range");
    expect(run, phase == PhaseRolling || world.movingMask == 0, "balls marked moving while no shot runs");
    if (phase == PhasePlacing)
    {
        const Ball& cue = world.balls[0];
        expect(run, cue.onTable == 0, "the cue ball in hand is on the table");
        expect(run, cue.x >= HeadSpotX && cue.x <= HandMaxX && std::fabs(cue.y) <= HandMaxAbsY,
               "the cue ball in hand left the head area");
        expect(run, shot.placementValid == 0 || shot.placementValid == 1, "placementValid out of range");
    }
    if (phase == PhaseAiming)
    {
        expect(run, world.balls[0].onTable == 1, "aiming without the cue ball on the table");
    }
}

void checkMatch(const FuzzRun& run)
{
    const Match& match = run.game.match;
    const Shot& shot = run.game.shot;
    const Referee& referee = run.game.referee;
    expect(run, match.gamePhase >= PhaseGameOver && match.gamePhase <= PhasePlacing,
           "gamePhase out of range");
    expect(run, match.currentPlayer == 0 || match.currentPlayer == 1, "currentPlayer out of range");
    expect(run, match.groupBall >= 0 && match.groupBall < BallCount, "groupBall out of range");
    expect(run, match.mustCross == 0 || match.mustCross == RuleMustCrossHalf, "mustCross out of range");
    expect(run, (match.ruleFlags & ~0xffff) == 0, "ruleFlags out of range");
    for (int p = 0; p < PlayerCount; p++)
    {
        expect(run, match.foulCount[p] >= 0 && match.foulCount[p] <= 3, "foulCount out of range");
        expect(run, match.targetPocket[p] >= 0 && match.targetPocket[p] <= PocketCount,
               "targetPocket out of range");
    }
    expect(run, shot.firstContact >= 0 && shot.firstContact < BallCount, "firstContact out of range");
    // The ball that decided the groups is an object ball of a group, never the cue ball or the eight.
    expect(run,
           referee.groupDecider == 0 ||
               (referee.groupDecider > 0 && referee.groupDecider < BallCount && referee.groupDecider != 8),
           "groupDecider out of range");
    expect(run, referee.legalPocket >= 0 && referee.legalPocket <= PocketCount, "legalPocket out of range");
    expect(run, (shot.cueCushionMask & ~0x3f) == 0 && shot.cueCushionCount == countBits(shot.cueCushionMask),
           "cue cushion records disagree");
    const double values[] = {shot.aimAngle,   shot.shotPower, shot.aimOriginX,
                             shot.aimOriginY, shot.shotTime,  referee.messageExpiry};
    expect(run, allFinite(values, 6), "a shot value is not finite");
    expect(run, shot.shotPower >= 0.0, "negative shot power");
    int messageId = referee.messageId;
    int message = messageId & (MsgWithPlayer - 1);
    expect(run, messageId == 0 || messageId == MsgWelcome || message < MessageCount,
           "messageId out of range");
}

void checkPanel(const FuzzRun& run, const Panel& panel, int width)
{
    expect(run, panel.width == width && (panel.open == 0 || panel.open == 1), "a panel lost its layout");
    expect(run, panel.target == (panel.open ? panel.width : 0), "a panel slides to the wrong side");
    expect(run, panel.offset >= 0 && panel.offset <= panel.width, "a panel offset out of range");
}

void checkViewAndInput(const FuzzRun& run)
{
    const Keys& keys = run.game.keys;
    const Camera& camera = run.game.camera;
    expect(run, camera.viewMode >= ViewNear && camera.viewMode <= ViewAuto, "viewMode out of range");
    expect(run,
           (keys.heldKeys &
            ~(HeldViewKeys | HeldLeft | HeldRight | HeldUp | HeldDown | HeldSpace | HeldShift)) == 0,
           "an unknown held-key bit");
    expect(run,
           (keys.showAimHelp == 0 || keys.showAimHelp == 1) &&
               (keys.showVelocities == 0 || keys.showVelocities == 1),
           "a cheat switch out of range");
    for (int slot = 0; slot < ChaseViewCount; slot++)
    {
        expect(run,
               camera.viewDistance[slot] >= MinViewDistance && camera.viewDistance[slot] <= MaxViewDistance,
               "a view distance out of range");
        expect(run, camera.viewPitch[slot] >= MinViewPitch && camera.viewPitch[slot] <= MaxViewPitch,
               "a view pitch out of range");
    }
    expect(run,
           isFinitePose(camera.cameraTarget) && isFinitePose(camera.cameraCurrent) &&
               isFinitePose(camera.cameraDrawn),
           "a camera value is not finite");
    // The drawn pose always has a unit up square to its line of sight.
    double lengthError = 0.0;
    double lean = 0.0;
    measureUp(camera.cameraDrawn, lengthError, lean);
    expect(run, lengthError < UnitTolerance, "the drawn up is not a unit vector");
    expect(run, lean < UnitTolerance, "the drawn up leans along the line of sight");
    checkPanel(run, run.game.panels.helpPanel, HelpPanelWidth);
    checkPanel(run, run.game.panels.rulesPanel, RulesPanelWidth);
}

void checkClock(const FuzzRun& run)
{
    const Clock& clock = run.game.clock;
    expect(run, std::isfinite(clock.clockNow) && clock.clockNow == clock.clockPrev,
           "the clock is not a finite reading");
    expect(run,
           std::isfinite(clock.stepLength) && clock.stepLength >= 0.0 && clock.stepLength < MaxStepLength,
           "a step length out of range");
}

// Whatever the events, the game stays a value that validateGame accepts, as a saved game must. The
// exceptions are the clock's own: the frame delta, which OpFrameDelta hands straight to the pacing as
// any double and which no clock reading ever gives (the next frame replaces it), and the readings
// below zero that OpClockReading and OpFrameTicks give, where the platform's clock only adds unsigned
// steps to its start at 0. Such a reading must still be finite.
void checkValidGame(const FuzzRun& run)
{
    Game game = run.game;
    game.clock.frameDelta = 0.0;
    game.clock.clockNow = std::fabs(game.clock.clockNow);
    game.clock.clockPrev = std::fabs(game.clock.clockPrev);
    char reason[ReasonSize];
    int valid = validateGame(game, reason, sizeof reason);
    expect(run, valid, reason);
}

// The whole-value check runs after each event rather than after each of its frames: it names every
// field it looks at, which would cost more than the frames themselves.
void checkInvariants(const FuzzRun& run, int afterFrame)
{
    checkMatch(run);
    checkBalls(run, afterFrame);
    checkViewAndInput(run);
    checkClock(run);
    if (!afterFrame)
    {
        checkValidGame(run);
    }
}

// The state the game has when its first frame starts, without the console output of the
// initialisation: a fresh game (laid-out panels, the camera at its first pose), then a rack from the
// given seed.
void startGame(FuzzRun& run, unsigned seed)
{
    run.game.random = seededRandom(seed);
    startNewGame(run.game);
    startClock(run.game.clock, 0.0);
}

// Runs the steps of the frame just measured, unless they would exceed the input's step budget.
int runFrame(FuzzRun& run)
{
    Clock& clock = run.game.clock;
    int steps = countPhysicsSteps(usableFrameDelta(clock.frameDelta));
    if (steps > run.stepsLeft)
    {
        return 0;
    }
    run.stepsLeft -= steps;
    int phase = run.game.match.gamePhase;
    expect(run, runPhysicsSteps(run.game).steps == steps, "the pacing ran another number of steps");
    expect(run,
           std::fabs(clock.stepLength * steps - usableFrameDelta(clock.frameDelta)) <=
               1e-12 * usableFrameDelta(clock.frameDelta),
           "the steps do not add up to the frame");
    coreFuzzStepsRun += steps;
    run.simulatedTime += clock.stepLength * steps;
    if (phase == PhaseRolling && run.game.match.gamePhase != PhaseRolling)
    {
        coreFuzzShotsEnded++;
    }
    checkInvariants(run, 1);
    return 1;
}

int frameAt(FuzzRun& run, double now)
{
    advanceClock(run.game.clock, now);
    return runFrame(run);
}

// A display at 60 Hz, measured by the millisecond counter: 16 and 17 ms in turn.
int runDisplayFrames(FuzzRun& run, int count)
{
    for (int frame = 0; frame < count; frame++)
    {
        if (!frameAt(run, run.game.clock.clockNow + (frame % 3 == 2 ? 0.017 : 0.016)))
        {
            return 0;
        }
    }
    return 1;
}

int finishShot(FuzzRun& run)
{
    double start = run.simulatedTime;
    for (int frame = 0; frame < ShotFrameLimit && run.game.match.gamePhase == PhaseRolling; frame++)
    {
        if (!runDisplayFrames(run, 1))
        {
            return 0;
        }
    }
    expect(run, run.game.match.gamePhase != PhaseRolling || run.simulatedTime - start < ShotTimeLimit,
           "a shot never ended");
    return 1;
}

void takeShot(FuzzRun& run, double angle, int powerSteps)
{
    Game& game = run.game;
    if (game.match.gamePhase != PhaseAiming)
    {
        return;
    }
    game.shot.aimAngle = angle;
    game.shot.shotPower = 0.04 * powerSteps;
    startShot(game.referee, game.world, game.match, game.shot, game.clock.clockNow);
}

unsigned char readKey(FuzzRun& run)
{
    uint8_t byte = readByte(run);
    return (byte & 0x80) ? MappedKeys[byte % MappedKeyCount] : byte;
}

// Runs one event; returns 0 when the input's step budget is spent.
int runEvent(FuzzRun& run)
{
    Game& game = run.game;
    int phase = game.match.gamePhase;
    int go = 1;
    switch (readByte(run) % OpCount)
    {
    case OpPressKey:
        // A quit key ends the program in the shell; here the game simply goes on.
        pressKey(game, readKey(run));
        break;
    case OpReleaseKey:
        releaseKey(game, readKey(run));
        break;
    case OpPressSpecial:
        pressSpecial(game, (SpecialKey)(readByte(run) % SpecialCount));
        break;
    case OpReleaseSpecial:
        releaseSpecial(game, (SpecialKey)(readByte(run) % SpecialCount));
        break;
    case OpShift:
        setShiftHeld(game.keys, readByte(run) & 1);
        break;
    case OpFrame:
        go = frameAt(run, game.clock.clockNow + FrameDeltas[readByte(run) % FrameDeltaCount]);
        break;
    case OpFrameTicks:
        go = frameAt(run, game.clock.clockNow + readInt16(run) * 0.001);
        break;
    case OpFrameDelta:
        game.clock.frameDelta = readDouble(run);
        go = runFrame(run);
        break;
    case OpClockReading:
        go = frameAt(run, readDouble(run));
        break;
    case OpFrames:
        go = runDisplayFrames(run, readByte(run) + 1);
        break;
    case OpFinishShot:
        go = finishShot(run);
        break;
    case OpNewGame:
        game.random = seededRandom((unsigned)readInt16(run));
        startNewGame(game);
        break;
    case OpShoot:
    {
        int angle = readInt16(run);
        takeShot(run, 0.01 * angle, readByte(run));
        break;
    }
    case OpShootAnyAngle:
    {
        double angle = readDouble(run);
        int power = readByte(run);
        if (std::fabs(angle) <= MaxAimAngle)
        {
            takeShot(run, angle, power);
        }
        break;
    }
    default:
        break;
    }
    if (phase != PhaseRolling && game.match.gamePhase == PhaseRolling)
    {
        coreFuzzShotsRun++;
    }
    return go;
}

// xorshift64*: the inputs' own generator, apart from the game's, which the inputs seed.
uint64_t nextInputBits(uint64_t& state)
{
    state ^= state >> 12;
    state ^= state << 25;
    state ^= state >> 27;
    return state * 2685821657736338717ULL;
}

int randomBelow(uint64_t& state, int limit)
{
    return (int)((nextInputBits(state) >> 33) % (uint64_t)limit);
}

struct OpWeight
{
    FuzzOp op;
    int weight; // relative frequency in generated inputs
};

// Mostly keys and ordinary frames, as a player gives them; now and then a shot played out, a new
// game or a frame no clock should give.
constexpr OpWeight OpWeights[] = {
    {OpPressKey, 14},  {OpReleaseKey, 10}, {OpPressSpecial, 12}, {OpReleaseSpecial, 10}, {OpShift, 4},
    {OpFrame, 8},      {OpFrameTicks, 4},  {OpFrameDelta, 2},    {OpClockReading, 1},    {OpFrames, 14},
    {OpFinishShot, 4}, {OpNewGame, 1},     {OpShoot, 4},         {OpShootAnyAngle, 1},
};
static_assert(sizeof(OpWeights) / sizeof(OpWeights[0]) == OpCount);

FuzzOp drawOp(uint64_t& state)
{
    int total = 0;
    for (const OpWeight& entry : OpWeights)
    {
        total += entry.weight;
    }
    int pick = randomBelow(state, total);
    for (const OpWeight& entry : OpWeights)
    {
        if (pick < entry.weight)
        {
            return entry.op;
        }
        pick -= entry.weight;
    }
    return OpPressKey;
}

// A double that is mostly an ordinary number, sometimes an extreme one and sometimes raw bits.
double drawDouble(uint64_t& state)
{
    switch (randomBelow(state, 4))
    {
    case 0:
        return FrameDeltas[randomBelow(state, FrameDeltaCount)];
    case 1:
    {
        uint64_t bits = nextInputBits(state);
        double value = 0.0;
        memcpy(&value, &bits, sizeof value);
        return value;
    }
    default:
        return (randomBelow(state, 2000001) - 1000000) * 1e-4;
    }
}

} // namespace

// Each input plays a game of its own from a fresh value, so no input depends on those before it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzRun run;
    run.input = data;
    run.inputSize = size;
    unsigned seed = (unsigned)readInt16(run);
    startGame(run, seed);
    checkInvariants(run, 0);
    for (run.eventIndex = 0; run.cursor < run.inputSize; run.eventIndex++)
    {
        int go = runEvent(run);
        coreFuzzEventsRun++;
        checkInvariants(run, 0);
        if (!go)
        {
            break;
        }
    }
    return 0;
}

int buildCoreFuzzInput(uint64_t& state, uint8_t* buffer, int capacity)
{
    int length = 0;
    auto put = [&](uint64_t value, int bytes)
    {
        for (int i = 0; i < bytes && length < capacity; i++)
        {
            buffer[length++] = (uint8_t)(value >> (8 * i));
        }
    };
    put(nextInputBits(state), 2);
    int events = 1 + randomBelow(state, 400);
    for (int event = 0; event < events && length < capacity; event++)
    {
        FuzzOp op = drawOp(state);
        put(op, 1);
        switch (op)
        {
        case OpPressKey:
        case OpReleaseKey:
            // Mostly the keys of the key map, sometimes any character.
            put(randomBelow(state, 4) != 0 ? 0x80 | randomBelow(state, MappedKeyCount) : nextInputBits(state),
                1);
            break;
        case OpPressSpecial:
        case OpReleaseSpecial:
        case OpShift:
        case OpFrame:
            put(nextInputBits(state), 1);
            break;
        case OpFrameTicks:
            put(randomBelow(state, 8) != 0 ? randomBelow(state, 120) : nextInputBits(state), 2);
            break;
        case OpFrameDelta:
        case OpClockReading:
        {
            double value = drawDouble(state);
            uint64_t bits = 0;
            memcpy(&bits, &value, sizeof bits);
            put(bits, 8);
            break;
        }
        case OpFrames:
            put(randomBelow(state, 4) != 0 ? randomBelow(state, 60) : nextInputBits(state), 1);
            break;
        case OpNewGame:
            put(nextInputBits(state), 2);
            break;
        case OpShoot:
            // A quarter without power: such a shot touches nothing, a foul, and fouls in a row are one
            // way a game ends.
            put(nextInputBits(state), 2);
            put(randomBelow(state, 4) != 0 ? nextInputBits(state) : 0, 1);
            break;
        case OpShootAnyAngle:
        {
            double angle = drawDouble(state);
            uint64_t bits = 0;
            memcpy(&bits, &angle, sizeof bits);
            put(bits, 8);
            put(nextInputBits(state), 1);
            break;
        }
        default:
            break;
        }
    }
    return length;
}
