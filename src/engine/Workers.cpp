#include "engine/Workers.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>

#include "host/System.h"
#include "platform/base/ScopeGuard.h"

namespace kv {
namespace {

thread_local int workerIndex = 0;
thread_local bool inJob = false;
int chosenCount = 0;

// One call of RunOnWorkers. Whoever has time takes the next job.
class Round {
public:
    Round(int count, const std::function<void(int)>& job) : count(count), job(job) {}

    void Work() {
        const ScopedValue working(inJob, true);
        for (int index = next++; index < count; index = next++) {
            try {
                job(index);
            } catch (...) {
                Fail(index);
            }
        }
    }

    void PassOnFailure() const {
        if (failure) std::rethrow_exception(failure);
    }

private:
    // Jobs are taken in order, so the lowest that fails has always run.
    void Fail(int index) {
        const std::lock_guard lock(mutex);
        next = count;
        if (failure && failedIndex < index) return;
        failure = std::current_exception();
        failedIndex = index;
    }

    const int count;
    const std::function<void(int)>& job;
    std::atomic<int> next = 0;
    std::mutex mutex;
    std::exception_ptr failure;
    int failedIndex = 0;
};

// The threads sleep between rounds and end with the process. The main thread works too, and waits only for
// those that woke in time to take part.
class Pool {
public:
    void StartThreads(int wanted) {
        try {
            for (; threads < wanted; ++threads) std::thread(&Pool::Serve, this, threads + 1).detach();
        } catch (const std::system_error&) {
            // The threads there are do the work.
        }
    }

    void Run(Round& next, int workers) {
        StartThreads(workers - 1);
        {
            const std::lock_guard lock(mutex);
            round = &next;
            invited = workers;
            ++roundNumber;
        }
        // Only the threads that may take part are woken: each that is not would only go back to sleep.
        for (int index = 1; index < std::min(workers, threads + 1); ++index) roundBegun[index].notify_one();
        next.Work();
        std::unique_lock lock(mutex);
        round = nullptr;
        allLeft.wait(lock, [&] { return working == 0; });
    }

private:
    [[noreturn]] void Serve(int index) {
        workerIndex = index;
        std::unique_lock lock(mutex);
        for (uint64_t seen = 0;;) {
            roundBegun[index].wait(lock, [&] { return round && roundNumber != seen && index < invited; });
            seen = roundNumber;
            Round& joined = *round;
            ++working;
            lock.unlock();
            joined.Work();
            lock.lock();
            if (--working == 0) allLeft.notify_one();
        }
    }

    int threads = 0;
    std::mutex mutex;
    std::array<std::condition_variable, kMaxWorkers> roundBegun;  // one for each thread, by its index
    std::condition_variable allLeft;
    Round* round = nullptr;
    uint64_t roundNumber = 0;
    int invited = 0;
    int working = 0;
};

Pool& ThePool() {
    static Pool& pool = *new Pool;
    return pool;
}

}  // namespace

int WorkerCount() {
    static const int processors = host::GetProcessorCount();
    return std::clamp(chosenCount > 0 ? chosenCount : processors, 1, kMaxWorkers);
}

void SetWorkerCount(int count) {
    chosenCount = count;
}

bool OnWorker() {
    return inJob;
}

int WorkerIndex() {
    return workerIndex;
}

void StartWorkers() {
    ThePool().StartThreads(WorkerCount() - 1);
}

void RunOnWorkers(int count, const std::function<void(int index)>& job) {
    Pool& pool = ThePool();
    Round round(count, job);
    const int workers = std::min(count, WorkerCount());
    if (workers > 1 && !inJob)
        pool.Run(round, workers);
    else
        round.Work();
    round.PassOnFailure();
}

}  // namespace kv
