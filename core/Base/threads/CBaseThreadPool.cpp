/*
 * Runs procedures on reusable worker threads. A push queues an item and blocks until the
 * dispatcher thread has given it to an idle worker or to a new one. A worker that finishes moves
 * itself from the busy to the idle list, and the monitor thread retires those idle too long. The
 * items mutex guards the pending items and their outcomes, the threads mutex the worker lists. The
 * dispatcher takes the second while holding the first, so code holding the threads mutex must not
 * take the items mutex.
 */
#include "CBaseThreadPool.h"

#include "CBaseThread.h"
#include "ZRThread.h"

#include <algorithm>
#include <vector>

CBaseThreadPool* CBaseThreadPool::GetSharedInstance() {
  // Initialised once, thread-safely, on first use; never destroyed, because workers and
  // queues may still run while the process exits.
  static CBaseThreadPool* const sPool = new CBaseThreadPool();
  return sPool;
}

CBaseThreadPool::CBaseThreadPool()
    : CBaseThreadPool(kDefaultMonitorIntervalMilliseconds, kDefaultIdleSecondsBeforeRetirement) {}

CBaseThreadPool::CBaseThreadPool(uint32_t monitorIntervalMilliseconds, double idleSecondsBeforeRetirement)
    : mMonitorIntervalMilliseconds(monitorIntervalMilliseconds),
      mIdleSecondsBeforeRetirement(idleSecondsBeforeRetirement),
      mThreadsMutex(new CBaseMutex()),
      mItemsMutex(new CBaseMutex()),
      mItemsCondition(new CBaseCondition()),
      mHandOverCondition(new CBaseCondition()) {
  // The dispatcher's first step is to take this mutex, so it cannot touch the pool before the
  // constructor is done with the service threads.
  StMutexLocker lock(mItemsMutex);
  // A failure here is logged by the thread start and retried by the next Push.
  StartServiceThreads();
}

CBaseThreadPool::~CBaseThreadPool() {
  // Pools are never released while their dispatcher and monitor run (see the header);
  // this only frees what a pool that never started owns.
  for (CBaseThreadPoolTask* item : mPendingItems) item->Release();
  // Only this list owns references to workers; the idle and busy lists borrow them, so releasing
  // through those as well would release twice.
  for (CBaseThread* thread : mAllThreads) thread->Release();
  if (mDispatcher) mDispatcher->Release();
  if (mMonitor) mMonitor->Release();
  mHandOverCondition->Release();
  mItemsCondition->Release();
  mItemsMutex->Release();
  mThreadsMutex->Release();
}

// Called with the items mutex held, so two pushes cannot both start a dispatcher. A field is set
// only after its thread started: if the monitor failed, the next call leaves the dispatcher alone
// and tries the monitor again.
int32_t CBaseThreadPool::StartServiceThreads() {
  if (!mDispatcher) {
    auto* dispatcher = new CBaseThread();
    const int32_t result = dispatcher->Start(&CBaseThreadPool::DispatcherMain, this);
    if (result != 0) {
      dispatcher->Release();
      return result;
    }
    mDispatcher = dispatcher;
  }
  if (!mMonitor) {
    auto* monitor = new CBaseThread();
    const int32_t result = monitor->Start(&CBaseThreadPool::MonitorMain, this);
    if (result != 0) {
      monitor->Release();
      return result;
    }
    mMonitor = monitor;
  }
  return 0;
}

// Returns once a worker has the item, not once the procedure has run; a nonzero result means that
// the procedure will not run.
int32_t CBaseThreadPool::Push(ZRThreadPoolProcPtr procedure, void* pointer) {
  auto* item = new CBaseThreadPoolTask();  // our reference, dropped on return
  item->SetProc(procedure, pointer);
  int32_t result = 0;
  {
    StMutexLocker lock(mItemsMutex);
    result = StartServiceThreads();
    if (result == 0) {
      item->AddRef();  // the pending list's reference
      mPendingItems.push_back(item);
      mItemsCondition->Signal();
      // Wait for the outcome, so that an item no worker could be started for is
      // reported to its submitter instead of being lost.
      while (!item->mHandedOver) mHandOverCondition->Wait(mItemsMutex, CBaseCondition::kWaitForever);
      result = item->mHandOverResult;
    }
  }
  // The dispatcher has already dropped the list's reference by now; this one kept the item
  // readable for its result.
  item->Release();
  return result;
}

// Fills one result per pointer and returns how many are zero: results of 0, 12 and 0 return 2.
size_t CBaseThreadPool::PushEach(ZRThreadPoolProcPtr procedure, void* const* pointers, size_t count, int32_t* results) {
  std::vector<CBaseThreadPoolTask*> items;
  items.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    auto* item = new CBaseThreadPoolTask();  // our reference, dropped on return
    item->SetProc(procedure, pointers[i]);
    items.push_back(item);
  }
  size_t handedOver = 0;
  {
    StMutexLocker lock(mItemsMutex);
    const int32_t result = StartServiceThreads();
    for (size_t i = 0; i < count; ++i) {
      if (result != 0) {
        // Marked as handed over although nothing was queued, or the wait below would never end for
        // these items.
        items[i]->mHandedOver = true;
        items[i]->mHandOverResult = result;
        continue;
      }
      items[i]->AddRef();  // the pending list's reference
      mPendingItems.push_back(items[i]);
    }
    // One signal serves the whole batch, because the dispatcher empties the list before it waits
    // again.
    if (result == 0 && count > 0) mItemsCondition->Signal();
    for (CBaseThreadPoolTask* item : items) {
      while (!item->mHandedOver) mHandOverCondition->Wait(mItemsMutex, CBaseCondition::kWaitForever);
    }
    for (size_t i = 0; i < count; ++i) {
      results[i] = items[i]->mHandOverResult;
      if (results[i] == 0) ++handedOver;
    }
  }
  for (CBaseThreadPoolTask* item : items) item->Release();
  return handedOver;
}

void* CBaseThreadPool::DispatcherMain(CBaseThread*, void* pool) {
  static_cast<CBaseThreadPool*>(pool)->RunDispatcher();
  return nullptr;
}

void* CBaseThreadPool::MonitorMain(CBaseThread*, void* pool) {
  static_cast<CBaseThreadPool*>(pool)->RunMonitor();
  return nullptr;
}

void CBaseThreadPool::RunDispatcher() {
  // Held for the whole loop and given up only inside Wait, so no push can slip in between finding
  // the list empty and starting to wait.
  StMutexLocker lock(mItemsMutex);
  for (;;) {
    bool handedOver = false;
    while (!mPendingItems.empty()) {
      CBaseThreadPoolTask* item = mPendingItems.front();
      mPendingItems.pop_front();
      item->mHandOverResult = HandOver(item);
      item->mHandedOver = true;
      item->Release();
      handedOver = true;
    }
    if (handedOver) mHandOverCondition->Signal();
    mItemsCondition->Wait(mItemsMutex, CBaseCondition::kWaitForever);
  }
}

int32_t CBaseThreadPool::HandOver(CBaseThreadPoolTask* item) {
  StMutexLocker lock(mThreadsMutex);
  if (!mIdleThreads.empty()) {
    // Workers return at the back and are taken from the front, so the one that has been idle
    // longest gets the item.
    CBaseThread* worker = mIdleThreads.front();
    mIdleThreads.pop_front();
    mBusyThreads.push_back(worker);
    worker->SetWorkItem(item);
    return 0;
  }
  auto* worker = new CBaseThread();  // this reference goes to the all-threads list
  worker->AttachToPool(this);
  mAllThreads.push_back(worker);
  // Set before the start, so the new thread finds its item on the first check of its loop.
  worker->SetWorkItem(item);
  mBusyThreads.push_back(worker);
  const int32_t result = worker->Start(nullptr, nullptr);
  // The threads mutex is still held, so no other worker was appended since and the last entry of
  // both lists is this one. Releasing the worker also lets go of the item it was given.
  if (result != 0) {
    // No thread runs this worker: take it back out so that nothing is handed to it.
    mBusyThreads.pop_back();
    mAllThreads.pop_back();
    worker->Release();
  }
  return result;
}

// Runs on the worker's own thread after its item was released. Once the worker is in the idle
// list, the dispatcher may give it new work at once.
void CBaseThreadPool::WorkerBecameIdle(CBaseThread* worker) {
  StMutexLocker lock(mThreadsMutex);
  auto found = std::find(mBusyThreads.begin(), mBusyThreads.end(), worker);
  if (found != mBusyThreads.end()) mBusyThreads.erase(found);
  mIdleThreads.push_back(worker);
}

void CBaseThreadPool::RunMonitor() {
  for (;;) {
    ZRThreadSleep(mMonitorIntervalMilliseconds);
    RetireIdleWorkers();
  }
}

void CBaseThreadPool::RetireIdleWorkers() {
  StMutexLocker lock(mThreadsMutex);
  const double now = CBaseThread::MonotonicSeconds();
  for (auto it = mIdleThreads.begin(); it != mIdleThreads.end();) {
    CBaseThread* worker = *it;
    // With a limit of 10 seconds, a worker that finished at 100 stays at 110 and goes at 110.5. As
    // checks come once per monitor interval, it can stay longer than the limit.
    if (now - worker->GetTimeWorkCompleted() > mIdleSecondsBeforeRetirement) {
      // Leaves the idle list under the same lock that HandOver takes, so a retired worker is never
      // given an item. Its thread holds its own reference until its loop ends.
      it = mIdleThreads.erase(it);
      mAllThreads.erase(std::find(mAllThreads.begin(), mAllThreads.end(), worker));
      worker->Retire();
      worker->Release();
    } else {
      ++it;
    }
  }
}

// The three counts lock separately, so idle plus busy, read one after the other, need not match
// this total.
int32_t CBaseThreadPool::GetThreadCount() {
  StMutexLocker lock(mThreadsMutex);
  return static_cast<int32_t>(mAllThreads.size());
}

int32_t CBaseThreadPool::GetIdleThreadCount() {
  StMutexLocker lock(mThreadsMutex);
  return static_cast<int32_t>(mIdleThreads.size());
}

int32_t CBaseThreadPool::GetBusyThreadCount() {
  StMutexLocker lock(mThreadsMutex);
  return static_cast<int32_t>(mBusyThreads.size());
}
