// The preview service itself (ZRPreviewSvc): the queue of works and clients under one
// mutex, the runners that run the works (PreviewJob), the memory cache of records, the
// listeners and the helpers the application installs.
//
// Runners: items of the process's pool (CBaseThreadPool), at most the configured number at
// once. A runner takes works until none may start and then leaves, so an idle service
// holds no thread. Whatever may let a work start (a request, a resume, a changed limit)
// starts a runner when there is room for one, and a runner that takes a work starts the
// next while more may start; a runner leaves in the same hold of mMutex in which it found
// nothing to take, so a work queued meanwhile always finds room for a runner of its own.
//
// Locks, in the order they may be taken: mMutex (the queue, the pause count, the stop
// flag) before a record's own mutex; mHelpersMutex (the metadata tools and the disk-cache
// provider) alone. The memory cache's and the listeners' mutexes are never taken while
// mMutex is held, and no requester's code (completions, listeners) runs under any of them.
#pragma once

#include "PreviewListeners.h"
#include "PreviewMemoryCache.h"
#include "PreviewQueue.h"

#include <ZRQtPreview/ZRPreviewSvc.h>

#include <condition_variable>
#include <mutex>

namespace preview {

struct JobOutcome;

class PreviewSvcImpl : public ZRPreviewSvc {
 public:
  explicit PreviewSvcImpl(const ZRPreviewSvcConfig& config);
  // Cancels the jobs and waits for the running ones and for every runner to leave; once.
  void shutdown();

  int32_t makeClientID(const QString& name) override;
  int32_t fsmClientID() const override { return mFsmClient; }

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
  int32_t rebalancePriorities() override;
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
  int32_t changeFSM(const QString& from, const QString& to, bool restart) override;

  void setPreflightDiskCacheProvider(IPreviewSvcDiskCacheProvider* provider) override;
  void setMetadataTools(IPreviewSvcMetadataTools* tools) override;

  int32_t addListener(IPreviewSvcListener* listener) override;
  void removeListener(IPreviewSvcListener* listener) override;

 protected:
  ~PreviewSvcImpl() override;

 private:
  // What a request asks the service to make (the machine's step when it names one).
  WorkSpec specFor(ZRPreviewSvcParams* params, const ZRPreviewSvcFSM* machine, int32_t step) const;
  // Queues the request as part of a work for the entry. mMutex held; the caller starts a
  // runner for it (wakeRunners) once it has let go of the mutex.
  int32_t enqueueLocked(ZRPreviewSvcEntry* entry, ZRPreviewSvcParams* params, const WorkSpec& spec);
  // Removes the selected requests (see PreviewQueue::dropTickets) and ends them; answers
  // how many were selected. `among` (called under mMutex) narrows the works looked at.
  template <class Drop>
  int32_t drop(Drop select, bool stopRunning);
  template <class Drop, class Among>
  int32_t drop(Drop select, bool stopRunning, Among among);
  // Ends requests that will not run: cancelled, completion called with 1007.
  void endUnrun(const QList<ZRPreviewSvcParams*>& requests);
  // Counts one more runner when the service may take one and a work may start now; the
  // caller then pushes it (pushRunner) after letting go of the mutex. mMutex held.
  bool wantRunnerLocked();
  // Hands a runner counted by wantRunnerLocked to the pool; one that could not be had is
  // counted off again, and the works wait for the next runner started.
  void pushRunner();
  // Starts a runner when one is wanted. mMutex not held.
  void wakeRunners();
  static void runnerMain(void* service);
  // A runner: takes and runs works until none may start or the service stops.
  void runWorks();
  void deliver(Work& work, const JobOutcome& outcome);
  void queueNextStep(Work& work, const JobOutcome& outcome);
  int32_t pauseCount(int32_t& count, int32_t delta);

  mutable std::mutex mMutex;            // see the head of the file
  std::condition_variable mWorkEnded;   // a running work ended
  std::condition_variable mRunnerLeft;  // the last runner left
  PreviewQueue mQueue;
  int32_t mPauses = 0;
  bool mStop = false;
  int32_t mFsmClient = 0;
  const int32_t mMaxRunners;
  int32_t mRunners = 0;  // pushed to the pool (or about to be) and not yet left
  // Jobs taken since the service last gave freed memory back; a few requests of the views
  // between idle spells are not worth a walk of the allocator's arenas.
  static constexpr int32_t kJobsBeforeGiveBack = 256;
  int32_t mJobsSinceGiveBack = 0;
  // Nor are a few small decodes; but a view that decodes a photo on every step (the Photo
  // view, a photo at a time) leaves the arenas holding what its decodes freed long before
  // it reaches that count: once the freed pixels come to this much, they go back too.
  static constexpr int64_t kBytesBeforeGiveBack = int64_t(256) << 20;
  int64_t mBytesSinceGiveBack = 0;
  PreviewMemoryCache mMemory;
  PreviewListeners mListeners;
  IZRPreviewSvcDecoder* mDecoder;                    // retained
  std::mutex mHelpersMutex;                          // guards the two below
  IPreviewSvcMetadataTools* mTools = nullptr;        // retained
  IPreviewSvcDiskCacheProvider* mProvider = nullptr; // borrowed
};

}  // namespace preview
