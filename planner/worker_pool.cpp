#include "planner/worker_pool.h"

#include <sys/resource.h>
#include <unistd.h>

namespace
{

// Failing to change it leaves the thread at the process's priority, which only costs frames.
void applyNiceness(int niceness)
{
    if (niceness != 0)
    {
        setpriority(PRIO_PROCESS, (id_t)gettid(), niceness);
    }
}

// Takes items from the counter until the batch is used up or the decision is stopped; the flag is
// read before every item, so a stop waits for at most the items already begun.
void takeItems(WorkerPool& pool, const PoolBatch& batch)
{
    while (!pool.stop.load(std::memory_order_relaxed))
    {
        int item = pool.next.fetch_add(1, std::memory_order_relaxed);
        if (item >= batch.itemCount)
        {
            return;
        }
        batch.run(batch.context, item);
    }
}

// A helper works every batch begun while it runs that wants as many threads as it takes to reach
// it; it leaves only when the pool is taken down with no batch waiting, so a caller inside a batch
// always sees all helpers come out of it. Helper 0 is the batch's second thread.
void runHelper(WorkerPool& pool, int index)
{
    applyNiceness(pool.niceness);
    int seen = 0;
    std::unique_lock<std::mutex> lock(pool.mutex);
    for (;;)
    {
        pool.wake.wait(lock, [&] { return pool.quit || pool.batchNumber != seen; });
        if (pool.batchNumber == seen)
        {
            return;
        }
        seen = pool.batchNumber;
        PoolBatch batch = pool.batch;
        lock.unlock();
        int threads = batch.threadLimit > 0 ? batch.threadLimit : pool.batchThreads;
        if (index + 1 < threads)
        {
            takeItems(pool, batch);
        }
        lock.lock();
        if (--pool.helpersInBatch == 0)
        {
            pool.settled.notify_all();
        }
    }
}

void runLead(WorkerPool& pool)
{
    applyNiceness(pool.niceness);
    std::unique_lock<std::mutex> lock(pool.mutex);
    for (;;)
    {
        pool.wake.wait(lock, [&] { return pool.quit || pool.job; });
        if (pool.quit)
        {
            return;
        }
        std::function<void()> job = std::move(pool.job);
        pool.job = nullptr;
        // A stop raised for the decision before this one ends with it.
        pool.stop.store(0, std::memory_order_relaxed);
        pool.leadBusy = 1;
        lock.unlock();
        job();
        lock.lock();
        pool.leadBusy = 0;
        pool.settled.notify_all();
    }
}

void runAlone(const WorkerPool* pool, const PoolBatch& batch)
{
    for (int item = 0; item < batch.itemCount && !stopRequested(pool); item++)
    {
        batch.run(batch.context, item);
    }
}

} // namespace

WorkerPool::~WorkerPool()
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        stop.store(1, std::memory_order_relaxed);
        quit = 1;
        job = nullptr;
    }
    wake.notify_all();
    for (std::thread& helper : helpers)
    {
        if (helper.joinable())
        {
            helper.join();
        }
    }
    if (lead.joinable())
    {
        lead.join();
    }
}

// Every core, up to the most a batch may use.
int defaultPlannerThreads()
{
    int cores = (int)std::thread::hardware_concurrency();
    if (cores < 1)
    {
        return 1;
    }
    return cores < PlannerMaxThreads ? cores : PlannerMaxThreads;
}

// Makes the helpers once: threadCount - 1 of them, as the caller of each batch works too.
void startWorkerPool(WorkerPool& pool, int threadCount, int niceness)
{
    threadCount = threadCount < 1 ? 1 : (threadCount > PlannerMaxThreads ? PlannerMaxThreads : threadCount);
    pool.threadCount = threadCount;
    pool.batchThreads = threadCount;
    pool.niceness = niceness;
    for (int i = 0; i + 1 < threadCount; i++)
    {
        pool.helpers[i] = std::thread(runHelper, std::ref(pool), i);
    }
}

// The caller and the helpers take the batch's items from one counter. Without a pool, with a busy
// one or one being taken down, the caller works them alone; either way each item runs once, unless
// the decision is stopped.
void runBatch(WorkerPool* pool, const PoolBatch& batch)
{
    if (batch.itemCount <= 0 || stopRequested(pool))
    {
        return;
    }
    int threads = batch.threadLimit > 0 ? batch.threadLimit : (pool ? pool->batchThreads : 1);
    if (!pool || pool->threadCount < 2 || threads < 2 || batch.itemCount < 2 ||
        pool->busy.exchange(1, std::memory_order_acquire))
    {
        runAlone(pool, batch);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(pool->mutex);
        if (pool->quit)
        {
            pool->busy.store(0, std::memory_order_release);
            runAlone(pool, batch);
            return;
        }
        pool->batch = batch;
        pool->next.store(0, std::memory_order_relaxed);
        pool->helpersInBatch = pool->threadCount - 1;
        pool->batchNumber++;
    }
    pool->wake.notify_all();
    takeItems(*pool, batch);
    std::unique_lock<std::mutex> lock(pool->mutex);
    pool->settled.wait(lock, [pool] { return pool->helpersInBatch == 0; });
    pool->busy.store(0, std::memory_order_release);
}

// Stops the running decision at its next item; the next decision the lead takes clears it.
void requestStop(WorkerPool& pool)
{
    pool.stop.store(1, std::memory_order_relaxed);
}

int stopRequested(const WorkerPool* pool)
{
    return pool && pool->stop.load(std::memory_order_relaxed);
}

// Hands a decision to the lead, made on first use; a decision still waiting for it is dropped, as
// only the newest is wanted. A running one goes on unless it was stopped.
void startLeadJob(WorkerPool& pool, std::function<void()> job)
{
    {
        std::lock_guard<std::mutex> lock(pool.mutex);
        if (!pool.lead.joinable())
        {
            pool.lead = std::thread(runLead, std::ref(pool));
        }
        pool.job = std::move(job);
    }
    pool.wake.notify_all();
}

int isLeadIdle(WorkerPool& pool)
{
    std::lock_guard<std::mutex> lock(pool.mutex);
    return !pool.leadBusy && !pool.job;
}
