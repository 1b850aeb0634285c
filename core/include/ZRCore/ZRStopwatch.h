// A stopwatch on the time of day, in microseconds. One thread uses a stopwatch at a time.
#pragma once

#include "ZRCoreExport.h"

#include <stdint.h>

class ZRCORE_EXPORT ZRStopwatch {
 public:
  ZRStopwatch() = default;  // every field 0

  // Clears the fields and records the current time of day as the start.
  void Start();
  // Both store the time since Start in the elapsed field; the stopwatch keeps running,
  // so a later Stop or Split measures from the same start.
  void Stop();
  void Split();

  double GetElapsedMicroseconds() const { return mElapsedMicroseconds; }

 private:
  void StoreElapsed();

  int64_t mStartSeconds = 0;
  int32_t mStartMicroseconds = 0;
  double mElapsedMicroseconds = 0.0;
};
