#pragma once
// The codec's scoped guard over a semaphore: constructing it waits for one unit without a
// practical time limit, destroying it gives the unit back.
#include <ResizeEngine/Semaphore.h>

class Lock {
 public:
  // semaphore: borrowed, allocated, never null; it outlives the guard.
  explicit Lock(Semaphore* semaphore) : mSemaphore(semaphore) { mSemaphore->Lock(Semaphore::kWaitForever); }
  ~Lock() { mSemaphore->Unlock(1); }
  Lock(const Lock&) = delete;
  Lock& operator=(const Lock&) = delete;

 private:
  Semaphore* mSemaphore;
};
