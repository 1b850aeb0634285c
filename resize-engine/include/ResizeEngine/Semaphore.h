// Counting semaphores of the engine's workers and of the codec's locks.
#pragma once

#include <ResizeEngine/ResizeEngineExport.h>

#include <condition_variable>
#include <mutex>
#include <stdint.h>

// The abstract root of the engine's synchronisation objects.
class RESIZEENGINE_EXPORT SynchObject {
 public:
  virtual ~SynchObject() = default;
  // Waits at most timeout milliseconds for one unit; true when it got one.
  virtual bool Lock(unsigned int timeout) = 0;
  // Adds count units.
  virtual void Unlock(unsigned int count) = 0;
};

// A counting semaphore. Allocate() readies it with its initial count; Lock, IsLocked and
// Unlock require an allocated semaphore. Thread-safe once allocated: mLock guards mCount
// and mAllocated and is taken by every operation; waiters sleep on mAvailable.
class RESIZEENGINE_EXPORT Semaphore : public SynchObject {
 public:
  static constexpr unsigned int kWaitForever = 0x7FFFFFFF;

  Semaphore() : Semaphore(1) {}  // count 1: a mutex
  explicit Semaphore(int count) : mInitialCount(count) {}
  ~Semaphore() override { Deallocate(); }

  Semaphore(const Semaphore&) = delete;
  Semaphore& operator=(const Semaphore&) = delete;

  // Sets the initial count for the next Allocate (an allocated semaphore keeps its units).
  void Init(int count);
  // Readies the semaphore with the initial count when it is not ready; 0.
  int32_t Allocate();
  // Ends its use; waiting on a deallocated semaphore is a contract violation.
  void Deallocate();
  // kWaitForever waits without limit; 0 only tries.
  bool Lock(unsigned int timeout) override;
  void Unlock(unsigned int count) override;
  // A try-lock with an inverted result: takes a unit and answers false when one was
  // available; answers true and takes nothing when none was.
  bool IsLocked();
  // Units available now (informative: another thread may take them at once).
  int32_t LocksAvailable();

 private:
  std::mutex mLock;
  std::condition_variable mAvailable;
  int32_t mInitialCount;
  int64_t mCount = 0;
  bool mAllocated = false;
};
