// cuesim-sim: runs scripted table situations and shots on the game's core, without a window, and
// prints one JSON record per line that asks for one. Usage: cuesim-sim [SCRIPT]; without SCRIPT the
// commands come from standard input. Exit status 0 when every line ran, 2 at the first line that
// cannot run (after what the earlier lines printed), on a script that cannot be read and on output
// that cannot be written.
//
// One command per line, tokens separated by blanks or tabs; blank lines and lines starting with #
// are skipped. Integers are decimal or 0x-hexadecimal, reals finite decimals.
//   seed N              srand(N), as before a rack          newgame        racks and starts a game
//   rules N             the rule option bits                step DT        step length, 0 < DT <= 0.005
//   clear               every ball off the table            aim            starts a turn (auto aim)
//   ball N X Y [VX VY]  ball N on the table, moving         player P       whose turn, 0 or 1
//   group G             the group ball, 0..15               mustcross M    the must-cross flag
//   fouls A B           fouls in a row per player           targets A B    target pockets, 0..6
//   shot ANGLE POWER    while aiming: shoots and steps until the balls stop; prints a shot record
//   place X Y           while placing: moves and confines the cue ball in hand; prints a place record
//   enter               while placing on a valid spot: starts aiming
//   state               prints a state record
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "tools/sim_script.h"

namespace
{

constexpr const char* ProgramName = "cuesim-sim";
constexpr int FailureStatus = 2;

char lineText[ScriptLineMax + 1];
ScriptOutput output;

// Reads one line without its newline into lineText. A line longer than the limit is cut after one byte
// too many, which the interpreter rejects, so it is never split into two commands. Returns the length,
// or -1 at the end of the input.
int readLine(FILE* input)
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
    const char* scriptName = argc == 2 ? argv[1] : "standard input";
    FILE* input = stdin;
    if (argc == 2)
    {
        input = fopen(argv[1], "r");
        if (input == nullptr)
        {
            fprintf(stderr, "%s: cannot open %s: %s\n", ProgramName, scriptName, strerror(errno));
            return FailureStatus;
        }
    }
    resetSimulator();
    long lineNumber = 0;
    for (;;)
    {
        int length = readLine(input);
        // A line cut short by a read error is not run.
        if (length < 0 || ferror(input))
        {
            break;
        }
        lineNumber++;
        if (!runScriptLine(lineText, length, output))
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
