// Synchronisation helpers for the thread, task-queue and progress tests. Tests wait for
// states, never for time: every wait ends as soon as its state is reached, and the long
// limit only turns a fault into a failure instead of a hang.
#pragma once

#include "ZRTestSupport.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace zrtest {

constexpr auto kSafetyLimit = std::chrono::seconds(30);
// How long a test gives something that must NOT happen; a pass proves little when the
// machine is slow, but a fault shows up as a failure on any machine.
constexpr auto kQuietPeriod = std::chrono::milliseconds(150);

// Opens once; every waiter goes on.
class Gate {
 public:
  void Open() {
    std::lock_guard<std::mutex> lock(mMutex);
    mOpen = true;
    mChanged.notify_all();
  }
  bool Wait() {
    std::unique_lock<std::mutex> lock(mMutex);
    return mChanged.wait_for(lock, kSafetyLimit, [this] { return mOpen; });
  }
  bool IsOpen() {
    std::lock_guard<std::mutex> lock(mMutex);
    return mOpen;
  }

 private:
  std::mutex mMutex;
  std::condition_variable mChanged;
  bool mOpen = false;
};

// Counts events; tests wait until a count is reached.
class Counter {
 public:
  void Add() {
    std::lock_guard<std::mutex> lock(mMutex);
    ++mCount;
    mChanged.notify_all();
  }
  int Get() {
    std::lock_guard<std::mutex> lock(mMutex);
    return mCount;
  }
  bool WaitFor(int count, std::chrono::milliseconds limit = kSafetyLimit) {
    std::unique_lock<std::mutex> lock(mMutex);
    return mChanged.wait_for(lock, limit, [&] { return mCount >= count; });
  }
  // True when the count stays below `count` for the quiet period.
  bool StaysBelow(int count) { return !WaitFor(count, kQuietPeriod); }

 private:
  std::mutex mMutex;
  std::condition_variable mChanged;
  int mCount = 0;
};

// Waits until a state that no event announces is reached (for example a worker that has
// gone back to its idle list).
template <class Predicate>
bool Eventually(Predicate predicate) {
  const auto deadline = std::chrono::steady_clock::now() + kSafetyLimit;
  while (!predicate()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::yield();
  }
  return true;
}

}  // namespace zrtest
