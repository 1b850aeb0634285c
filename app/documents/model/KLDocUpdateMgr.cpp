#include "KLDocUpdateMgr.h"

#include <QMutexLocker>

KLDocUpdateMgr::KLDocUpdateMgr(QObject* parent) : QThread(parent) { qRegisterMetaType<KLUpdateMsg>("KLUpdateMsg"); }

KLDocUpdateMgr::~KLDocUpdateMgr() {
  // A QThread may not be destroyed while it runs.
  stop();
  cancel();
}

void KLDocUpdateMgr::postUpdate(const KLUpdateMsg& message) {
  auto copy = std::make_unique<KLUpdateMsg>(message);
  QMutexLocker lock(&mMutex);
  mQueue.push_back(std::move(copy));
  mCondition.wakeAll();
}

void KLDocUpdateMgr::cancel() {
  std::deque<std::unique_ptr<KLUpdateMsg>> dropped;
  {
    QMutexLocker lock(&mMutex);
    dropped.swap(mQueue);
  }
  // The messages (and the tile sets they hold) go outside the lock.
}

void KLDocUpdateMgr::stop() {
  {
    QMutexLocker lock(&mMutex);
    mStop = true;
  }
  cancel();
  // Asked from the thread itself (by a receiver connected directly): it ends after the
  // message in hand; it cannot wait for itself.
  if (QThread::currentThread() == this) return;
  // The thread may be waiting for work, or pausing between two messages: wake it and give
  // it a step at a time to notice the flag.
  while (isRunning()) {
    {
      QMutexLocker lock(&mMutex);
      mCondition.wakeAll();
    }
    if (wait(250)) break;
  }
}

int KLDocUpdateMgr::queuedCount() const {
  QMutexLocker lock(&mMutex);
  return static_cast<int>(mQueue.size());
}

bool KLDocUpdateMgr::stopping() const {
  QMutexLocker lock(&mMutex);
  return mStop;
}

void KLDocUpdateMgr::run() {
  QMutexLocker lock(&mMutex);
  while (!mStop) {
    while (!mQueue.empty() && !mStop) {
      std::unique_ptr<KLUpdateMsg> message = std::move(mQueue.front());
      mQueue.pop_front();
      lock.unlock();
      emit docUpdateSignal(*message);
      message.reset();
      const int pause = mPause.load();
      if (pause > 0) QThread::msleep(static_cast<unsigned long>(pause));
      lock.relock();
    }
    if (!mStop) mCondition.wait(&mMutex);
  }
}
