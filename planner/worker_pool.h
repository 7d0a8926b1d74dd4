// The planner's worker threads, made once and kept for every decision of their owner, as a chess
// engine keeps its search threads: a batch of independent items is handed out by one counter to the
// calling thread and the workers, and each item writes only its own result, so the results are the
// same for any number of threads. One atomic flag stops a decision: no item starts once it is up.
// A lead thread, made the first time it is asked for, runs whole decisions for a caller that must
// not wait, such as a frame.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

constexpr int PlannerMaxThreads = 16; // threads a batch may use, the caller's own included

// A batch's work: run(context, item) once for every item in 0 .. itemCount - 1, in any order.
struct PoolBatch
{
    void (*run)(void* context, int item) = nullptr;
    void* context = nullptr;
    int itemCount = 0;
    int threadLimit = 0; // threads on this batch, the caller's own included; 0 = the pool's batchThreads
};

// Owned by whoever plans (the shell's computer player, the simulator, the Python module, a test) and
// handed to each decision; one batch runs at a time, and a caller that finds the pool busy works its
// batch alone. Neither copied nor moved: its threads hold its address.
struct WorkerPool
{
    int threadCount = 1;                        // the caller's thread and the helpers made
    int batchThreads = 1;                       // threads on a batch that sets no limit of its own
    int niceness = 0;                           // added to every pool thread's Linux nice value
    std::thread helpers[PlannerMaxThreads - 1]; // threadCount - 1 of them run
    std::thread lead;                           // runs handed decisions; made on first use
    std::mutex mutex;                           // guards the fields below up to next
    std::condition_variable wake;               // the pool's threads wait here for work or the end
    std::condition_variable settled;            // callers wait here for a batch or a decision to end
    PoolBatch batch;                            // the batch being worked
    int batchNumber = 0;                        // batches begun, so a helper works each one once
    int helpersInBatch = 0;                     // helpers not yet out of the current batch
    std::function<void()> job;                  // the decision waiting for the lead, empty for none
    int leadBusy = 0;                           // 1 while the lead runs a decision
    int quit = 0;                               // 1 once the pool is being taken down
    std::atomic<int> next = 0;                  // the work counter: the next item to hand out
    std::atomic<int> busy = 0;                  // 1 while a batch holds the helpers
    std::atomic<int> stop = 0;                  // 1: abandon the running decision; the lead clears it
                                                // as it takes the next one

    WorkerPool() = default;
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;
    ~WorkerPool(); // raises stop, lets a running batch end and joins the threads
};

int defaultPlannerThreads();
void startWorkerPool(WorkerPool& pool, int threadCount, int niceness);
void runBatch(WorkerPool* pool, const PoolBatch& batch);
void requestStop(WorkerPool& pool);
int stopRequested(const WorkerPool* pool);
void startLeadJob(WorkerPool& pool, std::function<void()> job);
int isLeadIdle(WorkerPool& pool);

// Runs work(item) for every item of 0 .. itemCount - 1 on the pool, or on the caller alone without one.
template <class Work>
void runItems(WorkerPool* pool, int itemCount, Work& work)
{
    PoolBatch batch;
    batch.run = [](void* context, int item) { (*static_cast<Work*>(context))(item); };
    batch.context = &work;
    batch.itemCount = itemCount;
    runBatch(pool, batch);
}
