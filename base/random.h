// The game's own random generator, held in the game value so a copied game draws the same sequence
// as the game it was copied from. It is the additive feedback generator behind the C library's rand
// here (31 words, lags 3 and 31, the low bit of each sum dropped), so a seed racks the same balls and
// draws the same texture noise as rand did.
#pragma once

#include <cstdint>

#include "base/fields.h"

constexpr int RandomWords = 31;  // words of feedback state
constexpr int RandomLag = 3;     // the front word starts this far ahead of the rear one
constexpr int RandomMax = 32767; // the range the rack's formulas are written for

struct Random
{
    std::int32_t words[RandomWords] = {}; // the feedback state; never all zero once seeded
    std::int32_t front = RandomLag;       // index of the word the next draw adds into
    std::int32_t rear = 0;                // index of the word it adds
};

template <class Visit>
constexpr void visitFields(Random& random, Visit&& visit)
{
    auto& [words, front, rear] = random;
    visit(words, {"words"}), visit(front, {"front", 0, RandomWords - 1}), visit(rear, {"rear", 0, RandomWords - 1});
}

// The next draw in 0 .. 2^31 - 1, as rand returns it.
constexpr int nextRandom(Random& random)
{
    std::uint32_t sum = (std::uint32_t)random.words[random.front] + (std::uint32_t)random.words[random.rear];
    random.words[random.front] = (std::int32_t)sum;
    random.front = random.front + 1 == RandomWords ? 0 : random.front + 1;
    random.rear = random.rear + 1 == RandomWords ? 0 : random.rear + 1;
    return (int)(sum >> 1);
}

// Seeding as the C library does it: the words from the minimal standard generator (16807 modulo
// 2^31 - 1, computed without overflow by Schrage's method), then ten rounds of draws thrown away
// so the start no longer shows the seed's linear pattern. Seed 0 counts as 1; a seed above 2^31 - 1
// enters as the 32-bit signed word it wraps to, as it does there.
constexpr Random seededRandom(unsigned seed)
{
    Random random;
    if (seed == 0)
    {
        seed = 1;
    }
    random.words[0] = (std::int32_t)seed;
    std::int32_t word = (std::int32_t)seed;
    for (int i = 1; i < RandomWords; i++)
    {
        long long high = word / 127773;
        long long low = word % 127773;
        word = (std::int32_t)(16807 * low - 2836 * high);
        if (word < 0)
        {
            word += 2147483647;
        }
        random.words[i] = word;
    }
    for (int i = 0; i < 10 * RandomWords; i++)
    {
        nextRandom(random);
    }
    return random;
}

// A draw reduced to 0..RandomMax: masking the well-mixed low bits keeps every draw uniform.
constexpr int drawRandom(Random& random)
{
    return nextRandom(random) & RandomMax;
}

// Before any seed the C library behaves as if seeded with 1; so does a fresh game.
constexpr Random UnseededRandom = seededRandom(1);

// A standard normal draw (mean 0, deviation 1) by the Box-Muller transform from two draws of the
// generator; the first is kept above zero so its logarithm is finite.
double drawGaussian(Random& random);
