#include "planner/worker_pool.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>

namespace
{

constexpr int ItemCount = 1000;

struct Tally
{
    std::array<std::atomic<int>, ItemCount> runs{};
};

// Every item of every batch runs exactly once, on the caller alone and on pools wider than the
// machine, and a pool serves batch after batch with the threads it was made with.
TEST(WorkerPool, EveryItemRunsOnceOnAnyThreadCount)
{
    for (int threads : {0, 1, 2, 5, PlannerMaxThreads})
    {
        WorkerPool pool;
        startWorkerPool(pool, threads, 0);
        WorkerPool* used = threads == 0 ? nullptr : &pool;
        for (int batch = 0; batch < 3; batch++)
        {
            Tally tally;
            auto count = [&tally](int item) { tally.runs[item].fetch_add(1); };
            runItems(used, ItemCount, count);
            for (int item = 0; item < ItemCount; item++)
            {
                ASSERT_EQ(tally.runs[item].load(), 1) << threads << " threads, batch " << batch << ", item " << item;
            }
        }
    }
}

// A raised flag starts no item; the lead clears it as it takes its next decision, which then runs in full.
TEST(WorkerPool, StopHoldsUntilTheLeadTakesTheNextDecision)
{
    WorkerPool pool;
    startWorkerPool(pool, 3, 0);
    Tally tally;
    auto count = [&tally](int item) { tally.runs[item].fetch_add(1); };
    requestStop(pool);
    runItems(&pool, ItemCount, count);
    EXPECT_EQ(tally.runs[0].load(), 0);
    std::atomic<int> ran = 0;
    startLeadJob(pool, [&] {
        runItems(&pool, ItemCount, count);
        ran.store(1);
    });
    while (!ran.load() || !isLeadIdle(pool))
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    for (int item = 0; item < ItemCount; item++)
    {
        ASSERT_EQ(tally.runs[item].load(), 1) << item;
    }
}

} // namespace
