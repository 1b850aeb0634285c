// BRFoldersPaneScanThread: the one background job of the folders tree (a pool worker) that brings the
// catalogue up to date for a folder and reads the folder's sub-folders, so no disk or
// catalogue work runs on the main thread. Requests go in from the main thread (and the
// watcher's thread), first in, first out, each folder queued at most once while it waits;
// results come out on the main thread after the client's notification.
//
// Each scan pauses the catalogue's watchers, then its cataloguer, then the preview
// service (all counted pauses), explores the one folder, and resumes them in the reverse
// order, on every path.
//
// Threads: addPathToScan and addScanResult from any thread; getScanResult on the main
// thread; the client's newScanResultsAvailable is called on this thread and must only
// post. The request queue, the result queue and the sleep each have their own mutex. The
// thread must have ended (deactivate or shutdown) before it is destroyed.
#pragma once

#include "KLServiceAsk.h"

#include <ZRCore/CBaseCore.h>

#include <QList>
#include <QMutex>
#include <QString>
#include <ZRQtBase/ZRQtJob.h>
#include <QWaitCondition>

#include <atomic>
#include <functional>

class BRFoldersPaneScanRequestContext;
class ZRQtPath;

// Told when results are ready (on the scan thread).
class IFoldersPaneScanClient {
 public:
  virtual ~IFoldersPaneScanClient() = default;
  virtual void newScanResultsAvailable() = 0;
};

// One answer: the request it answers (one reference held) and the file names of the
// folder's sub-folders.
class BRFoldersPaneScanResult : public CBaseCore {
 public:
  BRFoldersPaneScanResult(BRFoldersPaneScanRequestContext* context, const QList<QString>& names);
  BRFoldersPaneScanRequestContext* context() const { return mContext; }
  const QList<QString>& childNames() const { return mNames; }

 private:
  ~BRFoldersPaneScanResult() override;

  BRFoldersPaneScanRequestContext* mContext;  // one reference, or null
  QList<QString> mNames;
};

class BRFoldersPaneScanThread : public ZRQtJob {
  Q_OBJECT

 public:
  // How the folder's sub-folder names are read from the catalogue (the folders model's
  // getChildFoldersForPathFromExploreService); called on this thread.
  typedef std::function<bool(const ZRQtPath& path, QList<QString>& names)> ChildFolderReader;

  // `catalogue` and `previews` answer the two services with a reference added for the
  // thread (null while stopped: a scan then does nothing).
  BRFoldersPaneScanThread(KLServiceAsk<ZRExploreService*> catalogue, KLServiceAsk<ZRPreviewSvc*> previews);
  ~BRFoldersPaneScanThread() override;

  void initialize(IFoldersPaneScanClient* client) { mClient = client; }
  void setChildFolderReader(const ChildFolderReader& reader) { mReader = reader; }
  // Clears the stop flag and starts the thread.
  void activate();
  // Sets the stop flag, wakes the thread and waits until it has ended. Queued requests
  // stay queued.
  void deactivate();
  void shutdown() { deactivate(); }

  // Queues the request (one reference taken); ignores null, an empty path (event 1005) and
  // a folder already waiting for the same kind of scan.
  void addPathToScan(BRFoldersPaneScanRequestContext* context);
  // The oldest request with the queue's reference, or null.
  BRFoldersPaneScanRequestContext* getPathToScan();
  // Queues the result (one reference taken) when it answers a request with a path.
  void addScanResult(BRFoldersPaneScanResult* result);
  // The oldest result with the queue's reference (the caller releases it), or null.
  BRFoldersPaneScanResult* getScanResult();

  // The worker's scan of one request through the catalogue.
  void scanPathNowUsingExploreService(BRFoldersPaneScanRequestContext* context);
  // Brings the catalogue up to date for the request's folder.
  void updateExploreServiceForPath(BRFoldersPaneScanRequestContext* context);
  // Lists the folder's sub-folders on disk instead (not used by the worker).
  void scanPathNowUsingFileSystem(BRFoldersPaneScanRequestContext* context);

  int pendingRequests() const;

 protected:
  void run() override;

 private:
  void queueResult(BRFoldersPaneScanRequestContext* context, const QList<QString>& names);

  std::atomic<bool> mStop{false};
  QMutex mWaitMutex;  // the sleep and the wake-up only
  QWaitCondition mWait;
  mutable QMutex mRequestMutex;                       // guards mRequests
  QList<BRFoldersPaneScanRequestContext*> mRequests;  // one reference each
  QMutex mResultMutex;                                // guards mResults
  QList<BRFoldersPaneScanResult*> mResults;           // one reference each
  const KLServiceAsk<ZRExploreService*> mCatalogue;
  const KLServiceAsk<ZRPreviewSvc*> mPreviews;
  IFoldersPaneScanClient* mClient = nullptr;          // not owned
  ChildFolderReader mReader;
};
