// Recursive mutex and broadcast condition behind the handles __ZRMutex and __ZRCondition,
// and the scope guard StMutexLocker.
#pragma once

#include "CBaseCore.h"
#include "ZRCoreExport.h"

#include <pthread.h>

class ZRCORE_EXPORT CBaseMutex : public CBaseCore {
 public:
  CBaseMutex();
  ~CBaseMutex() override;

  bool TryLock();
  int Lock();    // platform result, 0 on success
  int Unlock();  // platform result, 0 on success
  pthread_mutex_t* Native() { return &mMutex; }

 private:
  pthread_mutex_t mMutex;
};

class ZRCORE_EXPORT CBaseCondition : public CBaseCore {
 public:
  static constexpr uint32_t kWaitForever = 0xFFFFFFFFu;

  CBaseCondition();
  ~CBaseCondition() override;

  // The caller holds `mutex`, locked once; the wait releases it and takes it back. The
  // mutex is retained for the wait. Returns 0 when woken, ETIMEDOUT when the time passed.
  int Wait(CBaseMutex* mutex, uint32_t milliseconds);
  // Wakes every waiter; each re-checks its own predicate.
  int Signal();

 private:
  pthread_cond_t mCondition;
};

typedef class CBaseMutex __ZRMutex;
typedef class CBaseCondition __ZRCondition;

class StMutexLocker {
 public:
  StMutexLocker() = default;
  explicit StMutexLocker(__ZRMutex* mutex) { LockMutex(mutex); }
  StMutexLocker(const StMutexLocker&) = delete;
  StMutexLocker& operator=(const StMutexLocker&) = delete;
  // Always unlocks once: a caller that called Unlock() must Lock() again before the end
  // of the scope.
  ~StMutexLocker() {
    if (mMutex) mMutex->Unlock();
  }

  void LockMutex(__ZRMutex* mutex) {
    mMutex = mutex;
    if (mMutex) mMutex->Lock();
  }
  void Lock() {
    if (mMutex) mMutex->Lock();
  }
  void Unlock() {
    if (mMutex) mMutex->Unlock();
  }

 private:
  __ZRMutex* mMutex = nullptr;
};
