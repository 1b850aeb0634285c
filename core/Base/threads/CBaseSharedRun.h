// Shares the indices 0 .. count - 1 of one piece of work between the calling thread and
// workers of the process's pool (CBaseThreadPool), each taking the next index until none
// is left, and returns once every index is done and no worker is inside the work any more.
//
// The calling thread always takes indices itself, so the work is done even when no worker
// could be started or every worker is late. The caller asks for all its workers in one
// hand-over of the pool, so that they start side by side instead of each after the one
// before (a chain of wake-ups that a busy machine stretches to milliseconds). A worker
// that arrives after the caller has found every index taken leaves at once, without
// touching the work or its context: the caller waits only for the workers that joined.
//
// A budget, when given, bounds the workers of every run that shares it: a run takes one
// unit for each worker it asks for, only while units are left, and the worker gives it back
// when it leaves. Runs of one kind of work thereby keep to a number of threads across the
// process, however many of them run at once.
//
// Lock: each run's mutex guards whether the run still takes workers, the count of workers
// inside it and the slots handed out; taken by the caller at its end and by each worker
// when it joins and leaves, never while an index runs.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

class CBaseSharedRun {
 public:
  // `slot` tells the threads of one run apart: 0 for the calling thread, 1 .. for the
  // workers in the order they joined; always below maxThreads.
  typedef void (*Job)(void* context, size_t index, int32_t slot);

  // Runs job(context, i, slot) for every i below count on at most maxThreads threads (at
  // least the calling one) and, with `workerBudget` (borrowed, lives for the process), on
  // no more workers than it has units. `context` is borrowed for the call; indices must
  // touch nothing another index touches.
  static void Run(size_t count, size_t maxThreads, Job job, void* context,
                  std::atomic<int32_t>* workerBudget = nullptr);
};
