/*
 * Counts the partitions of a batch under one lock; workers and the waiting caller sleep on the
 * same condition variable, so each wake-up goes to all of them.
 */
#include "PartitionManager.h"

void PartitionManager::reset() {
  std::lock_guard<std::mutex> guard(mLock);
  mNext = mCount = mInFlight = 0;
  mStopped = false;
}

void PartitionManager::push(uint32_t count) {
  {
    std::lock_guard<std::mutex> guard(mLock);
    mNext = 0;
    mCount = count;
    mInFlight = 0;
  }
  mChanged.notify_all();
}

bool PartitionManager::startPartition(uint32_t& index) {
  std::unique_lock<std::mutex> guard(mLock);
  // The condition is tested before sleeping too, so a batch pushed earlier is not missed.
  mChanged.wait(guard, [this] { return mStopped || mNext < mCount; });
  if (mStopped) {
    return false;
  }
  index = mNext++;
  ++mInFlight;
  return true;
}

void PartitionManager::finishPartition() {
  bool done = false;
  {
    std::lock_guard<std::mutex> guard(mLock);
    if (mInFlight > 0) --mInFlight;
    done = mInFlight == 0 && mNext >= mCount;
  }
  if (done) mChanged.notify_all();
}

void PartitionManager::finishAllPartitions() {
  {
    std::lock_guard<std::mutex> guard(mLock);
    // With 12 partitions, 5 taken and 3 unfinished, the count drops to 5 and the unfinished to 2;
    // waitForBatch returns once those two finish.
    mCount = mNext;
    if (mInFlight > 0) --mInFlight;
  }
  mChanged.notify_all();
}

void PartitionManager::waitForBatch() {
  std::unique_lock<std::mutex> guard(mLock);
  mChanged.wait(guard, [this] { return mStopped || (mInFlight == 0 && mNext >= mCount); });
}

void PartitionManager::stop() {
  {
    std::lock_guard<std::mutex> guard(mLock);
    mStopped = true;
  }
  mChanged.notify_all();
}
