// Library threads: reference-counted CBaseThread objects behind the handle __ZRThread.
// A thread either runs a caller's procedure once, or is a worker of the thread pool that
// runs one submitted item after another until the pool retires it.
#pragma once

#include "CBaseCore.h"
#include "CBaseMutex.h"
#include "ZRCoreExport.h"

#include <pthread.h>

class CBaseThread;
class CBaseThreadPool;
class CBaseThreadPoolTask;
typedef class CBaseThread __ZRThread;

// A thread procedure: gets the thread object (borrowed; it lives at least as long as the
// procedure runs) and the context given to Start.
typedef void* (*ZRThreadProcPtr)(__ZRThread* thread, void* context);

class ZRCORE_EXPORT CBaseThread : public CBaseCore {
 public:
  CBaseThread();
  ~CBaseThread() override;

  // Stores the procedure and context and starts a detached platform thread that runs
  // the procedure (or, with a null procedure on a pool worker, the worker loop). The
  // running thread holds its own reference to this object, taken before the platform
  // thread exists, so the caller may release its reference at once. Returns 0, or the
  // platform's error number (logged) when no thread could be created; nothing then runs.
  int32_t Start(ZRThreadProcPtr procedure, void* context);

  // Sets the calling thread's priority to a level (0 lowest ... 4 highest, anything
  // above 4 normal) and returns the level it ran at before. Every library thread calls
  // it with 0 as it starts. See zrsys/ZRSysSched.h for how levels map onto Linux.
  static int32_t SetPriority(int32_t level);

  // Test hook: the next `count` calls of Start fail with `errorNumber` without creating a
  // platform thread, as when the system runs out of threads or memory. Process-wide; 0
  // and 0 switch it off.
  static void FailNextStartsForTesting(int32_t errorNumber, int32_t count);

  // Seconds on the monotonic clock, for idle times that must not follow changes of the
  // wall clock.
  static double MonotonicSeconds();

  // --- Pool worker side. Only CBaseThreadPool calls these. ---

  // Makes this thread a worker of `pool` (not retained: the pool outlives its workers)
  // and creates the worker's condition and mutex.
  void AttachToPool(CBaseThreadPool* pool);
  // Hands the worker its next item (retained; a previous one not yet taken is
  // released) and wakes it.
  void SetWorkItem(CBaseThreadPoolTask* item);
  // Wakes the worker without an item so that its loop and its thread end.
  void Retire();
  // Monotonic seconds at which the worker last finished an item (or was attached).
  // Written by the worker before it reports itself idle; read by the pool under its
  // threads mutex, only for idle workers.
  double GetTimeWorkCompleted() const { return mTimeWorkCompleted; }

 private:
  static void* ThreadMain(void* object);
  void RunWorkerLoop();

  pthread_t mThread{};
  ZRThreadProcPtr mProcedure = nullptr;
  void* mContext = nullptr;

  CBaseThreadPool* mPool = nullptr;  // not retained; set for workers only
  // The worker's mutex guards mItem and mRetire, nothing else. The worker takes it only
  // to wait for and take its next item; the pool takes it (after its threads mutex) to
  // hand an idle worker an item or to retire it. Nothing else is locked inside it.
  __ZRMutex* mMutex = nullptr;
  __ZRCondition* mCondition = nullptr;
  CBaseThreadPoolTask* mItem = nullptr;  // retained
  bool mRetire = false;
  double mTimeWorkCompleted = 0.0;
};
