#include "planner/opponent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <thread>

#include "base/random.h"
#include "game/input.h"

namespace
{

constexpr double StopBoundMs = 10.0; // a thrown-away search ends this soon, as the median of the tries
constexpr int StopTries = 7;
constexpr int SearchHeadStartMs = 15; // the search runs this long before it is thrown away

// A seeded rack before the break: a turn whose search simulates hundreds of shots.
Game rack(unsigned seed)
{
    Game game;
    game.random = seededRandom(seed);
    startNewGame(game);
    return game;
}

double millisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// A new game thrown at a running search, as the N key does: the frame that throws it away does not
// wait, the search ends within a few milliseconds, and the pool then plans the new turn exactly as
// a plan on the caller's thread alone does.
TEST(Opponent, ThrownAwaySearchEndsWithinTenMilliseconds)
{
    double stops[StopTries];
    for (int attempt = 0; attempt < StopTries; attempt++)
    {
        Opponent opponent;
        opponent.seats = 3;
        opponent.threads = 2;
        Game game = rack(40u + attempt);
        updateOpponent(opponent, game);
        std::shared_ptr<OpponentSearch> thrown = opponent.search;
        ASSERT_TRUE(thrown);
        std::this_thread::sleep_for(std::chrono::milliseconds(SearchHeadStartMs));
        ASSERT_EQ(thrown->done.load(), 0) << "the search ended before it could be thrown away";
        Game next = rack(80u + attempt);
        auto start = std::chrono::steady_clock::now();
        updateOpponent(opponent, next);
        double handOver = millisecondsSince(start);
        // Polled with short sleeps: a spinning test thread would take the core from the search.
        while (!thrown->done.load())
        {
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        stops[attempt] = millisecondsSince(start);
        EXPECT_LT(handOver, 1.0) << "the frame waited for the search";
        EXPECT_EQ(thrown->found.valid, 0);
        while (!opponent.plan.valid)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            updateOpponent(opponent, next);
        }
        PlannedShot alone = planShot(next, opponent.level, opponent.seed, nullptr);
        EXPECT_EQ(std::bit_cast<std::uint64_t>(opponent.plan.aimAngle), std::bit_cast<std::uint64_t>(alone.aimAngle));
        EXPECT_EQ(std::bit_cast<std::uint64_t>(opponent.plan.speed), std::bit_cast<std::uint64_t>(alone.speed));
    }
    std::sort(stops, stops + StopTries);
    std::printf("thrown-away search ended after");
    for (double stop : stops)
    {
        std::printf(" %.3f", stop);
    }
    std::printf(" ms\n");
    EXPECT_LT(stops[StopTries / 2], StopBoundMs);
}

} // namespace
