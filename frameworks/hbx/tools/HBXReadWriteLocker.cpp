/*
 * A lock shared by many readers or held by one writer, built on one mutex and one condition
 * variable. It is not recursive: a thread that takes a second read lock while a writer waits
 * blocks forever.
 */
#include <HBX/HBXReadWriteLocker.h>

void HBXReadWriteLocker::lockForRead() {
  std::unique_lock<std::mutex> lock(mMutex);
  // Readers wait behind a waiting writer, so it is not overtaken.
  mChanged.wait(lock, [this] { return !mWriter && mWritersWaiting == 0; });
  ++mReaders;
}

void HBXReadWriteLocker::lockForWrite() {
  std::unique_lock<std::mutex> lock(mMutex);
  ++mWritersWaiting;
  mChanged.wait(lock, [this] { return !mWriter && mReaders == 0; });
  --mWritersWaiting;
  mWriter = true;
}

bool HBXReadWriteLocker::tryLockForRead() {
  std::lock_guard<std::mutex> lock(mMutex);
  if (mWriter || mWritersWaiting > 0) return false;
  ++mReaders;
  return true;
}

bool HBXReadWriteLocker::tryLockForWrite() {
  std::lock_guard<std::mutex> lock(mMutex);
  if (mWriter || mReaders > 0) return false;
  mWriter = true;
  return true;
}

void HBXReadWriteLocker::unlockRead() {
  {
    std::lock_guard<std::mutex> lock(mMutex);
    if (mReaders > 0) --mReaders;
  }
  // Readers and writers wait on the same condition, so waking just one could pick a thread that
  // still cannot proceed.
  mChanged.notify_all();
}

void HBXReadWriteLocker::unlockWrite() {
  {
    std::lock_guard<std::mutex> lock(mMutex);
    mWriter = false;
  }
  mChanged.notify_all();
}
