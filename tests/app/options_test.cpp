#include "app/options.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>

namespace
{

struct OptionsCase
{
    std::initializer_list<const char*> words; // after the program name
    OptionsRequest request;
    int computerSeats;
    int level;
    int hasSeed;
    unsigned seed;
    const char* reason; // part of the refusal, or null
};

// Every way the command line can read, including what glutInit would take for itself.
const OptionsCase OptionsCases[] = {
    {{}, OptionsPlay, ComputerNone, 3, 0, 0, nullptr},
    {{"--computer", "2"}, OptionsPlay, ComputerSecond, 3, 0, 0, nullptr},
    {{"--computer=1", "--level", "1"}, OptionsPlay, ComputerFirst, 1, 0, 0, nullptr},
    {{"--computer", "both", "--level=2", "--seed", "42"}, OptionsPlay, ComputerBoth, 2, 1, 42, nullptr},
    {{"--seed", "4294967295"}, OptionsPlay, ComputerNone, 3, 1, 4294967295u, nullptr},
    {{"-display", ":7", "-sync", "--seed=0"}, OptionsPlay, ComputerNone, 3, 1, 0, nullptr},
    {{"--help", "--frobnicate"}, OptionsHelp, ComputerNone, 3, 0, 0, nullptr},
    {{"--version"}, OptionsVersion, ComputerNone, 3, 0, 0, nullptr},
    {{"--frobnicate"}, OptionsInvalid, ComputerNone, 3, 0, 0, "unknown option '--frobnicate'"},
    {{"--computer", "3"}, OptionsInvalid, ComputerNone, 3, 0, 0, "--computer takes 1, 2 or both"},
    {{"--computer"}, OptionsInvalid, ComputerNone, 3, 0, 0, "--computer needs a value"},
    {{"--level", "0"}, OptionsInvalid, ComputerNone, 3, 0, 0, "--level takes 1, 2 or 3"},
    {{"--level", "2x"}, OptionsInvalid, ComputerNone, 3, 0, 0, "--level takes 1, 2 or 3"},
    {{"--seed", "-1"}, OptionsInvalid, ComputerNone, 3, 0, 0, "--seed takes a whole number"},
    {{"--seed", "4294967296"}, OptionsInvalid, ComputerNone, 3, 0, 0, "--seed takes a whole number"},
    {{"--seed="}, OptionsInvalid, ComputerNone, 3, 0, 0, "--seed takes a whole number"},
};

} // namespace

TEST(Options, ReadsEveryFormAndRefusesWhatItCannotRead)
{
    for (const OptionsCase& row : OptionsCases)
    {
        const char* argv[16] = {"cuesim-window"};
        int argc = 1;
        for (const char* word : row.words)
        {
            argv[argc++] = word;
        }
        Options options;
        char error[OptionErrorSize] = {};
        OptionsRequest request = parseOptions(argc, argv, options, error, sizeof error);
        SCOPED_TRACE(argc > 1 ? argv[1] : "(none)");
        EXPECT_EQ(request, row.request);
        if (row.reason != nullptr)
        {
            EXPECT_NE(std::strstr(error, row.reason), nullptr) << error;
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
    char text[1024];
    int length = formatUsage("cuesim-fs640", text, sizeof text);
    ASSERT_GT(length, 0);
    ASSERT_LT(length, (int)sizeof text);
    for (const char* part : {"cuesim-fs640", "--computer", "--level", "--seed", "--help", "--version"})
    {
        EXPECT_NE(std::strstr(text, part), nullptr) << part;
    }
}
