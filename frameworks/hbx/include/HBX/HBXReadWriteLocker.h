// HBXReadWriteLocker: a lock that many readers or one writer hold. Unlike a mutex it is not
// owned by the thread that took it: a render takes the write lock on the thread that starts
// it and its worker releases it when the render is done, so any thread may unlock.
//
// Built on a counting semaphore of kMaximumReaders permits: a reader takes one, a writer
// takes them all. A writer that waits is served before readers that come after it (writers
// queue on their own gate), so a steady stream of readers cannot starve it.
//
// Not recursive: a thread that holds the write lock and asks again waits for itself.
#pragma once

#include <HBX/HBXExport.h>

#include <QMutex>
#include <QSemaphore>

class HBX_EXPORT HBXReadWriteLocker {
 public:
  static constexpr int kMaximumReaders = 1 << 20;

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
  QSemaphore mPermits{kMaximumReaders};
  // Taken by a writer while it gathers the permits, so that readers arriving meanwhile
  // wait behind it instead of taking permits it is waiting for.
  QMutex mWriterGate;
};
