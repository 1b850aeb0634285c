/*
 * Folders pass from the owner's thread to one background job through a locked queue. queue()
 * starts the job only when none is working, and run() drains the queue and ends. After stop(), no
 * further folder is accepted.
 */
#include "BRFoldersPaneCataloguer.h"

#include <ZRCore/CBaseProgress.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>
#include <ZRQtExplore/ZRExploreService.h>

#include <QMutexLocker>

#include <utility>

BRFoldersPaneCataloguer::BRFoldersPaneCataloguer(KLServiceAsk<ZRExploreService*> catalogue)
    : mCatalogue(std::move(catalogue)), mProgress(new CBaseProgress()) {
  setObjectName(QStringLiteral("BRFoldersPaneCataloguer"));
}

BRFoldersPaneCataloguer::~BRFoldersPaneCataloguer() {
  // The job still uses mProgress, so it must have ended before the reference is released.
  stop();
  mProgress->Release();
}

void BRFoldersPaneCataloguer::queue(const ZRQtPath& folder) {
  if (folder.isEmpty()) return;
  {
    const QMutexLocker locker(&mMutex);
    if (mStopping) return;
    if (!mQueue.contains(folder)) mQueue.append(folder);
    // A thread that is still running takes the folder before it ends.
    if (mWorking) return;
    // Set under the lock before start(), so a second call arriving before run() begins only
    // appends.
    mWorking = true;
  }
  wait();  // a thread that has just ended
  start();
}

void BRFoldersPaneCataloguer::stop() {
  {
    const QMutexLocker locker(&mMutex);
    mStopping = true;
    mQueue.clear();
  }
  // Done after unlocking: run() needs mMutex to finish, so waiting while holding it would
  // deadlock.
  mProgress->SetCancel(true);
  wait();
}

bool BRFoldersPaneCataloguer::busy() const {
  const QMutexLocker locker(&mMutex);
  return mWorking;
}

void BRFoldersPaneCataloguer::run() {
  for (;;) {
    ZRQtPath folder;
    {
      const QMutexLocker locker(&mMutex);
      if (mStopping || mQueue.isEmpty()) {
        // Cleared under the lock that saw the queue empty, so a folder queued next starts a new
        // run.
        mWorking = false;
        return;
      }
      folder = mQueue.takeFirst();
    }
    ZRExploreService* service = mCatalogue();
    if (service == nullptr) continue;
    ZRExploreKey key;
    int32_t result = service->keyFromPath(ZRQtPath(folder.text(), true), key);
    if (result == 0) result = service->catalogFolderSync({key}, 0, mProgress);
    // Followed from now on: what other programs change there reaches the catalogue.
    if (result == 0) result = service->resumeFavoriteWatchers(false);
    // A failed folder is logged, not queued again, and the loop goes on.
    if (result != 0 && result != kUserCancelledErr) ZRLogEvent(result, "BRFoldersPaneCataloguer", __LINE__);
    service->Release();
  }
}
