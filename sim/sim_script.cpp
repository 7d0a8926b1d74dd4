#include "sim/sim_script.h"

#include <cassert>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "game/input.h"
#include "game/simulation.h"
#include "match/match_state.h"
#include "match/referee.h"
#include "match/shot.h"
#include "physics/world.h"
#include "planner/evaluation.h"
#include "planner/planner.h"

namespace
{

// Input limits. Every value must be finite. Beyond that the limits only keep the physics meaningful:
// positions and velocities stay so small that every square and product the physics forms is finite
// (the table is 2.84 m long and a shot is at most 7.5 m/s, so a ball placed off the table or thrown
// at 1000 m/s can still be scripted), an aim angle stays far below the size where pi * angle / 180
// would overflow, and a foul count stays far below the size where counting on would overflow.
// Ball numbers, players, group balls and target pockets take exactly the values the game uses; the
// rule flags and the seed take any 32-bit pattern, mustCross any int.
constexpr double MaxCoordinate = 1000.0; // metres, and metres per second for velocities
constexpr double MaxAimAngle = 1.0e9;    // degrees
constexpr int MaxFoulCount = 1000000;
constexpr long long MinPattern = -2147483648LL; // a 32-bit pattern written as a signed int ...
constexpr long long MaxPattern = 4294967295LL;  // ... or as an unsigned one, e.g. 0xffffffff
constexpr long long MinInt = -2147483648LL;
constexpr long long MaxInt = 2147483647LL;
constexpr long long MaxSeed = 4294967295LL;

// The longest command has six tokens; a longer line only needs its tokens counted.
constexpr int MaxTokens = 8;
// Integers beyond every range saturate here, so they are reported as out of range, not as garbage.
constexpr unsigned long long IntegerSaturation = 1ULL << 40;
constexpr int QuotedTokenMax = 40;

struct Line
{
    char text[ScriptLineMax + 1]; // the line, each token terminated by a zero
    const char* tokens[MaxTokens];
    int count; // tokens on the line, also those beyond MaxTokens
};

// Appends to the record buffer. Its size holds the largest record with room to spare (a state record
// of sixteen balls with every real at its longest, 24 characters, is about 12 kB).
struct Writer
{
    char* text;
    int length;
};

[[gnu::format(printf, 2, 3)]] int fail(ScriptOutput& output, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    vsnprintf(output.error, sizeof output.error, format, arguments);
    va_end(arguments);
    return 0;
}

// A token as it may appear in a message: printable characters only, cut at a fixed length.
void quoteToken(const char* token, char* quoted)
{
    int length = 0;
    for (; token[length] != 0 && length < QuotedTokenMax; length++)
    {
        unsigned char c = (unsigned char)token[length];
        quoted[length] = c >= 0x20 && c < 0x7f ? (char)c : '?';
    }
    if (token[length] != 0)
    {
        memcpy(quoted + length, "...", 3);
        length += 3;
    }
    quoted[length] = 0;
}

int digitValue(char c, int base)
{
    int value = 99;
    if (c >= '0' && c <= '9')
    {
        value = c - '0';
    }
    else if (c >= 'a' && c <= 'f')
    {
        value = c - 'a' + 10;
    }
    else if (c >= 'A' && c <= 'F')
    {
        value = c - 'A' + 10;
    }
    return value < base ? value : -1;
}

// Decimal, or hexadecimal after 0x, with an optional sign. A leading zero does not mean octal.
int parseInteger(const char* token, long long& value)
{
    const char* p = token;
    int negative = 0;
    if (*p == '+' || *p == '-')
    {
        negative = *p == '-';
        p++;
    }
    int base = 10;
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X'))
    {
        base = 16;
        p += 2;
    }
    if (*p == 0)
    {
        return 0;
    }
    unsigned long long magnitude = 0;
    for (; *p != 0; p++)
    {
        int digit = digitValue(*p, base);
        if (digit < 0)
        {
            return 0;
        }
        if (magnitude <= IntegerSaturation)
        {
            magnitude = magnitude * base + digit;
        }
    }
    value = negative ? -(long long)magnitude : (long long)magnitude;
    return 1;
}

// strtod also reads hexadecimal floats, infinities and NaNs and skips leading white space; a script
// real is a finite decimal number and nothing else.
int parseReal(const char* token, double& value)
{
    char first = token[0];
    int startsLikeNumber = (first >= '0' && first <= '9') || first == '+' || first == '-' || first == '.';
    if (!startsLikeNumber || strpbrk(token, "xX") != nullptr)
    {
        return 0;
    }
    char* end = nullptr;
    value = strtod(token, &end);
    return end != token && *end == 0 && std::isfinite(value);
}

int readInteger(ScriptOutput& output, const Line& line, int index, const char* what, long long low,
                long long high, long long& value)
{
    char quoted[QuotedTokenMax + 4];
    quoteToken(line.tokens[index], quoted);
    if (!parseInteger(line.tokens[index], value))
    {
        return fail(output, "'%s': %s '%s' is not an integer", line.tokens[0], what, quoted);
    }
    if (value < low || value > high)
    {
        return fail(output, "'%s': %s %s is out of range %lld..%lld", line.tokens[0], what, quoted, low,
                    high);
    }
    return 1;
}

int readReal(ScriptOutput& output, const Line& line, int index, const char* what, double& value)
{
    char quoted[QuotedTokenMax + 4];
    quoteToken(line.tokens[index], quoted);
    if (!parseReal(line.tokens[index], value))
    {
        return fail(output, "'%s': %s '%s' is not a finite decimal number", line.tokens[0], what, quoted);
    }
    return 1;
}

int readBoundedReal(ScriptOutput& output, const Line& line, int index, const char* what, double bound,
                    double& value)
{
    if (!readReal(output, line, index, what, value))
    {
        return 0;
    }
    if (!(std::fabs(value) <= bound))
    {
        char quoted[QuotedTokenMax + 4];
        quoteToken(line.tokens[index], quoted);
        return fail(output, "'%s': %s %s is out of range -%.17g..%.17g", line.tokens[0], what, quoted, bound,
                    bound);
    }
    return 1;
}

int requirePhase(ScriptOutput& output, const Line& line, const Match& match, int phase, const char* phaseName)
{
    if (match.gamePhase != phase)
    {
        return fail(output, "'%s' needs the %s phase (%d), the phase is %d", line.tokens[0], phaseName, phase,
                    match.gamePhase);
    }
    return 1;
}

void append(Writer& writer, const char* text)
{
    int length = (int)strlen(text);
    assert(writer.length + length < ScriptRecordSize);
    memcpy(writer.text + writer.length, text, length + 1);
    writer.length += length;
}

void appendInt(Writer& writer, long long value)
{
    char text[32];
    snprintf(text, sizeof text, "%lld", value);
    append(writer, text);
}

// Seventeen significant digits give back the exact double. JSON has no infinities or NaNs, so a
// value that is not finite is written as null rather than as an unreadable record.
void appendReal(Writer& writer, double value)
{
    char text[40];
    if (std::isfinite(value))
    {
        snprintf(text, sizeof text, "%.17g", value);
    }
    else
    {
        snprintf(text, sizeof text, "null");
    }
    append(writer, text);
}

void appendIntField(Writer& writer, const char* key, long long value)
{
    append(writer, ",\"");
    append(writer, key);
    append(writer, "\":");
    appendInt(writer, value);
}

void appendRealField(Writer& writer, const char* key, double value)
{
    append(writer, ",\"");
    append(writer, key);
    append(writer, "\":");
    appendReal(writer, value);
}

void appendBall(Writer& writer, const Ball& ball)
{
    append(writer, "{\"n\":");
    appendInt(writer, ball.number);
    appendIntField(writer, "onTable", ball.onTable);
    appendIntField(writer, "falling", ball.falling);
    appendIntField(writer, "pocket", ball.pocket);
    appendRealField(writer, "x", ball.x);
    appendRealField(writer, "y", ball.y);
    appendRealField(writer, "vx", ball.vx);
    appendRealField(writer, "vy", ball.vy);
    appendRealField(writer, "fallProgress", ball.fallProgress);
    appendRealField(writer, "fallSpeed", ball.fallSpeed);
    append(writer, ",\"orientation\":[");
    for (int i = 0; i < 16; i++)
    {
        if (i > 0)
        {
            append(writer, ",");
        }
        appendReal(writer, ball.orientation[i]);
    }
    append(writer, "]}");
}

// Everything after the type (and the step count of a shot): the clock, the match and shot state, the
// shot's records and the sixteen balls. The first contact is the one the referee judged, which the
// ball that decided the groups stands in for.
void appendState(Writer& writer, const Game& game)
{
    const Match& match = game.match;
    const Shot& shot = game.shot;
    appendRealField(writer, "clock", game.clock.clockNow);
    appendIntField(writer, "phase", match.gamePhase);
    appendIntField(writer, "player", match.currentPlayer);
    appendIntField(writer, "groupBall", match.groupBall);
    appendIntField(writer, "mustCross", match.mustCross);
    append(writer, ",\"foulCount\":[");
    appendInt(writer, match.foulCount[0]);
    append(writer, ",");
    appendInt(writer, match.foulCount[1]);
    append(writer, "],\"targetPocket\":[");
    appendInt(writer, match.targetPocket[0]);
    append(writer, ",");
    appendInt(writer, match.targetPocket[1]);
    append(writer, "]");
    appendIntField(writer, "ruleFlags", match.ruleFlags);
    appendIntField(writer, "message", game.referee.messageId);
    appendRealField(writer, "aimAngle", shot.aimAngle);
    appendRealField(writer, "shotPower", shot.shotPower);
    appendIntField(writer, "placementValid", shot.placementValid);
    append(writer, ",\"events\":{\"movingMask\":");
    appendInt(writer, game.world.movingMask);
    appendIntField(writer, "pocketedMask", shot.pocketedMask);
    appendIntField(writer, "firstContact", judgedFirstContact(game.referee, shot));
    appendIntField(writer, "legalPocket", game.referee.legalPocket);
    appendIntField(writer, "cueCushionMask", shot.cueCushionMask);
    appendIntField(writer, "cueCushionCount", shot.cueCushionCount);
    append(writer, "},\"balls\":[");
    for (int i = 0; i < BallCount; i++)
    {
        if (i > 0)
        {
            append(writer, ",");
        }
        appendBall(writer, game.world.balls[i]);
    }
    append(writer, "]");
}

Writer startRecord(ScriptOutput& output, const char* type)
{
    Writer writer = {output.record, 0};
    append(writer, "{\"type\":\"");
    append(writer, type);
    append(writer, "\"");
    return writer;
}

void endRecord(ScriptOutput& output, Writer& writer)
{
    append(writer, "}\n");
    output.recordLength = writer.length;
}

int runSeed(Simulator& simulator, const Line& line, ScriptOutput& output)
{
    long long seed = 0;
    if (!readInteger(output, line, 1, "seed", MinPattern, MaxPattern, seed))
    {
        return 0;
    }
    simulator.game.random = seededRandom((unsigned)seed);
    return 1;
}

// The hand that plays the later shots: every shot gets Gaussian errors of this many times the
// tournament deviations, drawn from a generator seeded here, so a script replays the same errors.
int runNoise(Simulator& simulator, const Line& line, ScriptOutput& output)
{
    double scale = 0.0;
    long long seed = 0;
    if (!readReal(output, line, 1, "noise", scale) ||
        (line.count > 2 && !readInteger(output, line, 2, "seed", 0, MaxSeed, seed)))
    {
        return 0;
    }
    if (!(scale >= 0.0 && scale <= MaxNoise))
    {
        return fail(output, "'noise': %s is out of range [0, %g]", line.tokens[1], MaxNoise);
    }
    simulator.noise.scale = scale;
    simulator.noise.random = seededRandom((unsigned)seed);
    return 1;
}

int runNewGame(Simulator& simulator, const Line&, ScriptOutput&)
{
    startNewGame(simulator.game);
    return 1;
}

int runRules(Simulator& simulator, const Line& line, ScriptOutput& output)
{
    long long flags = 0;
    if (!readInteger(output, line, 1, "flags", MinPattern, MaxPattern, flags))
    {
        return 0;
    }
    simulator.game.match.ruleFlags = (int)(unsigned)flags;
    return 1;
}

// Every later step, the shot's and the game's, is this long.
int runStepLength(Simulator& simulator, const Line& line, ScriptOutput& output)
{
    double length = 0.0;
    if (!readReal(output, line, 1, "step length", length))
    {
        return 0;
    }
    if (!(length >= ShortestShotStep && length <= MaxStepLength))
    {
        return fail(output, "'step': step length %s is out of range [%g, %g]", line.tokens[1], ShortestShotStep,
                    MaxStepLength);
    }
    simulator.game.clock.stepLength = length;
    return 1;
}

int runClear(Simulator& simulator, const Line&, ScriptOutput&)
{
    clearTable(simulator.game.world);
    return 1;
}

int runBall(Simulator& simulator, const Line& line, ScriptOutput& output)
{
    long long number = 0;
    double x = 0.0;
    double y = 0.0;
    double vx = 0.0;
    double vy = 0.0;
    if (!readInteger(output, line, 1, "ball", 0, BallCount - 1, number) ||
        !readBoundedReal(output, line, 2, "x", MaxCoordinate, x) ||
        !readBoundedReal(output, line, 3, "y", MaxCoordinate, y))
    {
        return 0;
    }
    if (line.count == 6 && (!readBoundedReal(output, line, 4, "vx", MaxCoordinate, vx) ||
                            !readBoundedReal(output, line, 5, "vy", MaxCoordinate, vy)))
    {
        return 0;
    }
    // The spot is checked as every set-up's is; the simulator still lets a ball be set rolling.
    World placed = simulator.game.world;
    placeBall(placed, (int)number, x, y, vx, vy);
    char reason[ReasonSize];
    if (!checkSetUpBall(placed, (int)number, reason, sizeof reason))
    {
        return fail(output, "'ball': %s", reason);
    }
    simulator.game.world = placed;
    return 1;
}

// Reads the line's count whole numbers, each within low..high, into the given fields of the match;
// a value that cannot be read leaves every field as it was.
int readMatchNumbers(const Line& line, ScriptOutput& output, const char* what, long long low, long long high,
                     int* fields, int count)
{
    long long values[PlayerCount] = {};
    for (int i = 0; i < count; i++)
    {
        if (!readInteger(output, line, i + 1, what, low, high, values[i]))
        {
            return 0;
        }
    }
    for (int i = 0; i < count; i++)
    {
        fields[i] = (int)values[i];
    }
    return 1;
}

int runPlayer(Simulator& simulator, const Line& line, ScriptOutput& output)
{
    return readMatchNumbers(line, output, "player", 0, PlayerCount - 1, &simulator.game.match.currentPlayer, 1);
}

int runGroup(Simulator& simulator, const Line& line, ScriptOutput& output)
{
    return readMatchNumbers(line, output, "group ball", 0, BallCount - 1, &simulator.game.match.groupBall, 1);
}

int runMustCross(Simulator& simulator, const Line& line, ScriptOutput& output)
{
    return readMatchNumbers(line, output, "flag", MinInt, MaxInt, &simulator.game.match.mustCross, 1);
}

int runFouls(Simulator& simulator, const Line& line, ScriptOutput& output)
{
    return readMatchNumbers(line, output, "foul count", 0, MaxFoulCount, simulator.game.match.foulCount,
                            PlayerCount);
}

int runTargets(Simulator& simulator, const Line& line, ScriptOutput& output)
{
    return readMatchNumbers(line, output, "pocket", 0, PocketCount, simulator.game.match.targetPocket, PlayerCount);
}

int runAim(Simulator& simulator, const Line&, ScriptOutput&)
{
    Game& game = simulator.game;
    startAiming(game.world, game.match, game.shot);
    return 1;
}

// One step per simulated frame: the game's clock advances by the step length before the step, as a
// frame's clock does, so the shot's time and the referee's message times are simulated seconds.
int runShot(Simulator& simulator, const Line& line, ScriptOutput& output)
{
    Game& game = simulator.game;
    double angle = 0.0;
    double power = 0.0;
    if (!readBoundedReal(output, line, 1, "angle", MaxAimAngle, angle) ||
        !readReal(output, line, 2, "power", power))
    {
        return 0;
    }
    if (power < 0.0)
    {
        return fail(output, "'shot': power %s is negative", line.tokens[2]);
    }
    if (!requirePhase(output, line, game.match, PhaseAiming, "aiming"))
    {
        return 0;
    }
    game.shot.aimAngle = angle;
    game.shot.shotPower = power;
    addShotNoise(game.shot, simulator.noise);
    double playedAngle = game.shot.aimAngle;
    double playedPower = game.shot.shotPower < MaxShotPower ? game.shot.shotPower : MaxShotPower;
    startShot(game.referee, game.world, game.match, game.shot, game.clock.clockNow);
    ShotPacing pacing;
    pacing.stepLength = game.clock.stepLength;
    pacing.wholeGame = 1;
    ShotWatch watch;
    watch.stepBudget = simulator.stepBudget;
    ShotRun run = runShot(game, pacing, watch);
    simulator.stepBudget -= run.steps;
    if (run.end == ShotEndless)
    {
        return fail(output, "'shot': the balls still move after %g simulated seconds", ShotTimeLimit);
    }
    if (run.end == ShotStopped)
    {
        return fail(output, "'shot': the step budget of this run is used up after %lld steps", run.steps);
    }
    long long steps = run.steps;
    Writer writer = startRecord(output, "shot");
    appendIntField(writer, "steps", steps);
    // With noise the record says what the hand really played.
    if (simulator.noise.scale != 0.0)
    {
        appendRealField(writer, "playedAngle", playedAngle);
        appendRealField(writer, "playedPower", playedPower);
    }
    appendState(writer, game);
    endRecord(output, writer);
    return 1;
}

int runPlace(Simulator& simulator, const Line& line, ScriptOutput& output)
{
    Game& game = simulator.game;
    double x = 0.0;
    double y = 0.0;
    if (!readReal(output, line, 1, "x", x) || !readReal(output, line, 2, "y", y))
    {
        return 0;
    }
    if (!requirePhase(output, line, game.match, PhasePlacing, "placing"))
    {
        return 0;
    }
    placeCueBall(game.world, game.shot, x, y);
    Writer writer = startRecord(output, "place");
    appendRealField(writer, "x", game.world.balls[0].x);
    appendRealField(writer, "y", game.world.balls[0].y);
    appendIntField(writer, "valid", game.shot.placementValid);
    endRecord(output, writer);
    return 1;
}

// The plan is the same on any number of threads, so the simulator's pool only makes it sooner; the
// game is read, never changed.
int runPlan(Simulator& simulator, const Line& line, ScriptOutput& output)
{
    const Game& game = simulator.game;
    long long level = StrongestLevel;
    long long seed = 0;
    if ((line.count > 1 && !readInteger(output, line, 1, "level", 1, PlannerLevelCount, level)) ||
        (line.count > 2 && !readInteger(output, line, 2, "seed", 0, MaxSeed, seed)))
    {
        return 0;
    }
    if (game.match.gamePhase != PhaseAiming && game.match.gamePhase != PhasePlacing)
    {
        return fail(output, "'plan' needs the aiming or placing phase (%d or %d), the phase is %d",
                    PhaseAiming, PhasePlacing, game.match.gamePhase);
    }
    char reason[ReasonSize];
    if (!validateGame(game, reason, sizeof reason))
    {
        return fail(output, "'plan': the game cannot be planned: %s", reason);
    }
    if (simulator.stepBudget < PlanStepCost)
    {
        return fail(output, "'plan': the step budget of this run is below the %lld steps a plan may take",
                    PlanStepCost);
    }
    simulator.stepBudget -= PlanStepCost;
    PlanSettings settings = levelSettings((int)level, (unsigned)seed);
    PlannedShot plan = planShot(game, settings, simulator.pool);
    assert(plan.valid == 1);
    Writer writer = startRecord(output, "plan");
    appendIntField(writer, "level", level);
    appendIntField(writer, "seed", seed);
    appendRealField(writer, "noise", settings.noise);
    if (plan.hasPlace)
    {
        append(writer, ",\"place\":[");
        appendReal(writer, plan.placeX);
        append(writer, ",");
        appendReal(writer, plan.placeY);
        append(writer, "]");
    }
    else
    {
        append(writer, ",\"place\":null");
    }
    appendRealField(writer, "angle", plan.aimAngle);
    appendRealField(writer, "speed", plan.speed);
    appendIntField(writer, "target", plan.targetBall);
    appendIntField(writer, "pocket", plan.targetPocket);
    appendRealField(writer, "value", plan.value);
    appendIntField(writer, "simulations", plan.simulations);
    endRecord(output, writer);
    return 1;
}

int runEnter(Simulator& simulator, const Line&, ScriptOutput&)
{
    Game& game = simulator.game;
    confirmPlacement(game.world, game.match, game.shot);
    return 1;
}

int runState(Simulator& simulator, const Line&, ScriptOutput& output)
{
    Writer writer = startRecord(output, "state");
    appendState(writer, simulator.game);
    endRecord(output, writer);
    return 1;
}

struct Command
{
    const char* name;
    int argumentCounts; // bit n set when the command takes n arguments
    int (*run)(Simulator& simulator, const Line& line, ScriptOutput& output);
    const char* usage;
    const char* help; // what --help says of it, one line
};

constexpr int Takes0 = 1 << 0;
constexpr int Takes1 = 1 << 1;
constexpr int Takes2 = 1 << 2;
constexpr int Takes3 = 1 << 3;
constexpr int Takes5 = 1 << 5;

constexpr Command Commands[] = {
    {"seed", Takes1, runSeed, "seed N", "seed the random generator, as before a rack"},
    {"newgame", Takes0, runNewGame, "newgame", "rack the balls and start a new game"},
    {"rules", Takes1, runRules, "rules N", "the rule option bits (bit 0 is option 1)"},
    {"noise", Takes1 | Takes2, runNoise, "noise N [SEED]",
     "later shots with Gaussian errors of N x (0.125 deg, 0.075 m/s), drawn from SEED (0)"},
    {"step", Takes1, runStepLength, "step DT",
     "simulate in steps of DT seconds, 1e-05 <= DT <= 0.005 (0.004)"},
    {"clear", Takes0, runClear, "clear", "take every ball off the table"},
    {"ball", Takes3 | Takes5, runBall, "ball N X Y [VX VY]",
     "put ball N on the table at X Y (metres), moving at VX VY (m/s)"},
    {"player", Takes1, runPlayer, "player P", "whose turn it is, 0 or 1"},
    {"group", Takes1, runGroup, "group G", "the group ball, 0..15 (0: the table is open)"},
    {"mustcross", Takes1, runMustCross, "mustcross M",
     "the flag that a cue ball in hand must cross the centre line"},
    {"fouls", Takes2, runFouls, "fouls A B", "fouls in a row of both players"},
    {"targets", Takes2, runTargets, "targets A B", "target pockets of both players, 0..6"},
    {"aim", Takes0, runAim, "aim", "start a turn, aiming at the nearest legal ball"},
    {"shot", Takes2, runShot, "shot ANGLE POWER",
     "while aiming: shoot (degrees, m/s) and run until judged; prints a shot record"},
    {"place", Takes2, runPlace, "place X Y",
     "while placing: move the cue ball in hand; prints a place record"},
    {"enter", Takes0, runEnter, "enter", "while placing on a valid spot: start aiming"},
    {"plan", Takes0 | Takes1 | Takes2, runPlan, "plan [LEVEL [SEED]]",
     "while aiming or placing: print the computer's shot; LEVEL 1..5 (5), SEED (0)"},
    {"state", Takes0, runState, "state", "print a state record"},
};
static_assert(MaxTokens > 5, "the longest command, ball with velocity, has six tokens");

void splitLine(const char* text, int length, Line& line)
{
    memcpy(line.text, text, length);
    line.text[length] = 0;
    line.count = 0;
    char* p = line.text;
    for (;;)
    {
        while (*p == ' ' || *p == '\t')
        {
            *p++ = 0;
        }
        if (*p == 0)
        {
            return;
        }
        if (line.count < MaxTokens)
        {
            line.tokens[line.count] = p;
        }
        line.count++;
        while (*p != 0 && *p != ' ' && *p != '\t')
        {
            p++;
        }
    }
}

} // namespace

// The commands as --help lists them, one a line: the usage, then what it does.
void printCommands(FILE* out)
{
    for (const Command& command : Commands)
    {
        fprintf(out, "  %-20s%s\n", command.usage, command.help);
    }
}

// Runs one line (without its newline). Returns 1 when it ran, with any record in output.record, and
// 0 when it cannot run, with the reason in output.error; a failed line may have changed the game.
int runScriptLine(Simulator& simulator, const char* text, int length, ScriptOutput& output)
{
    output.record[0] = 0;
    output.recordLength = 0;
    output.error[0] = 0;
    if (length > ScriptLineMax)
    {
        return fail(output, "line is longer than %d bytes", ScriptLineMax);
    }
    if (memchr(text, 0, length) != nullptr)
    {
        return fail(output, "line contains a zero byte");
    }
    Line line = {};
    splitLine(text, length, line);
    if (line.count == 0 || line.tokens[0][0] == '#')
    {
        return 1;
    }
    for (const Command& command : Commands)
    {
        if (strcmp(line.tokens[0], command.name) != 0)
        {
            continue;
        }
        int arguments = line.count - 1;
        if (arguments >= MaxTokens || (command.argumentCounts & (1 << arguments)) == 0)
        {
            return fail(output, "wrong number of arguments: usage '%s', got %d", command.usage, arguments);
        }
        return command.run(simulator, line, output);
    }
    char quoted[QuotedTokenMax + 4];
    quoteToken(line.tokens[0], quoted);
    return fail(output, "unknown command '%s'", quoted);
}
