/*
 * A repeating timer checks how long changes have been quiet, and tickle() never restarts it. A
 * last change 300 ms after the start is 200 ms old at the 500 ms tick, so the callback waits for
 * the tick at 1000.
 */
#include "BRPeriodicChange.h"

#include <QElapsedTimer>

BRPeriodicChange::BRPeriodicChange(QObject* parent) : QObject(parent) {
  mClock = [] {
    static QElapsedTimer started = [] {
      QElapsedTimer t;
      t.start();
      return t;
    }();
    return started.elapsed();
  };
  mTimer.setInterval(mInterval);
  connect(&mTimer, &QTimer::timeout, this, &BRPeriodicChange::onTimer);
}

void BRPeriodicChange::tickle() {
  if (!mEnabled) return;
  mLastChange = mClock();
  if (!mTimer.isActive()) mTimer.start(mInterval);
}

void BRPeriodicChange::setEnabled(bool enabled) {
  mLastChange = mClock();
  mEnabled = enabled;
  mTimer.stop();
}

void BRPeriodicChange::onTimer() {
  if (!mTimer.isActive()) return;  // a tick that arrives after a stop
  if (mClock() - mLastChange < mInterval) return;  // still changing: check again next tick
  // Stopped first, so a tickle() from inside the callback can start a new burst.
  mTimer.stop();
  if (mEnabled && mCallback) mCallback();
}
