/*
 * Reads the command line into Options and writes the usage text. parseOptions walks the words,
 * skips GLUT's X options with their values, and splits each remaining word into a name and a
 * value. readOption then checks the value against that name's range through readNumber.
 * formatUsage adds one help line per planner level and returns the full length, as snprintf does.
 */
#include "app/options.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{

// The X options freeglut's glutInit takes out of the command line, and whether each takes a value.
struct XOption
{
    const char* name;
    int takesValue;
};

// Matched by whole word only; an option that takes a value also consumes the next word, even one
// that starts with a dash.
constexpr XOption XOptions[] = {
    {"-display", 1}, {"-geometry", 1}, {"-iconic", 0}, {"-indirect", 0},
    {"-direct", 0},  {"-gldebug", 0},  {"-sync", 0},
};

// A whole decimal number within low..high, nothing before or after it.
int readNumber(const char* text, unsigned long long high, unsigned long long& value)
{
    // strtoull accepts leading white space and a sign, and turns a minus into a large unsigned
    // value, so the first character must be a digit; null and empty text fail here.
    if (text == nullptr || *text < '0' || *text > '9')
    {
        return 0;
    }
    char* end = nullptr;
    // strtoull sets ERANGE only on overflow and leaves errno alone on success, so it is cleared
    // first; a number of twenty-one digits fails here.
    errno = 0;
    value = std::strtoull(text, &end, 10);
    // "12x" fails because end stops at 'x'; "5" with high 4 fails on the range.
    return errno == 0 && *end == '\0' && value <= high;
}

// Produces text such as "--level takes a level from 1 to 5" and returns 0, so callers can return
// its result directly.
int refuse(char* error, int size, const char* what, const char* option)
{
    snprintf(error, size, "%s %s", option, what);
    return 0;
}

// Reads the value of one of the game's own options; returns 0 with the reason in error.
int readOption(const char* option, const char* value, Options& options, char* error, int size)
{
    unsigned long long number = 0;
    // The last word "--seed" with nothing after it fails here, before any name is matched.
    if (value == nullptr)
    {
        return refuse(error, size, "needs a value", option);
    }
    if (std::strcmp(option, "--computer") == 0)
    {
        if (std::strcmp(value, "both") == 0)
        {
            options.computerSeats = ComputerBoth;
            return 1;
        }
        // readNumber bounds the value only from above, so 0 is refused here; 1 maps to
        // ComputerFirst and 2 to ComputerSecond.
        if (!readNumber(value, 2, number) || number < 1)
        {
            return refuse(error, size, "takes 1, 2 or both", option);
        }
        options.computerSeats = number == 1 ? ComputerFirst : ComputerSecond;
        return 1;
    }
    if (std::strcmp(option, "--level") == 0)
    {
        if (!readNumber(value, MaxComputerLevel, number) || number < MinComputerLevel)
        {
            return refuse(error, size, "takes a level from 1 to 5", option);
        }
        options.level = (int)number;
        return 1;
    }
    // parseOptions lets only three names through, so any name that reaches this point is --seed.
    if (!readNumber(value, 0xffffffffull, number))
    {
        return refuse(error, size, "takes a whole number from 0 to 4294967295", option);
    }
    // Each option may repeat, and the last value wins.
    options.hasSeed = 1;
    options.seed = (unsigned)number;
    return 1;
}

} // namespace

// Options take their value as the next word or after "=". The first option that cannot be read ends
// the parse with its reason; --help and --version answer at once, whatever follows.
OptionsRequest parseOptions(int argc, const char* const* argv, Options& options, char* error, int size)
{
    for (int i = 1; i < argc; i++)
    {
        const char* word = argv[i];
        if (std::strcmp(word, "--help") == 0 || std::strcmp(word, "-h") == 0)
        {
            return OptionsHelp;
        }
        if (std::strcmp(word, "--version") == 0)
        {
            return OptionsVersion;
        }
        const XOption* xOption = nullptr;
        // The names are distinct, so at most one can match even without a break.
        for (const XOption& candidate : XOptions)
        {
            if (std::strcmp(word, candidate.name) == 0)
            {
                xOption = &candidate;
            }
        }
        if (xOption != nullptr)
        {
            i += xOption->takesValue;
            continue;
        }
        // Zero-filled, so copying the part before '=' leaves a terminated name.
        char option[32] = {};
        const char* value = nullptr;
        const char* equals = std::strchr(word, '=');
        // "--level=3" splits into "--level" and "3". If 32 or more characters come before '=',
        // option stays empty and the word is reported as unknown.
        if (equals != nullptr && equals - word < (long)sizeof option)
        {
            std::memcpy(option, word, equals - word);
            value = equals + 1;
        }
        else if (std::strlen(word) < sizeof option)
        {
            std::strcpy(option, word);
            // The next word is taken even if it looks like an option: "--seed --level" reads
            // "--level" as the seed and is refused.
            value = i + 1 < argc ? argv[++i] : nullptr;
        }
        int known = std::strcmp(option, "--computer") == 0 || std::strcmp(option, "--level") == 0 ||
                    std::strcmp(option, "--seed") == 0;
        if (!known)
        {
            // The report shows the whole word, including any "=value".
            snprintf(error, size, "unknown option '%s'", word);
            return OptionsInvalid;
        }
        if (!readOption(option, value, options, error, size))
        {
            return OptionsInvalid;
        }
    }
    return OptionsPlay;
}

// The levels' lines come from the planner's own table, so the help names what the computer plays.
int formatUsage(const char* program, char* text, int size)
{
    // snprintf returns the length the whole text needs, which can exceed size when the buffer is
    // short.
    int length = snprintf(text, size,
                          "Usage: %s [--computer 1|2|both] [--level 1..5] [--seed N] [X options]\n"
                          "       %s --help | --version\n"
                          "Eight-ball pool in 3D for two players at one keyboard, or against the computer.\n"
                          "  --computer 1|2|both  the computer plays Spieler 1, Spieler 2, or both seats\n"
                          "  --level 1..5         how well the computer plays (default %d); each level errs\n"
                          "                       by a multiple of 0.125 degrees and 0.075 m/s:\n",
                          program, program, DefaultGameLevel);
    // Stops after a failed or truncated write, because going on would give snprintf a position
    // past the buffer.
    for (int level = 1; level <= PlannerLevelCount && length >= 0 && length < size; level++)
    {
        const PlannerLevel& row = PlannerLevels[level - 1];
        length += snprintf(text + length, size - length, "                       %d %-9s noise x%g\n", level,
                           row.name, row.noise);
    }
    // A length of size or more tells the caller that the buffer was too small.
    if (length < 0 || length >= size)
    {
        return length;
    }
    return length + snprintf(text + length, size - length,
                             "  --seed N             draw the first rack from seed N instead of the clock\n"
                             "  --help               print this help and exit\n"
                             "  --version            print the version and exit\n"
                             "X options such as -display NAME go to the GLUT library.\n");
}
