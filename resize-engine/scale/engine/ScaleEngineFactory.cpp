/*
 * Adds to the engine a lock that is allocated after the instances and freed before them, and picks
 * the engine class by thread count.
 */
#include "ScaleEngineFactory.h"

#include <new>

// The base destructor cannot reach this class's DestroyInstances, so the lock is freed here.
MPScaleEngine::~MPScaleEngine() { mLock.Deallocate(); }

int32_t MPScaleEngine::CreateInstances() {
  const int32_t status = ScaleEngine::CreateInstances();
  return status != 0 ? status : mLock.Allocate();
}

int32_t MPScaleEngine::DestroyInstances() {
  mLock.Deallocate();
  return ScaleEngine::DestroyInstances();
}

int32_t MPScaleEngine::AcquireThreadSafety() {
  mLock.Lock(Semaphore::kWaitForever);
  return 0;
}

int32_t MPScaleEngine::ReleaseThreadSafety() {
  mLock.Unlock(1);
  return 0;
}

ScaleEngine* ScaleEngineFactory::Create(unsigned short threads) {
  if (threads == 0) return nullptr;
  if (threads == 1) return new (std::nothrow) SingleScaleEngine();
  return new (std::nothrow) MPScaleEngine(threads);
}
