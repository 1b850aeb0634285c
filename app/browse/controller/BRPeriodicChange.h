// BRPeriodicChange: reports a burst of changes once, after the changes have stopped for a
// quiet interval (500 ms): tickle() on every change, the callback runs 500 to 1000 ms after
// the last one. The clock is injectable so tests need not wait. Main thread.
#pragma once

#include <QObject>
#include <QTimer>

#include <functional>
#include <stdint.h>

class BRPeriodicChange : public QObject {
  Q_OBJECT

 public:
  typedef std::function<int64_t()> Clock;  // milliseconds

  explicit BRPeriodicChange(QObject* parent = nullptr);

  void tickle();
  void setEnabled(bool enabled);
  bool isEnabled() const { return mEnabled; }
  void setCallback(const std::function<void()>& callback) { mCallback = callback; }
  // Tests: a clock of their own instead of the monotonic clock.
  void setClock(const Clock& clock) { mClock = clock; }
  int interval() const { return mInterval; }
  // The quiet interval (the compare view waits 250 ms).
  void setInterval(int milliseconds) {
    mInterval = milliseconds;
    mTimer.setInterval(milliseconds);
  }
  bool isTimerRunning() const { return mTimer.isActive(); }

 public slots:
  // One timer tick: runs the callback when the quiet interval has passed.
  void onTimer();

 private:
  QTimer mTimer;
  int64_t mLastChange = 0;
  std::function<void()> mCallback;
  Clock mClock;
  int mInterval = 500;
  bool mEnabled = true;
};
