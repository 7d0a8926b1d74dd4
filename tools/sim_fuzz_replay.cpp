// sim-fuzz-replay: runs the fuzz entry point without libFuzzer, with any compiler. Usage:
// sim-fuzz-replay [--random COUNT] [--seed SEED] [FILE...]. It runs each FILE as one input (a corpus
// or a crash found by the fuzzer), then COUNT pseudo-random scripts generated from SEED: mostly
// well-formed commands with arguments near their limits, some malformed tokens, raw bytes and
// over-long lines. The same seed gives the same scripts on every machine. Exit status 0 when every
// input passed; a failed check aborts.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "sim/sim_script.h"
#include "tools/sim_fuzz.h"

namespace
{

constexpr int InputSize = 1 << 16;
constexpr int MaxLinesPerInput = 40;

uint8_t input[InputSize];
int inputLength;
uint64_t generatorState;

// xorshift64*: a fixed generator of the scripts, apart from the game's own, which the scripts seed.
uint64_t nextScriptBits()
{
    generatorState ^= generatorState >> 12;
    generatorState ^= generatorState << 25;
    generatorState ^= generatorState >> 27;
    return generatorState * 2685821657736338717ULL;
}

int randomBelow(int limit)
{
    return (int)((nextScriptBits() >> 33) % (uint64_t)limit);
}

double randomBetween(double low, double high)
{
    return low + (high - low) * (double)(nextScriptBits() >> 11) / 9007199254740992.0;
}

void put(const char* text)
{
    int length = (int)strlen(text);
    if (inputLength + length <= InputSize)
    {
        memcpy(input + inputLength, text, length);
        inputLength += length;
    }
}

void putByte(uint8_t byte)
{
    if (inputLength < InputSize)
    {
        input[inputLength++] = byte;
    }
}

// Tokens at and around the limits of every argument, and tokens that are not numbers at all.
constexpr const char* OddTokens[] = {
    "0",         "-0",         "1",          "-1",          "2",          "3",     "6",     "7",
    "8",         "15",         "16",         "0x10",        "0XfF",       "0x",    "010",   "+5",
    "0xfff5",    "0xffffffff", "4294967296", "-2147483648", "2147483648", "1e6",   "0.004", "0.005",
    "0.0050001", "5e-3",       "1e-300",     "1e309",       "-1e309",     "nan",   "inf",   "-inf",
    "0x1p3",     "1.5",        "-1.42",      "1.42",        "0.71",       "-0.71", "1000",  "1000.5",
    "-1000",     "7.5",        "8",          "90",          "180",        "-45",   "1e9",   "1e10",
    "abc",       ".",          "-",          "+",           "1..2",       "1e",    "#",     "1,5",
};
constexpr int OddTokenCount = sizeof OddTokens / sizeof OddTokens[0];

constexpr const char* SnapCoordinates[] = {"0",     "0.061", "-0.0305", "0.71",
                                           "-0.71", "1.42",  "0.7355",  "1.4455"};
constexpr int SnapCoordinateCount = sizeof SnapCoordinates / sizeof SnapCoordinates[0];

constexpr const char* CommandNames[] = {
    "seed",  "newgame", "rules", "step", "clear", "ball",  "player", "group", "mustcross",
    "fouls", "targets", "aim",   "shot", "place", "enter", "state",  "State", "bogus",
};
constexpr int CommandNameCount = sizeof CommandNames / sizeof CommandNames[0];

// Argument kinds of each command, in the order of CommandNames: i ball number, b bit pattern, s step
// length, x coordinate, v velocity, p player, g group, m flag, f foul count, t pocket, a angle, w power.
constexpr const char* ArgumentKinds[CommandNameCount] = {
    "b", "", "b", "s", "", "ixyvv", "p", "g", "m", "ff", "tt", "", "aw", "xy", "", "", "", "",
};

void putArgument(char kind)
{
    char text[64];
    switch (kind)
    {
    case 'i':
    case 'g':
        snprintf(text, sizeof text, "%d", randomBelow(16));
        break;
    case 'b':
        snprintf(text, sizeof text, "0x%x", (unsigned)nextScriptBits());
        break;
    case 's':
        snprintf(text, sizeof text, "%.6g", randomBetween(0.0005, 0.005));
        break;
    case 'x':
    case 'y':
        // A few exact spots (centre, head spot, cushion lines, pocket centres) so balls coincide,
        // touch or sit on a boundary now and then; otherwise anywhere on or just off the cloth.
        if (randomBelow(4) == 0)
        {
            snprintf(text, sizeof text, "%s", SnapCoordinates[randomBelow(SnapCoordinateCount)]);
        }
        else
        {
            snprintf(text, sizeof text, "%.9g",
                     kind == 'x' ? randomBetween(-1.5, 1.5) : randomBetween(-0.8, 0.8));
        }
        break;
    case 'v':
        snprintf(text, sizeof text, "%.9g", randomBetween(-3.0, 3.0));
        break;
    case 'p':
        snprintf(text, sizeof text, "%d", randomBelow(2));
        break;
    case 'm':
    case 'f':
        snprintf(text, sizeof text, "%d", randomBelow(4));
        break;
    case 't':
        snprintf(text, sizeof text, "%d", randomBelow(7));
        break;
    case 'a':
        snprintf(text, sizeof text, "%.9g", randomBetween(-720.0, 720.0));
        break;
    default:
        snprintf(text, sizeof text, "%.9g", randomBetween(0.0, 8.0));
        break;
    }
    put(text);
}

void putCommandLine()
{
    // Commands that start games and shots come more often, so scripts get past the opening.
    constexpr int Favoured[] = {1, 11, 12, 12, 12, 13, 14, 15};
    int command = randomBelow(2) == 0 ? Favoured[randomBelow(8)] : randomBelow(CommandNameCount);
    put(randomBelow(10) == 0 ? "\t " : "");
    put(CommandNames[command]);
    const char* kinds = ArgumentKinds[command];
    int kindCount = (int)strlen(kinds);
    int count = kindCount;
    // A ball without a velocity is as common as one with.
    if (command == 5 && randomBelow(2) == 0)
    {
        count = 3;
    }
    if (randomBelow(40) == 0)
    {
        count += randomBelow(3) - 1;
    }
    for (int i = 0; i < count; i++)
    {
        put(randomBelow(8) == 0 ? " \t" : " ");
        char kind = i < kindCount ? kinds[i] : 0;
        if (kind == 0 || randomBelow(30) == 0)
        {
            put(OddTokens[randomBelow(OddTokenCount)]);
        }
        else
        {
            putArgument(kind);
        }
    }
}

void putRandomBytes()
{
    int length = randomBelow(64);
    for (int i = 0; i < length; i++)
    {
        uint8_t byte = (uint8_t)randomBelow(256);
        putByte(byte == '\n' ? ' ' : byte);
    }
}

void putLongLine()
{
    int length = ScriptLineMax - 2 + randomBelow(5);
    put("state");
    for (int i = 5; i < length; i++)
    {
        putByte(randomBelow(2) == 0 ? ' ' : '\t');
    }
}

void generateInput()
{
    inputLength = 0;
    // Most scripts start a game, so their shots get past the phase check.
    if (randomBelow(4) != 0)
    {
        char opening[64];
        snprintf(opening, sizeof opening, "seed %d\nnewgame\n", randomBelow(100000));
        put(opening);
    }
    int lines = 1 + randomBelow(MaxLinesPerInput);
    for (int line = 0; line < lines; line++)
    {
        int kind = randomBelow(100);
        if (kind < 94)
        {
            putCommandLine();
        }
        else if (kind < 96)
        {
            put(randomBelow(2) == 0 ? "# a comment" : "   ");
        }
        else if (kind < 99)
        {
            putRandomBytes();
        }
        else
        {
            putLongLine();
        }
        if (line + 1 < lines || randomBelow(2) == 0)
        {
            putByte('\n');
        }
    }
}

int readInput(const char* name)
{
    FILE* file = fopen(name, "rb");
    if (file == nullptr)
    {
        fprintf(stderr, "sim-fuzz-replay: cannot open %s\n", name);
        return 0;
    }
    inputLength = (int)fread(input, 1, InputSize, file);
    fclose(file);
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    long count = 0;
    generatorState = 0x9e3779b97f4a7c15ULL;
    int argument = 1;
    for (; argument + 1 < argc; argument += 2)
    {
        if (strcmp(argv[argument], "--random") == 0)
        {
            count = strtol(argv[argument + 1], nullptr, 10);
        }
        else if (strcmp(argv[argument], "--seed") == 0)
        {
            generatorState ^= strtoull(argv[argument + 1], nullptr, 0) * 0xbf58476d1ce4e5b9ULL;
        }
        else
        {
            break;
        }
    }
    if (generatorState == 0)
    {
        generatorState = 1;
    }
    int fileCount = argc - argument;
    for (; argument < argc; argument++)
    {
        if (!readInput(argv[argument]))
        {
            return 2;
        }
        LLVMFuzzerTestOneInput(input, inputLength);
    }
    for (long i = 0; i < count; i++)
    {
        generateInput();
        LLVMFuzzerTestOneInput(input, inputLength);
    }
    printf(
        "sim-fuzz-replay: %d files and %ld random scripts passed: %lld lines ran, %lld shots, %lld steps\n",
        fileCount, count, fuzzLinesRun, fuzzShotsRun, fuzzStepsRun);
    return 0;
}
