// BRModelAdapterPreviewThread: the browse model adaptor's preview worker, a job on the
// process's pool that lives as long as the adaptor. Jobs (a key and a size) wait in a set,
// so repeated requests for the same key and size collapse into one; the worker takes the
// whole waiting set at once and runs the adaptor's queuePreviewImpl for each. shutdown
// stops it (queueJob is ignored from then on); whoever owns it waits for it (wait) before
// destroying it.
#pragma once

#include <ZRQtExplore/ZRExploreKey.h>

#include <QMutex>
#include <QSet>
#include <QSize>
#include <ZRQtBase/ZRQtJob.h>
#include <QWaitCondition>

#include <atomic>

class BRModelAdaptor;

struct BRModelAdapterPreviewThreadJobEntry {
  ZRExploreKey key;
  QSize size;
  bool operator==(const BRModelAdapterPreviewThreadJobEntry& other) const {
    return key == other.key && size.width() == other.size.width() && size.height() == other.size.height();
  }
};

// Hashed by the key alone: one key's sizes share a bucket.
inline uint qHash(const BRModelAdapterPreviewThreadJobEntry& entry, uint seed = 0) { return qHash(entry.key, seed); }

class BRModelAdapterPreviewThread : public ZRQtJob {
  Q_OBJECT

 public:
  // Starts at once, on a pool worker.
  explicit BRModelAdapterPreviewThread(BRModelAdaptor* adaptor);
  ~BRModelAdapterPreviewThread() override;

  void queueJob(const ZRExploreKey& key, const QSize& size);
  void clear();
  // Sets the stop flag and wakes the worker; it does not wait.
  void shutdown();
  bool isStopping() const { return mStop.load(); }
  int32_t waitingCount() const;

 protected:
  void run() override;

 private:
  QSet<BRModelAdapterPreviewThreadJobEntry> mJobs;
  mutable QMutex mJobLock;  // guards mJobs
  std::atomic<bool> mStop{false};
  BRModelAdaptor* mAdaptor;  // borrowed: the adaptor holds this thread
  QWaitCondition mWake;
};
