// BRCompareViewLoadCmd: the compare view's load job, a loop on a pool worker. Stack builds
// (jobs) are pushed from the preview service's threads and the main thread and run one
// after another in the order they came; a job pushed for a photo that already has one
// waiting replaces it, so only the later runs. A finished job's completion runs on this
// thread.
//
// Threads: mMutex guards the pending list, the map by photo and the stop flag; the thread
// sleeps on mCondition while there is nothing to do and gives the mutex back while a job
// runs, so pushing never waits for a build. Stopping sets the flag under the mutex, wakes
// the thread and joins it; the destructor stops.
#pragma once

#include <ZRQtExplore/ZRExploreKey.h>

#include <QList>
#include <QMap>
#include <QMutex>
#include <ZRQtBase/ZRQtJob.h>
#include <QWaitCondition>

class BRCompareViewLoadCmdJob;

class BRCompareViewLoadCmd : public ZRQtJob {
  Q_OBJECT

 public:
  explicit BRCompareViewLoadCmd(QObject* parent = nullptr);
  ~BRCompareViewLoadCmd() override;

  void initialize();
  // Takes one reference to the job.
  int32_t pushJob(BRCompareViewLoadCmdJob* job);
  void stop();
  int pendingCount() const;

 protected:
  void run() override;

 private:
  // With mMutex held.
  void removeJob(BRCompareViewLoadCmdJob* job);
  BRCompareViewLoadCmdJob* takeJob();
  BRCompareViewLoadCmdJob* findJob(const ZRExploreKey& key) const;
  void processJob(BRCompareViewLoadCmdJob* job);

  mutable QMutex mMutex;
  QWaitCondition mCondition;
  QList<BRCompareViewLoadCmdJob*> mPending;                 // one reference each
  QMap<ZRExploreKey, BRCompareViewLoadCmdJob*> mPendingByKey;
  bool mStop = false;
};
