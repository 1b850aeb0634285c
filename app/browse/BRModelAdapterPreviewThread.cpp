/*
 * Carries preview requests from queueJob to the adaptor through a set guarded by mJobLock. The
 * worker sleeps on mWake until there are jobs or a stop.
 */
#include "BRModelAdapterPreviewThread.h"

#include "BRModelAdaptor.h"

#include <QMutexLocker>

BRModelAdapterPreviewThread::BRModelAdapterPreviewThread(BRModelAdaptor* adaptor) : mAdaptor(adaptor) {
  start();
}

BRModelAdapterPreviewThread::~BRModelAdapterPreviewThread() {
  // The owner waits after shutdown; this only makes sure no running thread is destroyed.
  shutdown();
  wait();
}

void BRModelAdapterPreviewThread::queueJob(const ZRExploreKey& key, const QSize& size) {
  if (mStop.load()) return;
  QMutexLocker locker(&mJobLock);
  mJobs.insert({key, size});
  mWake.wakeOne();
}

void BRModelAdapterPreviewThread::clear() {
  QMutexLocker locker(&mJobLock);
  mJobs.clear();
}

void BRModelAdapterPreviewThread::shutdown() {
  QMutexLocker locker(&mJobLock);
  // Set under the lock: otherwise the worker could test the flag, miss the wake and sleep on.
  mStop.store(true);
  mWake.wakeAll();
}

int32_t BRModelAdapterPreviewThread::waitingCount() const {
  QMutexLocker locker(&mJobLock);
  return mJobs.size();
}

void BRModelAdapterPreviewThread::run() {
  while (!mStop.load()) {
    QSet<BRModelAdapterPreviewThreadJobEntry> taken;
    {
      QMutexLocker locker(&mJobLock);
      while (mJobs.isEmpty() && !mStop.load()) mWake.wait(&mJobLock);
      // The swap empties the waiting set and lets the jobs run unlocked, so queueJob need not wait
      // for them. clear no longer reaches jobs taken here.
      taken.swap(mJobs);
    }
    for (const BRModelAdapterPreviewThreadJobEntry& job : taken) {
      if (mStop.load()) break;
      mAdaptor->queuePreviewImpl(job.key, job.size);
    }
  }
}
