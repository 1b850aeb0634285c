// KLShutdownCmd: the application's shut-down when it is about to quit. A job on a pool
// worker runs the slow steps (stopping services, flushing stores) while the main thread keeps
// processing its events, checking in every wait step whether the job has ended; then the main
// thread runs the steps that must happen there (objects that live on the main thread,
// writing the settings).
//
// The steps are tables that the parts of the application fill as they land: a part that
// is not built adds no step. Every step runs once, in the order added; a step may not
// throw.
//
// Create, execute and destroy on the main thread.
#pragma once

#include <QString>
#include <QStringList>
#include <ZRQtBase/ZRQtJob.h>

#include <functional>
#include <mutex>
#include <vector>

class KLShutdownCmd : public ZRQtJob {
 public:
  typedef std::function<void()> Step;

  // How long the main thread waits for the shut-down job between two rounds of events.
  static constexpr int kWaitStepMs = 200;

  KLShutdownCmd();
  ~KLShutdownCmd() override;

  void addThreadStep(const QString& name, const Step& step);
  void addMainThreadStep(const QString& name, const Step& step);
  void setWaitStepMs(int milliseconds) { mWaitStepMs = milliseconds < 1 ? 1 : milliseconds; }

  // Runs the thread's steps in the shut-down job, waits for it while processing the
  // main thread's events, then runs the main-thread steps. Runs once; later calls return
  // at once.
  void execute();

  // The names of the steps that ran, in order, each prefixed "thread: " or "main: ".
  QStringList ran() const;
  // The number of wait steps the main thread took (for tests).
  int waitRounds() const { return mWaitRounds; }

 protected:
  void run() override;

 private:
  struct Entry {
    QString name;
    Step step;
  };
  void record(const QString& text);

  std::vector<Entry> mThreadSteps;
  std::vector<Entry> mMainSteps;
  mutable std::mutex mMutex;  // guards mRan: the job and the main thread both record
  QStringList mRan;
  int mWaitStepMs = kWaitStepMs;
  int mWaitRounds = 0;
  bool mExecuted = false;
};
