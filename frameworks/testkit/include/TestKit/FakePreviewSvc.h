// FakePreviewSvc: a preview service for tests of the code that uses one. It makes no
// pictures and runs no threads: it keeps the requests it is given as jobs (with job ids and
// queued flags as the real service sets them), records every call, keeps the records
// (ZRPreviewSvcEntry) callers ask for in memory, and counts pauses per client and for the
// whole service (a resume without a pause gives 1005, as the real one does).
//
// The test finishes a job with finishJob (its completion runs, then the listeners'
// previewReady, on the calling thread) or failJob (previewError, with a failure kind); a
// cancelled job runs its completion with 1007 and no notice, like the real service.
// getPreviewCopy queues a job unless setQueueOnGetPreviewCopy(false).
//
// Install it with ZRPreviewSvc::setSharedInstance. Thread-safe: one mutex guards the
// state; completions and listeners are called without it.
#pragma once

#include <ZRQtPreview/ZRPreviewSvc.h>

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <mutex>

class FakePreviewSvc : public ZRPreviewSvc {
 public:
  FakePreviewSvc();

  // ---- What the test does --------------------------------------------------------------
  // Ends the job: its document (retained; may be null) goes to the completion and the
  // notices; the record keeps the document's intermediate preview (or best picture) as its
  // preview of the request's variant and serial. 1016 for an unknown job.
  int32_t finishJob(int32_t jobID, __ZRDoc* doc);
  int32_t failJob(int32_t jobID, int32_t code, int32_t failureKind);
  void setQueueOnGetPreviewCopy(bool queue);
  // Called with each job just queued, on the queuing thread, before queueJob returns (the
  // caller has not yet seen the job's id): a test ends a job there to play a service
  // thread that is quicker than the caller.
  void setOnQueued(std::function<void(int32_t jobID, ZRPreviewSvcParams* params)> onQueued);

  // ---- What the test reads ---------------------------------------------------------------
  // Every call, in order: "queueJob:<path>:<client>:<kinds>", "cancelJob:<id>",
  // "cancelJobByClientID:<client>", "cancelJobByPath:<path>", "clear:<client>",
  // "invalidatePreview:<path>:<all>", "removePreview:<path>", "removeExclusion:<path>",
  // "emptyMemoryCache:<n>", "changeFSM:<from>:<to>:<restart>", "updateUrl:<from>:<to>".
  QStringList calls() const;
  // The paths the last emptyMemoryCache call named, in its order.
  QStringList lastEmptiedPaths() const;
  // The ids of the jobs not ended, in the order they came.
  QList<int32_t> pendingJobs() const;
  // The request of a pending job (lent), or null.
  ZRPreviewSvcParams* jobParams(int32_t jobID) const;
  int32_t pauses() const;
  int32_t clientPauses(int32_t clientID) const;
  int32_t clientPriority(int32_t clientID) const;
  int32_t clientThreadLimit(int32_t clientID) const;
  int32_t listenerCount() const;
  IPreviewSvcDiskCacheProvider* diskCacheProvider() const;
  IPreviewSvcMetadataTools* metadataTools() const;

  // ---- The service ----------------------------------------------------------------------------
  int32_t makeClientID(const QString& name) override;
  int32_t fsmClientID() const override { return kFsmClient; }
  int32_t queueJob(ZRPreviewSvcParams* params) override;
  int32_t queueJob(ZRPreviewSvcEntry* entry, ZRPreviewSvcParams* params, bool& queued) override;
  ZRPreviewSvcEntry* getPreviewCopy(ZRPreviewSvcParams* params) override;
  ZRPreviewSvcEntry* checkCacheCopy(const ZRQtPath& path) override;
  ZRPreviewSvcEntry* makeCacheCopy(const ZRQtPath& path, const ZRExploreKey& key) override;
  const ZRPreviewSvcFSM* getStateMachine(const QString& suffix, const QString& mode) override;
  int32_t cancelJob(int32_t jobID) override;
  int32_t cancelJobByClientID(int32_t clientID, const ZRQtPath& path) override;
  int32_t cancelJobByPath(const ZRQtPath& path, bool keepRunning, bool wait) override;
  int32_t clearProcessingByClient(int32_t clientID, const QList<ZRExploreKey>& keep) override;
  int32_t setJobPriority(int32_t jobID, int32_t priority) override;
  int32_t setPriorityByClientID(int32_t clientID, int32_t priority) override;
  int32_t rebalancePriorities() override { return 0; }
  int32_t setMaxThreadsForClient(int32_t clientID, int32_t threads) override;
  int32_t pauseByClient(int32_t clientID) override;
  int32_t resumeByClient(int32_t clientID) override;
  int32_t pause() override;
  int32_t resume() override;
  int32_t getNumQueuedJobsByClient(int32_t clientID) override;
  int32_t countQueuedTasks() override;
  bool isServiceBusy() override;
  int32_t removePreviewSvcCacheHints(const QList<ZRExploreKey>& keys) override;
  int32_t invalidatePreview(const ZRQtPath& path, bool all) override;
  int32_t removePreview(const ZRQtPath& path) override;
  int32_t removeExclusion(const ZRQtPath& path) override;
  int32_t updateUrl(const ZRQtPath& from, const ZRQtPath& to) override;
  int32_t emptyMemoryCache(const QList<ZRQtPath>& paths) override;
  int32_t cacheSize() override;
  int32_t setMaxMemoryCacheSize(int64_t bytes) override;
  int64_t maxMemoryCacheSize() override;
  int32_t changeFSM(const QString& from, const QString& to, bool restart) override;
  void setPreflightDiskCacheProvider(IPreviewSvcDiskCacheProvider* provider) override;
  void setMetadataTools(IPreviewSvcMetadataTools* tools) override;
  int32_t addListener(IPreviewSvcListener* listener) override;
  void removeListener(IPreviewSvcListener* listener) override;

 protected:
  ~FakePreviewSvc() override;

 private:
  static constexpr int32_t kFsmClient = 1;
  struct Job {
    ZRPreviewSvcParams* params;  // retained
    ZRPreviewSvcEntry* entry;    // retained
  };
  // Takes the job out (the caller releases its references).
  bool takeJob(int32_t jobID, Job& job);
  // Runs the taken job's completion, then tells the listeners that it is ready or failed
  // (with the code and failure kind), and releases the runnable and the job's references.
  void endJob(const Job& job, int32_t jobID, ZRPreviewSvcRunnable* runnable, bool ready, int32_t code,
              int32_t failureKind);
  // Ends the jobs the predicate selects as cancelled.
  template <class Select>
  void cancelWhere(Select select);
  void endCancelled(const QList<Job>& jobs);
  ZRPreviewSvcEntry* entryFor(const ZRQtPath& path, const ZRExploreKey& key);

  mutable std::mutex mMutex;  // guards everything below
  QStringList mCalls;
  QStringList mLastEmptied;
  QMap<int32_t, Job> mJobs;  // by id, so in the order they came
  QHash<QString, ZRPreviewSvcEntry*> mEntries;  // retained
  QList<IPreviewSvcListener*> mListeners;
  QHash<int32_t, int32_t> mClientPauses;
  QHash<int32_t, int32_t> mClientPriorities;
  QHash<int32_t, int32_t> mThreadLimits;
  int32_t mPauses = 0;
  int32_t mNextJob = 1;
  int32_t mNextClient = kFsmClient + 1;
  bool mQueueOnGetPreviewCopy = true;
  std::function<void(int32_t, ZRPreviewSvcParams*)> mOnQueued;
  int64_t mMaxMemoryBytes = 256LL * 1024 * 1024;
  IPreviewSvcDiskCacheProvider* mProvider = nullptr;  // borrowed
  IPreviewSvcMetadataTools* mTools = nullptr;         // retained
};
