/*
 * Checks the command-line reader, the usage text and the level table from the options header. The
 * first test puts each table row's words after a program name, runs parseOptions, and compares the
 * returned request. For a refused row it then compares the error text; otherwise it compares the
 * parsed Options fields. The second test checks that formatUsage fits its buffer and names the
 * program and each option. The third checks the level table's order and names, and what
 * plannerLevel gives for levels outside 1 to 5.
 */
#include "app/options.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>

namespace
{

struct OptionsCase
{
    // Rows include glutInit's own words such as -display :7, which must pass without refusal, and
    // --help ahead of an unknown option, which still asks for help.
    std::initializer_list<const char*> words; // after the program name
    OptionsRequest request;
    int computerSeats;
    int level;
    // A flag: 1 when --seed was given, so that a seed of 0 is told apart from no seed.
    int hasSeed;
    unsigned seed;
    // Matched as a substring of the error buffer, so the full message may say more around it.
    const char* reason; // part of the refusal, or null
};

// Every way the command line can read, including what glutInit would take for itself.
const OptionsCase OptionsCases[] = {
    {{}, OptionsPlay, ComputerNone, 3, 0, 0, nullptr},
    {{"--computer", "2"}, OptionsPlay, ComputerSecond, 3, 0, 0, nullptr},
    {{"--computer=1", "--level", "1"}, OptionsPlay, ComputerFirst, 1, 0, 0, nullptr},
    {{"--level", "5"}, OptionsPlay, ComputerNone, 5, 0, 0, nullptr},
    {{"--computer", "both", "--level=2", "--seed", "42"}, OptionsPlay, ComputerBoth, 2, 1, 42, nullptr},
    {{"--seed", "4294967295"}, OptionsPlay, ComputerNone, 3, 1, 4294967295u, nullptr},
    {{"-display", ":7", "-sync", "--seed=0"}, OptionsPlay, ComputerNone, 3, 1, 0, nullptr},
    {{"--help", "--frobnicate"}, OptionsHelp, ComputerNone, 3, 0, 0, nullptr},
    {{"--version"}, OptionsVersion, ComputerNone, 3, 0, 0, nullptr},
    {{"--frobnicate"}, OptionsInvalid, ComputerNone, 3, 0, 0, "unknown option '--frobnicate'"},
    {{"--computer", "3"}, OptionsInvalid, ComputerNone, 3, 0, 0, "--computer takes 1, 2 or both"},
    {{"--computer"}, OptionsInvalid, ComputerNone, 3, 0, 0, "--computer needs a value"},
    {{"--level", "0"}, OptionsInvalid, ComputerNone, 3, 0, 0, "--level takes a level from 1 to 5"},
    {{"--level", "6"}, OptionsInvalid, ComputerNone, 3, 0, 0, "--level takes a level from 1 to 5"},
    {{"--level", "2x"}, OptionsInvalid, ComputerNone, 3, 0, 0, "--level takes a level from 1 to 5"},
    {{"--seed", "-1"}, OptionsInvalid, ComputerNone, 3, 0, 0, "--seed takes a whole number"},
    {{"--seed", "4294967296"}, OptionsInvalid, ComputerNone, 3, 0, 0, "--seed takes a whole number"},
    {{"--seed="}, OptionsInvalid, ComputerNone, 3, 0, 0, "--seed takes a whole number"},
};

} // namespace

TEST(Options, ReadsEveryFormAndRefusesWhatItCannotRead)
{
    for (const OptionsCase& row : OptionsCases)
    {
        // The longest row has five words, so argc reaches 6 and stays well inside the 16 slots.
        const char* argv[16] = {"cuesim-window"};
        int argc = 1;
        for (const char* word : row.words)
        {
            argv[argc++] = word;
        }
        Options options;
        // Zeroed so that a strstr on it stays within the buffer even if the parser writes nothing.
        char error[OptionErrorSize] = {};
        OptionsRequest request = parseOptions(argc, argv, options, error, sizeof error);
        // Labels each failure with the row's first word, because the loop otherwise gives no row
        // number.
        SCOPED_TRACE(argc > 1 ? argv[1] : "(none)");
        EXPECT_EQ(request, row.request);
        if (row.reason != nullptr)
        {
            EXPECT_NE(std::strstr(error, row.reason), nullptr) << error;
            // For refused rows the Options fields are not compared; only the request and the
            // message count.
            continue;
        }
        EXPECT_EQ(options.computerSeats, row.computerSeats);
        EXPECT_EQ(options.level, row.level);
        EXPECT_EQ(options.hasSeed, row.hasSeed);
        EXPECT_EQ(options.seed, row.seed);
    }
}

TEST(Options, UsageNamesTheProgramAndEveryOption)
{
    char text[2048];
    int length = formatUsage("cuesim-fs640", text, sizeof text);
    ASSERT_GT(length, 0);
    // A length below the buffer's size shows the usage text was not cut short.
    ASSERT_LT(length, (int)sizeof text);
    // "(default 3)" matches the start level that Options{} holds, which is checked in the next
    // test.
    for (const char* part : {"cuesim-fs640", "--computer", "--level", "--seed", "--help", "--version", "(default 3)"})
    {
        EXPECT_NE(std::strstr(text, part), nullptr) << part;
    }
}

// Five levels from the weakest to the strongest: each named in the help, each hand steadier than the
// one below (the strongest's exact), the strongest within the tournaments' standard noise, and the
// game starting in the middle.
TEST(Options, LevelTableRunsFromBeginnerToMaster)
{
    ASSERT_EQ(PlannerLevelCount, 5);
    EXPECT_EQ(MaxComputerLevel, 5);
    EXPECT_EQ(Options{}.level, 3);
    EXPECT_STREQ(PlannerLevels[0].name, "beginner");
    EXPECT_STREQ(PlannerLevels[PlannerLevelCount - 1].name, "master");
    EXPECT_LE(PlannerLevels[PlannerLevelCount - 1].noise, 1.0);
    char text[2048];
    formatUsage("cuesim-window", text, sizeof text);
    for (int level = 1; level <= PlannerLevelCount; level++)
    {
        const PlannerLevel& row = PlannerLevels[level - 1];
        EXPECT_NE(std::strstr(text, row.name), nullptr) << row.name;
        EXPECT_GE(row.noise, 0.0);
        EXPECT_GT(row.samples, 0);
        if (level > 1)
        {
            // The noise must fall strictly from each level to the next, so no two levels are
            // equally steady.
            EXPECT_LT(row.noise, PlannerLevels[level - 2].noise) << level;
        }
    }
    // Level 0 gives the first row and level 9 gives the last, so out-of-range levels land on the
    // table's ends.
    EXPECT_EQ(plannerLevel(0).noise, PlannerLevels[0].noise);
    EXPECT_EQ(plannerLevel(9).noise, PlannerLevels[PlannerLevelCount - 1].noise);
}
