// Interim stand-in for the engine's counting semaphore and its scoped guard; removed when
// the engine base lands on main.
#pragma once
#include <condition_variable>
#include <mutex>

class Semaphore {
 public:
  explicit Semaphore(int count = 1) : mCount(count) {}
  unsigned int Allocate() { return 0; }
  bool Lock(unsigned int) {
    std::unique_lock<std::mutex> g(mMutex);
    mCond.wait(g, [this] { return mCount > 0; });
    --mCount;
    return true;
  }
  void Unlock(unsigned int n = 1) {
    { std::lock_guard<std::mutex> g(mMutex); mCount += int(n); }
    mCond.notify_all();
  }
 private:
  std::mutex mMutex;
  std::condition_variable mCond;
  int mCount;
};

class Lock {
 public:
  explicit Lock(Semaphore* s) : mSemaphore(s) { mSemaphore->Lock(0x7FFFFFFF); }
  ~Lock() { mSemaphore->Unlock(1); }
  Lock(const Lock&) = delete;
  Lock& operator=(const Lock&) = delete;
 private:
  Semaphore* mSemaphore;
};
