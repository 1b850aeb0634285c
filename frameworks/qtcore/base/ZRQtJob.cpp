#include <ZRQtBase/ZRQtJob.h>

#include <ZRCore/CBaseThreadPool.h>
#include <ZRCore/ZRLog.h>

#include <QCoreApplication>
#include <QEvent>

#include <chrono>

ZRQtJob::ZRQtJob(QObject* parent) : QObject(parent) {}

ZRQtJob::~ZRQtJob() { wait(); }

void ZRQtJob::start() {
  {
    std::unique_lock<std::mutex> lock(mMutex);
    if (mState == State::kRunning) return;
    if (mState == State::kFinishing) {
      // The run is over but still telling of its end: the next begins once it has told.
      if (mWorker == std::this_thread::get_id()) return;
      mEnded.wait(lock, [this] { return !busyLocked(); });
    }
    mState = State::kRunning;
  }
  mStop.store(false);
  const int32_t handedOver = CBaseThreadPool::GetSharedInstance()->Push(&ZRQtJob::workerMain, this);
  if (handedOver != 0) {
    // The pool could not start a worker: the work still gets done, here.
    ZR_LOG_EVENT(handedOver);
    execute();
  }
}

bool ZRQtJob::wait(unsigned long milliseconds) {
  std::unique_lock<std::mutex> lock(mMutex);
  if (!busyLocked()) return true;
  if (mWorker == std::this_thread::get_id()) return false;  // the job would wait for itself
  const auto ended = [this] { return !busyLocked(); };
  if (milliseconds == ULONG_MAX) {
    mEnded.wait(lock, ended);
    return true;
  }
  return mEnded.wait_for(lock, std::chrono::milliseconds(milliseconds), ended);
}

bool ZRQtJob::isRunning() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mState == State::kRunning;
}

bool ZRQtJob::isFinished() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mState == State::kFinishing || mState == State::kFinished;
}

void ZRQtJob::workerMain(void* job) { static_cast<ZRQtJob*>(job)->execute(); }

void ZRQtJob::execute() {
  {
    std::lock_guard<std::mutex> lock(mMutex);
    mWorker = std::this_thread::get_id();
  }
  run();
  {
    std::lock_guard<std::mutex> lock(mMutex);
    mState = State::kFinishing;
  }
  emit finished();
  // Objects the run made and gave to deleteLater belong to this worker, which has no event
  // loop: they go now, as they would when a thread of their own ended.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // Nothing of the job is touched once the mutex is left: a waiting owner may destroy it.
  std::lock_guard<std::mutex> lock(mMutex);
  mWorker = std::thread::id();
  mState = State::kFinished;
  mEnded.notify_all();
}
