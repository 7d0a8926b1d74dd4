// cuesim-sim: runs scripted table situations and shots on the game's core, without a window, and
// prints one JSON record per line that asks for one. Usage: cuesim-sim [SCRIPT]; without SCRIPT (or
// with -) the commands come from standard input; --help prints the usage and the commands, --version
// the version. Exit status 0 when every line ran, 2 at the first line that cannot run (after what
// the earlier lines printed), on an unknown option, a script that cannot be read and on output that
// cannot be written.
//
// One command per line, tokens separated by blanks or tabs; blank lines and lines starting with #
// are skipped. Integers are decimal or 0x-hexadecimal, reals finite decimals. The commands and what
// they do stand in the interpreter's own table, which --help prints.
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
    "commands:\n";

constexpr const char* AfterCommandsText =
    "\n"
    "A plan record holds the spot for the cue ball in hand (null when not in hand), the angle, the\n"
    "speed, the target ball and its pocket, as the computer means to play them. LEVEL runs from 1\n"
    "(beginner) to 5 (master, the default); the search weighs each shot by seeded executions with\n"
    "the level's noise, which the record names: 'noise N' plays the shot with it. The game is not\n"
    "changed.\n"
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
        printCommands(stdout);
        fputs(AfterCommandsText, stdout);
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
