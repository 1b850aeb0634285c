// The bytes held for message bodies read by all connections of the process together. A
// read reserves its body's length before the bytes come in and gives it back when its
// message lets the body go; what would pass the budget waits for room, for a bounded time.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>

class CHTTPBodyBudget {
 public:
  static CHTTPBodyBudget& Shared();

  // Reserves `bytes`: true at once when they fit, else once enough was released within
  // the wait; false when the wait ran out (nothing reserved). A reservation larger than the
  // whole budget can never fit and is refused at once.
  bool Reserve(size_t bytes);
  void Release(size_t bytes);

  void Configure(size_t budget, int32_t waitMilliseconds);
  size_t Budget() const;
  size_t Held() const;

 private:
  mutable std::mutex mMutex;
  std::condition_variable mReleased;
  size_t mBudget;
  size_t mHeld = 0;
  std::chrono::milliseconds mWait;

  CHTTPBodyBudget();
};
