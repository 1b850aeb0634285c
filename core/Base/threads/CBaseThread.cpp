#include "CBaseThread.h"

#include "CBaseThreadPool.h"
#include "ZRLog.h"
#include "zrsys/ZRSysSched.h"

#include <atomic>
#include <ctime>
#include <mutex>

namespace {

// The five priority levels of this process, computed once, on the first call of
// CBaseThread::SetPriority, from the calling thread's policy: its priority at that call
// is normal. Read-only afterwards.
std::once_flag gPriorityLevelsOnce;
ZRSysPriorityLevels gPriorityLevels{};

void ComputePriorityLevels() {
  int policy = 0;
  int normal = 0;
  int lowest = 0;
  int highest = 0;
  if (zrsysGetCurrentThreadSchedule(&policy, &normal) == 0 && zrsysGetPriorityRange(policy, &lowest, &highest) == 0) {
    gPriorityLevels = zrsysMakePriorityLevels(lowest, normal, highest);
  } else {
    gPriorityLevels = zrsysMakePriorityLevels(normal, normal, normal);
  }
}

// Start failures injected by tests: how many starts still fail, and with what number.
// Both atomic: any thread may start threads.
std::atomic<int32_t> gFailingStarts{0};
std::atomic<int32_t> gFailingStartError{0};

bool TakeInjectedFailure(int32_t* errorNumber) {
  int32_t remaining = gFailingStarts.load();
  while (remaining > 0) {
    if (gFailingStarts.compare_exchange_weak(remaining, remaining - 1)) {
      *errorNumber = gFailingStartError.load();
      return true;
    }
  }
  return false;
}

}  // namespace

CBaseThread::CBaseThread() = default;

CBaseThread::~CBaseThread() {
  if (mItem) mItem->Release();
  if (mCondition) mCondition->Release();
  if (mMutex) mMutex->Release();
}

int32_t CBaseThread::SetPriority(int32_t level) {
  std::call_once(gPriorityLevelsOnce, ComputePriorityLevels);
  int policy = 0;
  int current = 0;
  int32_t previousLevel = 2;
  if (zrsysGetCurrentThreadSchedule(&policy, &current) == 0) previousLevel = zrsysPriorityLevelOf(gPriorityLevels, current);
  // A priority the thread's policy refuses leaves the thread as it was; the caller only
  // learns the previous level, as the level is advice to the scheduler, not a contract.
  zrsysSetCurrentThreadPriority(zrsysPriorityOfLevel(gPriorityLevels, level));
  return previousLevel;
}

void CBaseThread::FailNextStartsForTesting(int32_t errorNumber, int32_t count) {
  gFailingStartError.store(errorNumber);
  gFailingStarts.store(count);
}

double CBaseThread::MonotonicSeconds() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

int32_t CBaseThread::Start(ZRThreadProcPtr procedure, void* context) {
  mProcedure = procedure;
  mContext = context;
  // The reference of the running thread, taken here so that the object outlives a
  // caller that releases it right after Start.
  AddRef();
  int32_t result = 0;
  if (!TakeInjectedFailure(&result)) {
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    result = pthread_create(&mThread, &attributes, &CBaseThread::ThreadMain, this);
    pthread_attr_destroy(&attributes);
  }
  if (result != 0) {
    // No thread runs: a caller polling for work done by it would wait forever, so the
    // failure is reported instead of being dropped.
    ZR_LOG_EVENT(result);
    Release();
  }
  return result;
}

void* CBaseThread::ThreadMain(void* object) {
  auto* thread = static_cast<CBaseThread*>(object);
  SetPriority(0);
  void* result = nullptr;
  if (thread->mProcedure) {
    result = thread->mProcedure(thread, thread->mContext);
  } else {
    thread->RunWorkerLoop();
  }
  thread->Release();
  return result;
}

void CBaseThread::AttachToPool(CBaseThreadPool* pool) {
  mPool = pool;
  if (!mMutex) mMutex = new CBaseMutex();
  if (!mCondition) mCondition = new CBaseCondition();
  mTimeWorkCompleted = MonotonicSeconds();
}

void CBaseThread::SetWorkItem(CBaseThreadPoolTask* item) {
  StMutexLocker lock(mMutex);
  if (item) item->AddRef();
  if (mItem) mItem->Release();
  mItem = item;
  mCondition->Signal();
}

void CBaseThread::Retire() {
  StMutexLocker lock(mMutex);
  mRetire = true;
  mCondition->Signal();
}

void CBaseThread::RunWorkerLoop() {
  for (;;) {
    CBaseThreadPoolTask* item = nullptr;
    {
      StMutexLocker lock(mMutex);
      // Waiting on the state rather than on the signal alone: a spurious wake-up, or an
      // item handed over before this thread got back to waiting, cannot be lost.
      while (!mItem && !mRetire) mCondition->Wait(mMutex, CBaseCondition::kWaitForever);
      if (!mItem) break;  // retired
      item = mItem;       // the worker's reference moves here
      mItem = nullptr;
    }
    // The item runs and the worker reports itself idle without the worker's mutex, so
    // no lock that item code takes and no lock of the pool nests inside it.
    item->Run();
    item->Release();
    mTimeWorkCompleted = MonotonicSeconds();
    mPool->WorkerBecameIdle(this);
  }
}
