#include "CBaseCore.h"
#include "ZRMutex.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <thread>
#include <vector>

namespace {

class Tracked : public CBaseCore {
 public:
  explicit Tracked(int* destroyed) : mDestroyed(destroyed) {}
  ~Tracked() override { ++*mDestroyed; }

 private:
  int* mDestroyed;
};

TEST(CBaseCore, CountsReferencesAndDestroysAtZero) {
  int destroyed = 0;
  auto* object = new Tracked(&destroyed);
  EXPECT_EQ(object->GetRefCount(), 1);
  EXPECT_EQ(object->AddRef(), 2);
  object->Release();
  EXPECT_EQ(destroyed, 0);
  object->Release();
  EXPECT_EQ(destroyed, 1);
}

TEST(CBaseCore, CountStaysExactAcrossThreads) {
  int destroyed = 0;
  auto* object = new Tracked(&destroyed);
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([object] {
      for (int i = 0; i < 10000; ++i) {
        object->AddRef();
        object->Release();
      }
    });
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(object->GetRefCount(), 1);
  object->Release();
  EXPECT_EQ(destroyed, 1);
}

TEST(CBaseCore, ArrayCallbacksOwnElementsAndMatchByIdentityOnly) {
  int destroyed = 0;
  auto* a = new Tracked(&destroyed);
  auto* b = new Tracked(&destroyed);
  CFMutableArrayRef array = CFArrayCreateMutable(nullptr, 0, &CBaseCore::sArrayCallbacks);
  CFArrayAppendValue(array, a);
  a->Release();  // the array keeps it alive
  EXPECT_EQ(destroyed, 0);
  EXPECT_EQ(CFArrayGetFirstIndexOfValue(array, CFRangeMake(0, 1), a), 0);
  EXPECT_EQ(CFArrayGetFirstIndexOfValue(array, CFRangeMake(0, 1), b), kCFNotFound);
  CFRelease(array);
  EXPECT_EQ(destroyed, 1);
  b->Release();
  EXPECT_EQ(destroyed, 2);
}

TEST(ZRMutex, RecursiveLockIsFreeForOthersAfterEqualUnlocks) {
  __ZRMutex* mutex = ZRMutexCreate();
  ZRMutexLock(mutex);
  ZRMutexLock(mutex);
  ZRMutexUnlock(mutex);
  bool taken = true;
  std::thread([&] { taken = ZRMutexTryLock(mutex); }).join();
  EXPECT_FALSE(taken);
  ZRMutexUnlock(mutex);
  std::thread([&] {
    taken = ZRMutexTryLock(mutex);
    if (taken) ZRMutexUnlock(mutex);
  }).join();
  EXPECT_TRUE(taken);
  EXPECT_EQ(ZRMutexRefCount(mutex), 1);
  ZRMutexRelease(mutex);
}

TEST(ZRCondition, TimedWaitTimesOutWithoutSignal) {
  __ZRMutex* mutex = ZRMutexCreate();
  __ZRCondition* condition = ZRConditionCreate();
  ZRMutexLock(mutex);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(ZRConditionTimedWait(condition, mutex, 50), ETIMEDOUT);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(50));
  ZRMutexUnlock(mutex);
  ZRConditionRelease(condition);
  ZRMutexRelease(mutex);
}

TEST(ZRCondition, SignalWakesEveryWaiter) {
  __ZRMutex* mutex = ZRMutexCreate();
  __ZRCondition* condition = ZRConditionCreate();
  bool go = false;
  int woken = 0;
  std::vector<std::thread> waiters;
  for (int i = 0; i < 2; ++i)
    waiters.emplace_back([&] {
      StMutexLocker lock(mutex);
      while (!go) ZRConditionWait(condition, mutex);
      ++woken;
    });
  {
    StMutexLocker lock(mutex);
    go = true;
    ZRConditionSignal(condition);
  }
  for (auto& waiter : waiters) waiter.join();
  EXPECT_EQ(woken, 2);
  ZRConditionRelease(condition);
  ZRMutexRelease(mutex);
}

TEST(StMutexLocker, NullHandleDoesNothing) {
  StMutexLocker locker(nullptr);
  locker.Unlock();
  locker.Lock();
}

}  // namespace
