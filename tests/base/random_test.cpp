#include "base/random.h"

#include <gtest/gtest.h>

#include <cstdlib>

// The racks, the texture noise and every stored result were made with the C library's rand, so the
// game's own generator must give its sequence to the draw, for seeds at the edges of the range too:
// 0 counts as 1 there, and 2^31 and above wrap to negative words.
TEST(Random, DrawsWhatTheCLibraryDrawsForTheSameSeed)
{
    const unsigned seeds[] = {0u, 1u, 7u, 42u, 20260413u, 1u << 31, 4294967295u};
    constexpr int Draws = 100000;
    for (unsigned seed : seeds)
    {
        Random random = seededRandom(seed);
        std::srand(seed);
        for (int draw = 0; draw < Draws; draw++)
        {
            int expected = std::rand();
            ASSERT_EQ(nextRandom(random), expected) << "seed " << seed << " draw " << draw;
        }
    }
}

// Before any seed the C library behaves as if seeded with 1; the fresh generator does the same.
TEST(Random, UnseededIsSeedOne)
{
    Random unseeded = UnseededRandom;
    Random one = seededRandom(1);
    for (int draw = 0; draw < 1000; draw++)
    {
        ASSERT_EQ(nextRandom(unseeded), nextRandom(one)) << draw;
    }
}

// A copy is the generator's whole state: it continues exactly where the original stands, and
// drawing from one leaves the other alone.
TEST(Random, CopyContinuesTheSameSequence)
{
    Random original = seededRandom(20260413);
    for (int draw = 0; draw < 777; draw++)
    {
        nextRandom(original);
    }
    Random copy = original;
    int ahead[500];
    for (int& value : ahead)
    {
        value = nextRandom(original);
    }
    for (int draw = 0; draw < 500; draw++)
    {
        ASSERT_EQ(nextRandom(copy), ahead[draw]) << draw;
    }
}

// The rack's draws are rand's reduced to 0..RandomMax by their low bits.
TEST(Random, DrawIsTheLowBitsOfTheNextNumber)
{
    Random full = seededRandom(99);
    Random reduced = seededRandom(99);
    for (int draw = 0; draw < 1000; draw++)
    {
        int value = drawRandom(reduced);
        ASSERT_EQ(value, nextRandom(full) & RandomMax) << draw;
        ASSERT_GE(value, 0);
        ASSERT_LE(value, RandomMax);
    }
}
