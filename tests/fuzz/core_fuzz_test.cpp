#include "fuzz/core_fuzz.h"

#include <gtest/gtest.h>

#include <cstdint>

// The fuzz entry point aborts with its reason on any broken invariant; here it runs on a fixed set of
// pseudo-random inputs, so every build (also the sanitizer build) plays them. The counts show that
// the inputs reach the play itself: shots taken and judged, not only key events.
TEST(CoreFuzz, PseudoRandomPlayKeepsTheInvariants)
{
    uint64_t state = 0x2545f4914f6cdd1dULL;
    uint8_t input[CoreFuzzInputMax];
    long long shotsBefore = coreFuzzShotsEnded;
    for (int i = 0; i < 60; i++)
    {
        int length = buildCoreFuzzInput(state, input, CoreFuzzInputMax);
        LLVMFuzzerTestOneInput(input, (size_t)length);
    }
    EXPECT_GT(coreFuzzShotsEnded - shotsBefore, 30);
}
