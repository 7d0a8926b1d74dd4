// cuesim-sim: runs scripted table situations and shots on the game's core, without a window, and
// prints one JSON record per line that asks for one. Usage: cuesim-sim [SCRIPT]; without SCRIPT (or
// with -) the commands come from standard input; --help prints the usage and the commands, --version
// the version. Exit status 0 when every line ran, 2 at the first line that cannot run (after what
// the earlier lines printed), on an unknown option, a script that cannot be read and on output that
// cannot be written.
//
// One command per line, tokens separated by blanks or tabs; blank lines and lines starting with #
// are skipped. Integers are decimal or 0x-hexadecimal, reals finite decimals.
//   seed N              seeds the rack's generator          newgame        racks and starts a game
//   rules N             the rule option bits                step DT        step length, 0 < DT <= 0.005
//   clear               every ball off the table            aim            starts a turn (auto aim)
//   ball N X Y [VX VY]  ball N on the table, moving         player P       whose turn, 0 or 1
//   group G             the group ball, 0..15               mustcross M    the must-cross flag
//   fouls A B           fouls in a row per player           targets A B    target pockets, 0..6
//   shot ANGLE POWER    while aiming: shoots and steps until the balls stop; prints a shot record
//   place X Y           while placing: moves and confines the cue ball in hand; prints a place record
//   enter               while placing on a valid spot: starts aiming
//   plan [LEVEL [SEED]] while aiming or placing: the computer's shot at level 1..3 (default 3) with
//                       the seed of its errors (default 0); prints a plan record, changes nothing
//   state               prints a state record
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "sim/sim_script.h"

namespace
{

constexpr const char* ProgramName = "cuesim-sim";
constexpr int FailureStatus = 2;

constexpr const char* UsageText =
    "usage: cuesim-sim [SCRIPT]\n"
    "       cuesim-sim --help | --version\n"
    "\n"
    "Runs scripted table situations and shots on the game's physics and referee, without a window,\n"
    "and prints one JSON record a line. The commands come from SCRIPT, or from standard input when\n"
    "SCRIPT is missing or -. One command a line; blank lines and lines starting with # are skipped.\n"
    "\n"
    "commands:\n"
    "  seed N              seed the random generator, as before a rack\n"
    "  newgame             rack the balls and start a new game\n"
    "  rules N             the rule option bits (bit 0 is option 1)\n"
    "  step DT             simulate in steps of DT seconds, 0 < DT <= 0.005 (default 0.004)\n"
    "  clear               take every ball off the table\n"
    "  ball N X Y [VX VY]  put ball N on the table at X Y (metres), moving at VX VY (m/s)\n"
    "  player P            whose turn it is, 0 or 1\n"
    "  group G             the group ball, 0..15 (0: the table is open)\n"
    "  mustcross M         the flag that a cue ball in hand must cross the centre line\n"
    "  fouls A B           fouls in a row of both players\n"
    "  targets A B         target pockets of both players, 0..6\n"
    "  aim                 start a turn, aiming at the nearest legal ball\n"
    "  shot ANGLE POWER    while aiming: shoot (degrees, m/s) and run until judged; prints a shot record\n"
    "  place X Y           while placing: move the cue ball in hand; prints a place record\n"
    "  enter               while placing on a valid spot: start aiming\n"
    "  plan [LEVEL [SEED]] while aiming or placing: print the computer's shot; LEVEL 1..3 (3), SEED (0)\n"
    "  state               print a state record\n"
    "\n"
    "A plan record holds the spot for the cue ball in hand (null when not in hand), the angle, the\n"
    "speed, the target ball and its pocket; level 3 plays its best, 1 and 2 add errors drawn from\n"
    "SEED. The game is not changed.\n"
    "\n"
    "Exit status: 0 when every line ran, 2 at the first line that cannot run, on an unknown option\n"
    "and on a script that cannot be read.\n";

// Reads one line without its newline into lineText. A line longer than the limit is cut after one byte
// too many, which the interpreter rejects, so it is never split into two commands. Returns the length,
// or -1 at the end of the input.
int readLine(FILE* input, char (&lineText)[ScriptLineMax + 1])
{
    int length = 0;
    int c = getc(input);
    if (c == EOF)
    {
        return -1;
    }
    while (c != EOF && c != '\n')
    {
        lineText[length++] = (char)c;
        if (length > ScriptLineMax)
        {
            break;
        }
        c = getc(input);
    }
    return length;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 2)
    {
        fprintf(stderr, "usage: %s [SCRIPT]\n", ProgramName);
        return FailureStatus;
    }
    const char* argument = argc == 2 ? argv[1] : "-";
    if (strcmp(argument, "--help") == 0 || strcmp(argument, "-h") == 0)
    {
        fputs(UsageText, stdout);
        return fflush(stdout) == 0 ? 0 : FailureStatus;
    }
    if (strcmp(argument, "--version") == 0)
    {
        printf("%s %s\n", ProgramName, CUESIM_VERSION);
        return fflush(stdout) == 0 ? 0 : FailureStatus;
    }
    // Any other word starting with a dash is an option this program does not know, not a script name;
    // a script whose name starts with a dash is still reachable as ./-name.
    if (argument[0] == '-' && argument[1] != 0)
    {
        fprintf(stderr, "%s: unknown option '%s'; try '%s --help'\n", ProgramName, argument, ProgramName);
        return FailureStatus;
    }
    int fromFile = strcmp(argument, "-") != 0;
    const char* scriptName = fromFile ? argument : "standard input";
    FILE* input = stdin;
    if (fromFile)
    {
        input = fopen(argument, "r");
        if (input == nullptr)
        {
            fprintf(stderr, "%s: cannot open %s: %s\n", ProgramName, scriptName, strerror(errno));
            return FailureStatus;
        }
    }
    // The planner's threads are made once for every plan of the script.
    WorkerPool pool;
    startWorkerPool(pool, defaultPlannerThreads(), 0);
    Simulator simulator;
    simulator.pool = &pool;
    char lineText[ScriptLineMax + 1];
    ScriptOutput output;
    long lineNumber = 0;
    for (;;)
    {
        int length = readLine(input, lineText);
        // A line cut short by a read error is not run.
        if (length < 0 || ferror(input))
        {
            break;
        }
        lineNumber++;
        if (!runScriptLine(simulator, lineText, length, output))
        {
            fflush(stdout);
            fprintf(stderr, "%s: line %ld: %s\n", ProgramName, lineNumber, output.error);
            return FailureStatus;
        }
        fwrite(output.record, 1, output.recordLength, stdout);
    }
    if (ferror(input))
    {
        fflush(stdout);
        fprintf(stderr, "%s: cannot read %s: %s\n", ProgramName, scriptName, strerror(errno));
        return FailureStatus;
    }
    if (fflush(stdout) != 0 || ferror(stdout))
    {
        fprintf(stderr, "%s: cannot write the records: %s\n", ProgramName, strerror(errno));
        return FailureStatus;
    }
    return 0;
}
