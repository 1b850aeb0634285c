/*
 * A counting semaphore made of a mutex and a condition variable. Allocate puts the count from Init
 * into effect and must come before Lock, Unlock or IsLocked.
 */
#include <ResizeEngine/Semaphore.h>

#include <ResizeEngine/EngineAssert.h>

#include <chrono>

void Semaphore::Init(int count) {
  std::lock_guard<std::mutex> guard(mLock);
  mInitialCount = count;
}

int32_t Semaphore::Allocate() {
  std::lock_guard<std::mutex> guard(mLock);
  if (!mAllocated) {
    mCount = mInitialCount;
    mAllocated = true;
  }
  return 0;
}

void Semaphore::Deallocate() {
  std::lock_guard<std::mutex> guard(mLock);
  mAllocated = false;
  mCount = 0;
}

bool Semaphore::Lock(unsigned int timeout) {
  std::unique_lock<std::mutex> guard(mLock);
  ENGINE_ASSERT(mAllocated);
  if (timeout >= kWaitForever) {
    // The predicate is tested again after each wake, so a spurious one takes no unit.
    mAvailable.wait(guard, [this] { return mCount > 0; });
  } else if (!mAvailable.wait_for(guard, std::chrono::milliseconds(timeout), [this] { return mCount > 0; })) {
    return false;
  }
  --mCount;
  return true;
}

void Semaphore::Unlock(unsigned int count) {
  {
    std::lock_guard<std::mutex> guard(mLock);
    ENGINE_ASSERT(mAllocated);
    mCount += count;
  }
  // Waiters are notified after the mutex is released, so they need not block on it again.
  if (count == 1) {
    mAvailable.notify_one();
  } else if (count > 1) {
    mAvailable.notify_all();
  }
}

// Also takes a unit if one is free: false means the caller now holds it and owes an Unlock.
bool Semaphore::IsLocked() {
  std::lock_guard<std::mutex> guard(mLock);
  ENGINE_ASSERT(mAllocated);
  if (mCount > 0) {
    --mCount;
    return false;
  }
  return true;
}

int32_t Semaphore::LocksAvailable() {
  std::lock_guard<std::mutex> guard(mLock);
  return static_cast<int32_t>(mCount);
}
