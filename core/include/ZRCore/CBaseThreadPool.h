// The process-wide worker pool. A dispatcher thread hands each submitted item, in
// submission order, to an idle worker or to a new one (there is no upper limit on
// workers); a monitor thread retires workers that have been idle for a while.
#pragma once

#include "CBaseCore.h"
#include "CBaseMutex.h"
#include "ZRCoreExport.h"

#include <deque>
#include <vector>

class CBaseThread;

// A pool item's procedure; gets the pointer given to Push.
typedef void (*ZRThreadPoolProcPtr)(void* pointer);

// One submitted item.
class ZRCORE_EXPORT CBaseThreadPoolTask : public CBaseCore {
 public:
  void SetProc(ZRThreadPoolProcPtr procedure, void* pointer) {
    mProcedure = procedure;
    mPointer = pointer;
  }
  void Run() {
    if (mProcedure) mProcedure(mPointer);
  }

 private:
  friend class CBaseThreadPool;
  ZRThreadPoolProcPtr mProcedure = nullptr;
  void* mPointer = nullptr;
  // Hand-over outcome, guarded by the pool's items mutex: set by the dispatcher, read by
  // the Push that submitted the item.
  bool mHandedOver = false;
  int32_t mHandOverResult = 0;
};

class ZRCORE_EXPORT CBaseThreadPool : public CBaseCore {
 public:
  static constexpr uint32_t kDefaultMonitorIntervalMilliseconds = 30000;
  static constexpr double kDefaultIdleSecondsBeforeRetirement = 20.0;

  // The pool of the process, made on first use (thread-safe) and never destroyed.
  static CBaseThreadPool* GetSharedInstance();

  // A pool with the standard timing: the monitor looks every 30 seconds and retires
  // workers idle for more than 20 seconds.
  CBaseThreadPool();
  // A pool with its own timing, so that tests need not wait half a minute to see a
  // worker retired. Like the shared pool, such a pool runs its dispatcher and monitor
  // for the rest of the process and must never be released.
  CBaseThreadPool(uint32_t monitorIntervalMilliseconds, double idleSecondsBeforeRetirement);
  ~CBaseThreadPool() override;

  // Submits procedure(pointer) to run on a worker. Returns once the dispatcher has
  // handed the item to a worker: 0, or the platform's error number when no thread could
  // be created for it (the item then never runs; the failure is logged where the thread
  // was started). Items start in submission order; any number run at once.
  int32_t Push(ZRThreadPoolProcPtr procedure, void* pointer);
  // Submits procedure(pointers[i]) for every i below count and returns once the
  // dispatcher has handed all of them over, in one round: the workers start side by side
  // instead of each after the hand-over of the one before. results[i] is Push's answer
  // for item i (an item that got an error never runs). Returns the number handed over.
  size_t PushEach(ZRThreadPoolProcPtr procedure, void* const* pointers, size_t count, int32_t* results);

  // Counts of workers, for diagnostics and tests. Each takes the threads mutex.
  int32_t GetThreadCount();
  int32_t GetIdleThreadCount();
  int32_t GetBusyThreadCount();

  // Called by a worker that finished its item: moves it from the busy to the idle list.
  // The worker holds no lock then; it looks for its next item after this returns.
  void WorkerBecameIdle(CBaseThread* worker);

 private:
  static void* DispatcherMain(CBaseThread* thread, void* pool);
  static void* MonitorMain(CBaseThread* thread, void* pool);
  // Starts the dispatcher and the monitor when they are not running yet. Called by the
  // constructor and, should that have failed, again by Push. Caller holds the items
  // mutex. Returns 0 or the platform's error number.
  int32_t StartServiceThreads();
  void RunDispatcher();
  void RunMonitor();
  // Gives an item to the first idle worker or to a new one. Caller holds the items
  // mutex; takes the threads mutex. Returns 0 or the error of starting a new worker.
  int32_t HandOver(CBaseThreadPoolTask* item);
  void RetireIdleWorkers();

  const uint32_t mMonitorIntervalMilliseconds;
  const double mIdleSecondsBeforeRetirement;

  // Threads mutex: guards the three worker lists (each entry retained by mAllThreads
  // only; the idle and busy lists borrow). Taken by the dispatcher (after the items
  // mutex), by the monitor, and by workers reporting themselves idle. Lock order: items
  // mutex, threads mutex, an idle worker's mutex; no pool lock is held while an item
  // runs, so items may take any lock and push further items.
  __ZRMutex* mThreadsMutex;
  std::vector<CBaseThread*> mAllThreads;
  std::deque<CBaseThread*> mIdleThreads;  // oldest idle first
  std::vector<CBaseThread*> mBusyThreads;

  // Items mutex: guards the pending items (retained), the service-thread flags and the
  // hand-over outcome of every item. Taken by Push and by the dispatcher, which keeps it
  // while it hands items over. mItemsCondition wakes the dispatcher; mHandOverCondition
  // wakes the pushers waiting for their item's outcome.
  __ZRMutex* mItemsMutex;
  __ZRCondition* mItemsCondition;
  __ZRCondition* mHandOverCondition;
  std::deque<CBaseThreadPoolTask*> mPendingItems;
  CBaseThread* mDispatcher = nullptr;  // retained once started
  CBaseThread* mMonitor = nullptr;     // retained once started
};
