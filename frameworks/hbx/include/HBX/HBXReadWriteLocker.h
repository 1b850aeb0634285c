// HBXReadWriteLocker: a lock that many readers or one writer hold. Unlike a mutex it is not
// owned by the thread that took it: a render takes the write lock on the thread that starts
// it and its worker releases it when the render is done, so any thread may unlock.
//
// Built like a semaphore: a count of the holders (readers, or the one writer), kept under a
// mutex that each call holds only while it looks at the count, so nothing is owned by a
// thread. A writer that waits is served before readers that come after it, so a steady
// stream of readers cannot starve it.
//
// Not recursive: a thread that holds the write lock and asks again waits for itself.
#pragma once

#include <HBX/HBXExport.h>

#include <condition_variable>
#include <mutex>

class HBX_EXPORT HBXReadWriteLocker {
 public:
  HBXReadWriteLocker() = default;
  HBXReadWriteLocker(const HBXReadWriteLocker&) = delete;
  HBXReadWriteLocker& operator=(const HBXReadWriteLocker&) = delete;

  void lockForRead();
  void lockForWrite();
  // Without waiting: whether the lock was taken.
  bool tryLockForRead();
  bool tryLockForWrite();
  // Releases what the caller's lock took; any thread may call it.
  void unlockRead();
  void unlockWrite();

 private:
  std::mutex mMutex;
  std::condition_variable mChanged;
  int mReaders = 0;
  bool mWriter = false;
  int mWritersWaiting = 0;
};
