// The programs' command line: which seats the computer plays, how well, the seed of the first rack,
// and the help and version requests. The X options GLUT understands pass through untouched, so the
// programs still take -display and friends. Parsed before any window opens, so --help and --version
// work without a display.
#pragma once

#include "planner/levels.h"

constexpr int ComputerNone = 0;
constexpr int ComputerFirst = 1;  // the computer plays "Spieler 1"
constexpr int ComputerSecond = 2; // the computer plays "Spieler 2"
constexpr int ComputerBoth = ComputerFirst | ComputerSecond;
constexpr int MinComputerLevel = 1;
constexpr int MaxComputerLevel = PlannerLevelCount;
constexpr int OptionErrorSize = 160; // bytes for the reason a command line is refused

enum OptionsRequest
{
    OptionsPlay,    // start the game
    OptionsHelp,    // print the usage and exit 0
    OptionsVersion, // print the version and exit 0
    OptionsInvalid, // print the reason and the usage to standard error and exit 2
};

struct Options
{
    int computerSeats = ComputerNone; // Computer* bits: the seats the computer plays
    int level = DefaultGameLevel;     // 1..PlannerLevelCount: how well it plays
    int hasSeed = 0;                  // 1 when the first rack comes from seed instead of the clock
    unsigned seed = 0;                // the first rack's seed when hasSeed
};

OptionsRequest parseOptions(int argc, const char* const* argv, Options& options, char* error, int size);
int formatUsage(const char* program, char* text, int size);
