// ZRQtJob: one piece of background work, run() of a subclass, carried out on a worker of
// the process's pool (CBaseThreadPool) instead of a thread of its own. The owner starts it,
// may ask it to stop, may lend it a progress to report to, and waits for it; the job tells
// of its end through `finished`, emitted on the worker right after run() returned, so a
// receiver on the main thread gets it queued there, in the order the jobs ended.
//
// A job runs once at a time; it may be started again once it has ended. Should the pool
// give no worker, run() is carried out on the calling thread (the failure logged), so that
// a caller waiting for the job, or a progress window waiting for its end, is never left
// waiting for work that never runs.
//
// Objects the run gives to deleteLater are deleted as the run ends, as a thread of its own
// would delete them when it ends.
//
// Lifetime: a subclass waits for the run in its own destructor (as it would have to for a
// thread of its own), since run() uses what the subclass holds; the base's destructor
// waits again only as a last guard. A job must not wait for itself, nor be destroyed from
// inside its own run().
//
// Lock: mMutex guards the state and the worker's identity; taken by start, wait, the
// questions and by the worker as it begins and ends, never while run() works or a signal
// is emitted. mEnded is signalled when a run has ended.
#pragma once

#include <ZRCore/CBaseProgress.h>
#include <ZRQtBase/ZRQtBaseExport.h>

#include <QObject>

#include <atomic>
#include <climits>
#include <condition_variable>
#include <mutex>
#include <stdint.h>
#include <thread>

class ZRQTBASE_EXPORT ZRQtJob : public QObject {
  Q_OBJECT

 public:
  explicit ZRQtJob(QObject* parent = nullptr);
  // Waits for a run under way (see Lifetime above).
  ~ZRQtJob() override;

  // Hands run() to a worker of the pool; does nothing while a run is under way. A run that
  // has returned but is still telling of its end is waited for first (unless this is
  // called from there). Clears a stop asked of an earlier run.
  void start();
  // Waits until the run under way has ended and told of its end, at most `milliseconds`
  // (ULONG_MAX: without limit). True when no run is under way (any more); false on a
  // timeout, and at once when called on the job's worker (its run, a direct receiver of
  // finished).
  bool wait(unsigned long milliseconds = ULONG_MAX);
  // From start until run() has returned (so true inside run() on the worker, false for a
  // run() called in place).
  bool isRunning() const;
  // Once run() has returned, until the next start.
  bool isFinished() const;

  // Asks the run to stop early; run() looks at stopRequested() where it can stop.
  void requestStop() { mStop.store(true); }
  bool stopRequested() const { return mStop.load(); }

  // The progress the run reports to (borrowed, or null); set before start.
  void setProgress(__ZRProgress* progress) { mProgress = progress; }
  __ZRProgress* progress() const { return mProgress; }

 signals:
  // On the worker, after run() returned (before wait() answers true).
  void finished();

 protected:
  // The work itself, on the worker.
  virtual void run() = 0;

 private:
  // kFinishing: run() has returned and the worker tells of the end (finished, deferred
  // deletes); wait() still waits for it.
  enum class State { kIdle, kRunning, kFinishing, kFinished };
  static void workerMain(void* job);
  void execute();
  bool busyLocked() const { return mState == State::kRunning || mState == State::kFinishing; }

  mutable std::mutex mMutex;  // see the header comment
  std::condition_variable mEnded;
  State mState = State::kIdle;
  std::thread::id mWorker;  // the thread inside run(), while it runs
  std::atomic<bool> mStop{false};
  __ZRProgress* mProgress = nullptr;
};
