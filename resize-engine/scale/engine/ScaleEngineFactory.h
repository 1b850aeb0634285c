// Makes partition scale engines: a SingleScaleEngine for one thread (its locks do
// nothing), an MPScaleEngine for more (the partition counter behind a semaphore).
#pragma once

#include "ScaleEngine.h"

#include <ResizeEngine/Semaphore.h>

class SingleScaleEngine final : public ScaleEngine {
 public:
  SingleScaleEngine() : ScaleEngine(1) {}

 protected:
  int32_t AcquireThreadSafety() override { return 0; }
  int32_t ReleaseThreadSafety() override { return 0; }
};

class MPScaleEngine final : public ScaleEngine {
 public:
  explicit MPScaleEngine(unsigned short threads) : ScaleEngine(threads) {}
  ~MPScaleEngine() override;

 protected:
  int32_t CreateInstances() override;
  int32_t DestroyInstances() override;
  // Waits for (and then releases) mLock, count 1, which guards the next partition number;
  // taken by every thread that asks the engine's partitioner for a partition.
  int32_t AcquireThreadSafety() override;
  int32_t ReleaseThreadSafety() override;

 private:
  Semaphore mLock{1};
};

class ScaleEngineFactory {
 public:
  // A new engine for that many threads (the caller deletes it), or null for 0 threads.
  static ScaleEngine* Create(unsigned short threads);
};
