/*
 * Runs folder scans on a worker that sleeps until a request is queued, drains the queue, and hands
 * back sub-folder names through a second queue. A request travels from addPathToScan through
 * getPathToScan to the scan, and its result through queueResult to getScanResult, followed by a
 * call to the client. The queues own one reference per entry, and taking an entry passes that
 * reference to the taker. The wait mutex may be held while the request mutex is taken, never the
 * other way round.
 */
#include "BRFoldersPaneScanThread.h"

#include "BRFoldersPaneLog.h"
#include "BRFoldersPaneModelNode.h"

#include <ZRCore/ZRHeld.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>
#include <ZRQtExplore/ZRExploreParams.h>
#include <ZRQtExplore/ZRExploreService.h>
#include <ZRQtPreview/ZRPreviewSvc.h>
#include <ZRQtBase/ZRQtPathUtils.h>

#include <QMutexLocker>

#include <utility>

namespace {

// Success and a cancel by the user are normal outcomes and stay out of the log.
void logUnlessCancelled(int32_t code, int line) {
  if (code != 0 && code != kUserCancelledErr) ZRLogEvent(code, __FILE__, line);
}

}  // namespace

// ---- Result ---------------------------------------------------------------------------------------------

BRFoldersPaneScanResult::BRFoldersPaneScanResult(BRFoldersPaneScanRequestContext* context, const QList<QString>& names)
    : mContext(context), mNames(names) {
  // The result outlives the worker's own hold on the request, which run drops right after the
  // scan, so it needs its own reference.
  if (mContext != nullptr) mContext->AddRef();
}

BRFoldersPaneScanResult::~BRFoldersPaneScanResult() {
  if (mContext != nullptr) mContext->Release();
}

// ---- Thread ---------------------------------------------------------------------------------------------

BRFoldersPaneScanThread::BRFoldersPaneScanThread(KLServiceAsk<ZRExploreService*> catalogue,
                                                 KLServiceAsk<ZRPreviewSvc*> previews)
    : mCatalogue(std::move(catalogue)), mPreviews(std::move(previews)) {
  setObjectName(QStringLiteral("BRFoldersPaneScanThread"));
}

BRFoldersPaneScanThread::~BRFoldersPaneScanThread() {
  // The owner ends the thread first; stopping here as well keeps a forgotten deactivate
  // from destroying a running thread.
  deactivate();
  // The worker has ended by now, so the queues are emptied without their mutexes. Requests that
  // were never scanned and results that were never fetched are released here.
  for (BRFoldersPaneScanResult* result : mResults) result->Release();
  for (BRFoldersPaneScanRequestContext* request : mRequests) request->Release();
}

void BRFoldersPaneScanThread::activate() {
  if (isRunning()) return;
  // Must come before start: run tests the flag first and would end at once if it were still set
  // from an earlier deactivate.
  mStop.store(false);
  start();
}

void BRFoldersPaneScanThread::deactivate() {
  mStop.store(true);
  {
    // The flag is set before this lock. A worker about to sleep holds the mutex, so it either sees
    // the flag or is already waiting when wakeAll comes; the wake cannot fall between its test and
    // its wait.
    QMutexLocker lock(&mWaitMutex);
    mWait.wakeAll();
  }
  wait();
}

void BRFoldersPaneScanThread::addPathToScan(BRFoldersPaneScanRequestContext* context) {
  {
    QMutexLocker lock(&mRequestMutex);
    if (context == nullptr) {
      ZR_LOG_EVENT(kZRBadArgumentErr);
      return;
    }
    BR_FOLDERS_TRACE(1, QStringLiteral("BRFoldersPaneModel::addPathToScan ") + context->path().text());
    if (context->path().isEmpty()) {
      ZR_LOG_EVENT(kZRBadArgumentErr);
      return;
    }
    // Compares path and kind. With a full scan of a folder waiting, a second full scan is dropped,
    // but a catalogue-only one is queued beside it. A request already taken by the worker no
    // longer counts, so a change during a scan can queue the folder again.
    for (BRFoldersPaneScanRequestContext* queued : mRequests) {
      if (queued == context ||
          (queued->path() == context->path() && queued->catalogueOnly() == context->catalogueOnly()))
        return;
    }
    context->AddRef();
    mRequests.append(context);
  }
  // Taken only after the request mutex is released. The worker locks in the order wait, request;
  // holding both here in the opposite order could deadlock.
  QMutexLocker lock(&mWaitMutex);
  mWait.wakeAll();
}

BRFoldersPaneScanRequestContext* BRFoldersPaneScanThread::getPathToScan() {
  // The queue's reference goes to the caller, which must release it, as run does after the scan.
  QMutexLocker lock(&mRequestMutex);
  return mRequests.isEmpty() ? nullptr : mRequests.takeFirst();
}

int BRFoldersPaneScanThread::pendingRequests() const {
  QMutexLocker lock(&mRequestMutex);
  return mRequests.size();
}

void BRFoldersPaneScanThread::addScanResult(BRFoldersPaneScanResult* result) {
  if (result == nullptr || result->context() == nullptr || result->context()->path().isEmpty()) return;
  QMutexLocker lock(&mResultMutex);
  result->AddRef();
  mResults.append(result);
}

BRFoldersPaneScanResult* BRFoldersPaneScanThread::getScanResult() {
  QMutexLocker lock(&mResultMutex);
  return mResults.isEmpty() ? nullptr : mResults.takeFirst();
}

void BRFoldersPaneScanThread::run() {
  while (!mStop.load()) {
    {
      // Checked under the wait mutex, which addPathToScan takes before it wakes: a request
      // queued between the last drain and this wait is seen here, not lost.
      QMutexLocker lock(&mWaitMutex);
      while (!mStop.load() && pendingRequests() == 0) mWait.wait(&mWaitMutex);
    }
    // The stop flag is read between requests, so a running scan is finished first and the rest
    // stay queued for the next activate.
    while (!mStop.load()) {
      BRFoldersPaneScanRequestContext* request = getPathToScan();
      if (request == nullptr) break;
      scanPathNowUsingExploreService(request);
      request->Release();
    }
  }
}

void BRFoldersPaneScanThread::queueResult(BRFoldersPaneScanRequestContext* context, const QList<QString>& names) {
  BRFoldersPaneScanResult* result = new BRFoldersPaneScanResult(context, names);
  addScanResult(result);
  // Drops the creator's reference; the one taken by addScanResult keeps the result alive. The
  // client is told only afterwards, so it finds the result already in the queue.
  result->Release();
  if (mClient != nullptr) mClient->newScanResultsAvailable();
}

void BRFoldersPaneScanThread::scanPathNowUsingExploreService(BRFoldersPaneScanRequestContext* context) {
  ZRHeldCore<ZRExploreService> service(mCatalogue());
  if (context == nullptr || service.get() == nullptr || context->path().isEmpty()) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return;
  }
  // An unmounted volume: the node keeps its children.
  if (!service.get()->isVolumeOnline(context->path().fullVolume())) return;
  // A catalogue-only request skips the update and reads the names as the catalogue holds them now.
  if (!context->catalogueOnly()) updateExploreServiceForPath(context);
  QList<QString> names;
  if (mReader) mReader(context->path(), names);
  // A folder without sub-folders still gets a result, with an empty list, unlike the offline
  // volume above, which gets none.
  queueResult(context, names);
}

void BRFoldersPaneScanThread::updateExploreServiceForPath(BRFoldersPaneScanRequestContext* context) {
  ZRHeldCore<ZRExploreService> service(mCatalogue());
  ZRHeldCore<ZRPreviewSvc> previews(mPreviews());
  if (context == nullptr || context->path().isEmpty()) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return;
  }
  // Both services are checked before the first pause, so leaving here needs no resume.
  if (service.get() == nullptr || previews.get() == nullptr) {
    ZR_LOG_EVENT(kZRNotFoundErr);
    return;
  }
  // Watchers, cataloguer, previews: paused in this order and resumed in the reverse one,
  // whatever fails, so no counted pause is left behind.
  int32_t result = service.get()->pauseWatchers();
  // Nothing is paused yet, so there is nothing to undo. Each later failure resumes just the pauses
  // already made: for the previews, the cataloguer and then the watchers.
  if (result != 0) {
    logUnlessCancelled(result, __LINE__);
    return;
  }
  result = service.get()->pauseCataloger();
  if (result != 0) {
    logUnlessCancelled(result, __LINE__);
    logUnlessCancelled(service.get()->resumeWatchers(false), __LINE__);
    return;
  }
  result = previews.get()->pause();
  if (result != 0) {
    logUnlessCancelled(result, __LINE__);
    logUnlessCancelled(service.get()->resumeCataloger(), __LINE__);
    logUnlessCancelled(service.get()->resumeWatchers(false), __LINE__);
    return;
  }
  ZRExploreKey key;
  // One folder, not its sub-folders: the tree needs only this level. Its result is not
  // needed: the sub-folders are read back from the catalogue.
  (void)service.get()->explore(context->path(), ZRExploreParams(), key, nullptr);
  // Each resume is called whatever the one before returned; an error is logged and does not keep
  // the others paused.
  logUnlessCancelled(previews.get()->resume(), __LINE__);
  logUnlessCancelled(service.get()->resumeCataloger(), __LINE__);
  logUnlessCancelled(service.get()->resumeWatchers(false), __LINE__);
}

// Takes the names straight from the disk, leaves the catalogue alone and pauses nothing. Unlike
// the catalogue scan, it refuses to run without a client.
void BRFoldersPaneScanThread::scanPathNowUsingFileSystem(BRFoldersPaneScanRequestContext* context) {
  if (context == nullptr || context->path().isEmpty() || mClient == nullptr) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return;
  }
  queueResult(context, ZRQtPathUtils::getDirectories(context->path()));
}
