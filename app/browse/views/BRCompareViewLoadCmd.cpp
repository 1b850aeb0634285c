/*
 * Runs stack builds one at a time, taking them from a list shared with the pushing threads. The
 * list holds the references and the map by key only finds a waiting job, so removeJob keeps the
 * two in step. A job leaves both before it runs, so a push for the same photo during its build is
 * queued as a new job.
 */
#include "BRCompareViewLoadCmd.h"

#include "BRCompareViewLoadCmdJob.h"

#include <QMutexLocker>

BRCompareViewLoadCmd::BRCompareViewLoadCmd(QObject* parent) : ZRQtJob(parent) {
  setObjectName(QStringLiteral("BRCompareViewLoadCmd"));
}

BRCompareViewLoadCmd::~BRCompareViewLoadCmd() {
  // The thread must have ended before the list is emptied and the members it uses are destroyed.
  // Jobs still waiting are released without being run.
  stop();
  QMutexLocker lock(&mMutex);
  for (BRCompareViewLoadCmdJob* job : mPending) job->Release();
  mPending.clear();
  mPendingByKey.clear();
}

void BRCompareViewLoadCmd::initialize() {
  {
    QMutexLocker lock(&mMutex);
    mStop = false;
  }
  start();
}

void BRCompareViewLoadCmd::stop() {
  {
    QMutexLocker lock(&mMutex);
    mStop = true;
    mCondition.wakeAll();
  }
  // Waits with the mutex given back, because run needs it to see the flag. A build in progress
  // finishes first.
  wait();
}

int32_t BRCompareViewLoadCmd::pushJob(BRCompareViewLoadCmdJob* job) {
  if (job == nullptr) return 0;
  QMutexLocker lock(&mMutex);
  // The newer job joins at the end: with A, B waiting, a new A leaves B, A.
  if (BRCompareViewLoadCmdJob* waiting = findJob(job->key)) removeJob(waiting);
  job->AddRef();
  mPending.append(job);
  mPendingByKey.insert(job->key, job);
  mCondition.wakeAll();
  return 0;
}

int BRCompareViewLoadCmd::pendingCount() const {
  QMutexLocker lock(&mMutex);
  return mPending.size();
}

void BRCompareViewLoadCmd::removeJob(BRCompareViewLoadCmdJob* job) {
  const int removed = mPending.removeAll(job);
  if (mPendingByKey.value(job->key) == job) mPendingByKey.remove(job->key);
  for (int i = 0; i < removed; ++i) job->Release();
}

BRCompareViewLoadCmdJob* BRCompareViewLoadCmd::takeJob() {
  BRCompareViewLoadCmdJob* job = mPending.first();
  // Keeps the job alive when removeJob drops the list's reference; run releases this one. The list
  // must not be empty.
  job->AddRef();
  removeJob(job);
  return job;
}

BRCompareViewLoadCmdJob* BRCompareViewLoadCmd::findJob(const ZRExploreKey& key) const { return mPendingByKey.value(key); }

// Called with the mutex given back, so a completion may push further jobs.
void BRCompareViewLoadCmd::processJob(BRCompareViewLoadCmdJob* job) {
  // A failed build is logged where it failed and calls no completion.
  if (job->run() == 0 && job->completion) job->completion(job);
}

void BRCompareViewLoadCmd::run() {
  QMutexLocker lock(&mMutex);
  while (!mStop) {
    if (mPending.isEmpty()) {
      mCondition.wait(&mMutex);
      continue;
    }
    BRCompareViewLoadCmdJob* job = takeJob();
    lock.unlock();
    processJob(job);
    job->Release();
    lock.relock();
  }
}
