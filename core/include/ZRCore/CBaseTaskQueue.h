// A named priority queue that runs CBaseTask objects on the shared worker pool.
//
// Waiting tasks are ordered by priority (higher first), then by submit time. A push
// waits while more tasks wait than the queue's limit (0 = no limit). At most the limit
// of running tasks run at once; a queue whose running limit plus GPU slots is below 2
// runs its tasks one after another on its scheduler's thread. Tasks flagged for the GPU
// may also take one of the queue's GPU slots and run beside the others.
//
// Lifetime: the scheduler and every run hold a reference to the queue while they work,
// so an owner may release a queue whose tasks still run; they finish first.
#pragma once

#include "CBaseCore.h"
#include "CBaseMutex.h"
#include "CBaseTask.h"
#include "ZRCoreExport.h"
#include "ZRErrors.h"

#include <CoreFoundation/CFArray.h>
#include <CoreFoundation/CFString.h>

#include <unordered_map>
#include <vector>

class ZRCORE_EXPORT CBaseTaskQueue : public CBaseCore {
 public:
  // The result of a Push into a queue that does not accept tasks (after Stop, before
  // Start again). The refused task's TaskComplete still runs.
  static constexpr int32_t kQueueStoppedErr = kZRNotSupportedErr;

  CBaseTaskQueue();
  ~CBaseTaskQueue() override;

  // Hooks around a task's Run for subclasses; empty here. PreprocessTask runs only on a
  // queue that runs its tasks one after another on its scheduler's thread, before Run;
  // PostprocessTask after every Run.
  virtual void PreprocessTask(CBaseTask* task);
  virtual void PostprocessTask(CBaseTask* task);
  // Runs a task the scheduler took (which holds one reference to it, handed over here).
  virtual void ScheduleTask(CBaseTask* task);

  // `name` (copied) names the queue and prefixes the task keys. Limits must not be
  // negative and GPU slots are at most 32; otherwise 1005. The queue accepts tasks from
  // here on; its scheduler starts with the first push.
  int32_t Initialize(CFStringRef name, int32_t maximumWaiting, int32_t maximumRunning);
  int32_t InitializeWithGPUTasks(CFStringRef name, int32_t maximumWaiting, int32_t maximumRunning, int32_t gpuSlots);

  // Accepts tasks again; starts the scheduler when it is not running. Returns 0 or the
  // pool's error.
  int32_t Start();
  // Queues a task (retained by the queue; borrowed from the caller), waiting for room
  // when the waiting limit is reached. Returns 0; kQueueStoppedErr (logged) when the
  // queue is stopped, or the pool's error when no scheduler could be started: a refused
  // task is not queued, but its TaskComplete still runs, so that nobody waits for it.
  int32_t Push(CBaseTask* task);
  // Queues every task of `tasks` (borrowed; elements are CBaseTask*) in array order,
  // without waiting for room and whether or not the queue accepts tasks. Returns 0 or
  // the pool's error (the tasks are then refused as by Push).
  int32_t PushTasks(CFArrayRef tasks);
  // Gives the task the next number of this queue and the key "<queue id>-<number>".
  void AssignTaskID(CBaseTask* task);

  // Waiting plus running tasks. A task leaves the count just before its TaskComplete.
  int32_t TaskCount();
  // +1 arrays that retain their tasks, in run order and in start order.
  CFArrayRef GetQueuedTasksCopy();
  CFArrayRef GetRunningTasksCopy();

  // Drops the waiting task whose key is this very string object (a string of equal text
  // is not enough); it never runs and its TaskComplete is not called.
  void RemoveQueuedTask(CFStringRef key);
  // Drops every waiting task; running tasks go on.
  void RemoveQueuedTasksOnly();
  // RemoveQueuedTasksOnly, then waits until the running tasks have completed.
  void RemoveQueuedTasks();
  // SetStop(true) on every waiting and running task.
  void SignalAllTasksStop();
  // Stops accepting tasks, asks every task to stop and waits until every waiting and
  // running task has completed, TaskComplete included. Does nothing on a stopped queue.
  // Must not be called from one of the queue's own tasks.
  void Stop();
  // Lists the waiting tasks on the standard error stream.
  void DumpQueuedTasks();

 private:
  static void SchedulerMain(void* queue);
  static void RunMain(void* request);
  static void CompleteRefusedMain(void* task);

  // All of these are called with the queue mutex held.
  int32_t StartSchedulerLocked();
  // Starts the scheduler unless it runs; when it cannot start, the waiting tasks are taken
  // back into `refused` (the queue's references) for CompleteAllRefused after the mutex
  // is left. 0 or the start's failure.
  int32_t EnsureSchedulerLocked(std::vector<CBaseTask*>* refused);
  void InsertLocked(CBaseTask* task);
  CBaseTask* TakeNextTaskLocked();
  void DropWaitingLocked(size_t index);
  void ForgetKeyLocked(CFStringRef key);
  std::vector<CBaseTask*> TakeBackWaitingLocked();
  void WaitForTasksLocked();

  void RunScheduler();
  // Run with the hooks, leaving the running list, TaskComplete, the release of the
  // scheduler's reference and, for a run in a slot, the slot's return. Consumes the
  // scheduler's reference to the task.
  void RunTask(CBaseTask* task, bool onSchedulerThread);
  void GiveBackSlot(int32_t gpuSlot);
  // Runs TaskComplete of a task the queue did not take, on the pool when possible.
  static void CompleteRefused(CBaseTask* task);
  // CompleteRefused for each task, then drops the queue's reference to it. Called without
  // the queue mutex.
  static void CompleteAllRefused(const std::vector<CBaseTask*>& refused);

  // Queue mutex: guards the waiting and running lists, the waiting keys, the counters of
  // tasks, the id counter and the flags. Taken by every public operation, the scheduler
  // and the end of each run; never held while waiting for a slot. mQueueCondition is
  // signalled when a task leaves the waiting list or completes: pushes waiting for room
  // and Stop waiting for the end of the work wait on it.
  __ZRMutex* mQueueMutex;
  __ZRCondition* mQueueCondition;
  std::vector<CBaseTask*> mWaiting;  // retained, in run order
  std::vector<CBaseTask*> mRunning;  // retained, in start order
  // Key object (retained, matched by identity) -> its waiting task (borrowed from mWaiting).
  std::unordered_map<CFStringRef, CBaseTask*> mWaitingKeys;
  int32_t mWaitingGPUTasks = 0;
  // Tasks that left the running list and whose TaskComplete has not returned yet.
  int32_t mCompleting = 0;
  int32_t mNextTaskNumber = 0;
  CFStringRef mQueueID = nullptr;  // retained
  bool mSchedulerRunning = false;
  bool mAccepting = false;
  int32_t mMaximumWaiting = 0;

  // Run mutex: guards the free run slots and GPU slots. Taken by the scheduler to claim
  // a slot (waiting on mRunCondition until one is free) and by each run to give its slot
  // back; the scheduler also peeks at the slots under the queue mutex (order: queue
  // mutex, then run mutex).
  __ZRMutex* mRunMutex;
  __ZRCondition* mRunCondition;
  int32_t mMaximumRunning = 0;
  int32_t mFreeRunSlots = 0;
  int32_t mGPUSlotCount = 0;
  uint32_t mFreeGPUSlots = 0;  // bit n set: GPU slot n is free
};
