/*
 * Measures wall-clock time in microseconds: Start() notes the time of day, and Stop() and Split()
 * both store the time since then, leaving the start as it was.
 */
#include "ZRStopwatch.h"

#include <sys/time.h>

void ZRStopwatch::Start() {
  mStartSeconds = 0;
  mStartMicroseconds = 0;
  mElapsedMicroseconds = 0.0;
  timeval now{};
  gettimeofday(&now, nullptr);
  mStartSeconds = static_cast<int64_t>(now.tv_sec);
  mStartMicroseconds = static_cast<int32_t>(now.tv_usec);
}

void ZRStopwatch::Stop() { StoreElapsed(); }

void ZRStopwatch::Split() { StoreElapsed(); }

void ZRStopwatch::StoreElapsed() {
  timeval now{};
  gettimeofday(&now, nullptr);
  const double seconds = static_cast<double>(static_cast<int64_t>(now.tv_sec) - mStartSeconds);
  // May be negative: from 1 s 900000 to 3 s 100000 it is -800000, and 2000000 - 800000 gives
  // 1200000.
  const double microseconds = static_cast<double>(static_cast<int32_t>(now.tv_usec) - mStartMicroseconds);
  mElapsedMicroseconds = seconds * 1000000.0 + microseconds;
}
