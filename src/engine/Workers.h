// The threads behind ForkJoin.h.
#pragma once

#include <functional>

namespace kv {

constexpr int kMaxWorkers = 64;

// The main thread counts as one. The setting "WORKERS" chooses; without it, one for each processor that the
// program may run on.
int WorkerCount();
void SetWorkerCount(int count);  // 0: one for each processor that it may run on

// True inside a job, also when the main thread runs it.
bool OnWorker();
// Below WorkerCount(), and different for jobs that run at the same time: for totals kept worker by worker.
int WorkerIndex();

// Makes the threads of WorkerCount() now, as the first jobs would. Each has a stack of its own, which a limit
// on the address space or on the data counts, so they are made before the memory budget measures the room.
void StartWorkers();

// Runs job(0) to job(count - 1) in any order and returns when all have ended. It neither polls nor reports
// progress, so it is for short work, such as drawing. Inside a job it is a plain loop. If jobs throw, the
// rest are skipped and the first one's exception goes on.
void RunOnWorkers(int count, const std::function<void(int index)>& job);

}  // namespace kv
