/*
 * Runs one table of steps on the job's thread and then a second on the main thread, noting each
 * step's name once it has returned. The main-thread steps start only after wait() reports the job
 * ended.
 */
#include "KLShutdownCmd.h"

#include <ZRCore/ZRLog.h>

#include <QCoreApplication>

KLShutdownCmd::KLShutdownCmd() { setObjectName(QStringLiteral("KLShutdownCmd")); }

KLShutdownCmd::~KLShutdownCmd() {
  // Never leave the thread running behind a destroyed object.
  wait();
}

// The job reads this table without a lock, so steps must be added before execute().
void KLShutdownCmd::addThreadStep(const QString& name, const Step& step) { mThreadSteps.push_back({name, step}); }

void KLShutdownCmd::addMainThreadStep(const QString& name, const Step& step) { mMainSteps.push_back({name, step}); }

void KLShutdownCmd::record(const QString& text) {
  std::lock_guard<std::mutex> lock(mMutex);
  mRan.append(text);
}

QStringList KLShutdownCmd::ran() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mRan;
}

void KLShutdownCmd::run() {
  for (const Entry& entry : mThreadSteps) {
    ZRLogUTF8("Shut-down: %s\n", entry.name.toUtf8().constData());
    if (entry.step) entry.step();
    record(QStringLiteral("thread: ") + entry.name);
  }
}

void KLShutdownCmd::execute() {
  if (mExecuted) return;
  mExecuted = true;
  start();
  // The thread's steps may need the main thread (queued calls), so it keeps turning.
  while (!wait(static_cast<unsigned long>(mWaitStepMs))) {
    // With a step of 200 ms and quick events, a job of 500 ms ends during the third wait and
    // leaves 2 here.
    ++mWaitRounds;
    QCoreApplication::processEvents(QEventLoop::AllEvents, mWaitStepMs);
  }
  for (const Entry& entry : mMainSteps) {
    ZRLogUTF8("Shut-down (main thread): %s\n", entry.name.toUtf8().constData());
    if (entry.step) entry.step();
    record(QStringLiteral("main: ") + entry.name);
  }
}
