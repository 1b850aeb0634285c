#include <HBX/HBXReadWriteLocker.h>

void HBXReadWriteLocker::lockForRead() {
  // Readers pass the writers' gate, so a waiting writer is not overtaken.
  QMutexLocker gate(&mWriterGate);
  mPermits.acquire(1);
}

void HBXReadWriteLocker::lockForWrite() {
  QMutexLocker gate(&mWriterGate);
  mPermits.acquire(kMaximumReaders);
}

bool HBXReadWriteLocker::tryLockForRead() {
  if (!mWriterGate.tryLock()) return false;
  const bool taken = mPermits.tryAcquire(1);
  mWriterGate.unlock();
  return taken;
}

bool HBXReadWriteLocker::tryLockForWrite() {
  if (!mWriterGate.tryLock()) return false;
  const bool taken = mPermits.tryAcquire(kMaximumReaders);
  mWriterGate.unlock();
  return taken;
}

void HBXReadWriteLocker::unlockRead() { mPermits.release(1); }

void HBXReadWriteLocker::unlockWrite() { mPermits.release(kMaximumReaders); }
