// ZRPreviewSvc: the preview service. It makes pictures of photo files for several clients
// at once (thumbnails, previews fitted to a size, whole photos, with or without the photos'
// develop settings), keeps them in a bounded memory cache of records (ZRPreviewSvcEntry;
// the pictures of records no view shows, whose cache priority is 0, only for the records
// used last) and in the disk caches requests name, and tells its listeners and each
// request's completion function when a job is done.
//
// Clients: every requester asks for a client id of its own (makeClientID) and puts it in
// its requests; job control by client (cancel, clear, pause, priorities, thread limits)
// touches only that client's jobs. Requests of one client run in the order of their
// priorities; among clients, in the order of the clients' priorities; a client may be
// held to a number of jobs running at once.
//
// Work: requests for the same picture of the same file (same kinds, variant and a size the
// first one covers) share one job and one decode, however many clients make them at once;
// each request still gets its own job id and its own notice. Pictures the memory cache or
// the request's disk cache already holds are handed out without a decode.
//
// The shared service: startService makes the service that sharedInstance lends
// (sharedInstanceAddRef gives a reference to release); before that and after
// shutdownService both answer null. Tests install a stand-in (FakePreviewSvc of the test
// kit) with setSharedInstance, or make services of their own with createService.
//
// Threads: every operation may be called from any thread. Jobs run on workers of the
// process's pool, as many at once as the service was made for, and none while nothing is
// to be done; completion functions and listeners are called there. removeListener waits
// until the listener is no longer being called (unless called from inside the listener).
//
// Results are 0 or a code: 1005 bad argument, 1016 no such job, 1007 cancelled (never
// logged), 1026 the service is shut down.
#pragma once

#include <ZRQtPreview/IPreviewSvcDiskCacheProvider.h>
#include <ZRQtPreview/IPreviewSvcListener.h>
#include <ZRQtPreview/IPreviewSvcMetadataTools.h>
#include <ZRQtPreview/IZRPreviewSvcDecoder.h>
#include <ZRQtExplore/ZRExploreKey.h>
#include <ZRQtPreview/ZRPreviewSvcEntry.h>
#include <ZRQtPreview/ZRPreviewSvcFSM.h>
#include <ZRQtPreview/ZRPreviewSvcInfo.h>
#include <ZRQtPreview/ZRPreviewSvcParams.h>
#include <ZRQtPreview/ZRPreviewSvcRunnable.h>
#include <ZRQtPreview/ZRPreviewSvcTypes.h>
#include <ZRQtPreview/ZRQtPreviewExport.h>
#include <ZRQtBase/ZRQtPath.h>

#include <ZRCore/CBaseCore.h>

#include <QList>
#include <QString>

#include <stdint.h>

// How a service is made.
struct ZRPreviewSvcConfig {
  // How many jobs run at once; 0: as many as the process has processors.
  int32_t threads = 0;
  // The most bytes the pictures of the memory cache take; 0: `memoryPercent` of the
  // physical memory.
  int64_t memoryCacheBytes = 0;
  double memoryPercent = 10.0;
  // The decoder (retained); null: the document library's.
  IZRPreviewSvcDecoder* decoder = nullptr;
};

class ZRQTPREVIEW_EXPORT ZRPreviewSvc : public CBaseCore {
 public:
  // ---- The shared service ------------------------------------------------------------------
  static ZRPreviewSvc* sharedInstance();
  static ZRPreviewSvc* sharedInstanceAddRef();
  // Makes the shared service. 1025 when one runs already.
  static int32_t startService(const ZRPreviewSvcConfig& config = ZRPreviewSvcConfig());
  // Cancels the jobs, waits for the running ones and drops the shared service. Not from
  // a job's completion function or a listener.
  static void shutdownService();
  // Puts `service` (retained; may be null) in place of the shared service.
  static void setSharedInstance(ZRPreviewSvc* service);
  // +1: a service of its own (not the shared one), for tests and tools.
  static ZRPreviewSvc* createService(const ZRPreviewSvcConfig& config);
  // +1: the decoder over the document library that services use by default.
  static IZRPreviewSvcDecoder* createDocumentDecoder();

  // ---- Clients -----------------------------------------------------------------------------
  // A new client id for a requester (never -1 nor one handed out before); the name is kept
  // for the log.
  virtual int32_t makeClientID(const QString& name) = 0;
  // The service's own client: the later steps of state machines run under it.
  virtual int32_t fsmClientID() const = 0;

  // ---- Requests ------------------------------------------------------------------------------
  // Queues a job for the request (retained until the job is done). The request receives
  // its job id and its queued flag. 1005 for a null request or an empty path.
  virtual int32_t queueJob(ZRPreviewSvcParams* params) = 0;
  // The same for the entry's file (the request's path is the entry's); `queued` tells
  // whether a job was made.
  virtual int32_t queueJob(ZRPreviewSvcEntry* entry, ZRPreviewSvcParams* params, bool& queued) = 0;
  // +1: the record of the request's file (made when missing). A job is queued when the
  // record holds no picture the request can use (of its variant, for its serial, covering
  // its size), or the request's state machine has a next step; the request's queued flag
  // tells. Null for a null request or an empty path.
  virtual ZRPreviewSvcEntry* getPreviewCopy(ZRPreviewSvcParams* params) = 0;
  // +1: the record of the file, or null when the memory cache holds none.
  virtual ZRPreviewSvcEntry* checkCacheCopy(const ZRQtPath& path) = 0;
  // +1: the record of the file, made (with the key) when missing; null for an empty path.
  virtual ZRPreviewSvcEntry* makeCacheCopy(const ZRQtPath& path, const ZRExploreKey& key) = 0;
  // The state machine of the mode for the suffix (ZRPreviewSvcFSM::find).
  virtual const ZRPreviewSvcFSM* getStateMachine(const QString& suffix, const QString& mode) = 0;

  // ---- Job control -----------------------------------------------------------------------------
  // A queued job is dropped; a running one is stopped at its next progress report. Neither
  // is reported to listeners; the request is marked cancelled. 1016 for an unknown id.
  virtual int32_t cancelJob(int32_t jobID) = 0;
  // Cancels the client's jobs, or only those for the path when one is given.
  virtual int32_t cancelJobByClientID(int32_t clientID, const ZRQtPath& path = ZRQtPath()) = 0;
  // Cancels every job for the path: the queued ones, and the running ones unless
  // `keepRunning`; with `wait` the call returns once they have stopped.
  virtual int32_t cancelJobByPath(const ZRQtPath& path, bool keepRunning, bool wait) = 0;
  // Drops the client's queued jobs except those for the keys, and leaves the records'
  // later state-machine steps to the other clients that take part in them.
  virtual int32_t clearProcessingByClient(int32_t clientID, const QList<ZRExploreKey>& keep = QList<ZRExploreKey>()) = 0;
  // 1016 for a job that is not queued.
  virtual int32_t setJobPriority(int32_t jobID, int32_t priority) = 0;
  // The client's place among clients (higher first; 0 when not set).
  virtual int32_t setPriorityByClientID(int32_t clientID, int32_t priority) = 0;
  // Orders the queued jobs again by their records' current cache priorities.
  virtual int32_t rebalancePriorities() = 0;
  // At most `threads` jobs of the client run at once (0 or less: no limit).
  virtual int32_t setMaxThreadsForClient(int32_t clientID, int32_t threads) = 0;
  // Counted: each pause needs its resume (a resume without a pause gives 1005). While the
  // client (or, with pause, the whole service) is paused its queued jobs wait.
  virtual int32_t pauseByClient(int32_t clientID) = 0;
  virtual int32_t resumeByClient(int32_t clientID) = 0;
  virtual int32_t pause() = 0;
  virtual int32_t resume() = 0;
  // The client's jobs that are queued or running.
  virtual int32_t getNumQueuedJobsByClient(int32_t clientID) = 0;
  virtual int32_t countQueuedTasks() = 0;
  // Whether any job is queued or running.
  virtual bool isServiceBusy() = 0;
  // Sets the cache priority of the keys' records back to 0.
  virtual int32_t removePreviewSvcCacheHints(const QList<ZRExploreKey>& keys) = 0;

  // ---- Stored pictures --------------------------------------------------------------------------
  // Drops the pictures of the file's record (all, or with `all` false those with
  // settings); the next request makes them again.
  virtual int32_t invalidatePreview(const ZRQtPath& path, bool all) = 0;
  // Drops the file's record from the memory cache.
  virtual int32_t removePreview(const ZRQtPath& path) = 0;
  // A file whose decode failed is excluded from the jobs of state machines until this is
  // called (or it changes: see PreviewKinds.md).
  virtual int32_t removeExclusion(const ZRQtPath& path) = 0;
  // The file was moved or renamed: its record follows.
  virtual int32_t updateUrl(const ZRQtPath& from, const ZRQtPath& to) = 0;
  // Drops the records of the paths from the memory cache; an empty list drops every record.
  virtual int32_t emptyMemoryCache(const QList<ZRQtPath>& paths) = 0;
  // The number of records in the memory cache.
  virtual int32_t cacheSize() = 0;
  virtual int32_t setMaxMemoryCacheSize(int64_t bytes) = 0;
  // The most bytes the pictures of the memory cache take now.
  virtual int64_t maxMemoryCacheSize() = 0;
  // Switches from one mode of state machines to another: queued steps of the `from` mode
  // are dropped; with `restart` every record runs the machines of the `to` mode again.
  virtual int32_t changeFSM(const QString& from, const QString& to, bool restart) = 0;

  // ---- Helpers installed by the application -----------------------------------------------------
  // Borrowed; null removes it.
  virtual void setPreflightDiskCacheProvider(IPreviewSvcDiskCacheProvider* provider) = 0;
  // Retained; null removes them.
  virtual void setMetadataTools(IPreviewSvcMetadataTools* tools) = 0;

  // ---- Listeners ----------------------------------------------------------------------------------
  // Borrowed until removed; the answer is the listener's id (the same for a listener
  // added twice).
  virtual int32_t addListener(IPreviewSvcListener* listener) = 0;
  virtual void removeListener(IPreviewSvcListener* listener) = 0;

 protected:
  ZRPreviewSvc();
  ~ZRPreviewSvc() override;
};
