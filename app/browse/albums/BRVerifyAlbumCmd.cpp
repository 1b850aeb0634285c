/*
 * Loads an album if none is held yet, reads copies of its members and marks in the catalogue those
 * whose file has gone. read() and run() wrap the work in a job and a progress window,
 * readNoProgress() obtains the service, session and album, and checkFiles() does the comparing.
 * References taken along the way are released in the function that took them, except the one on
 * the album, which the command keeps until it is replaced or destroyed.
 */
#include "BRVerifyAlbumCmd.h"

#include "BRController.h"
#include "KLSettings.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>
#include <ZRQtExplore/ZRExploreAlbum.h>
#include <ZRQtExplore/ZRExploreItemLocker.h>
#include <ZRQtExplore/ZRExploreService.h>
#include <ZRQtExplore/ZRExploreServiceSession.h>
#include <ZRWidgets/MavrelProgressMgr.h>

#include <QCoreApplication>
#include <QElapsedTimer>

namespace {

// The catalogue answered no session.
constexpr int32_t kNoSessionErr = 1031;

}  // namespace

BRVerifyAlbumCmd::BRVerifyAlbumCmd(const BRAlbumServices& services, const ZRExploreKey& album, BRController* controller)
    : mServices(services), mController(controller), mAlbumKey(album), mLogTiming(services.settings().mBrowseDebug != 0) {
  setObjectName(QStringLiteral("BRVerifyAlbumCmd"));
}

BRVerifyAlbumCmd::BRVerifyAlbumCmd(const BRAlbumServices& services, ZRExploreAlbum* album, BRController* controller)
    : mServices(services), mController(controller), mLogTiming(services.settings().mBrowseDebug != 0) {
  setObjectName(QStringLiteral("BRVerifyAlbumCmd"));
  // Relies on mAlbum starting as null, which its initializer in the class guarantees; setAlbum()
  // compares with it and would release it.
  setAlbum(album);
}

BRVerifyAlbumCmd::~BRVerifyAlbumCmd() {
  wait();
  if (mAlbum != nullptr) mAlbum->Release();
}

void BRVerifyAlbumCmd::setAlbum(ZRExploreAlbum* album) {
  if (album == mAlbum) return;
  if (album != nullptr) {
    album->AddRef();
    // The key follows the album and survives setAlbum(nullptr), so a later check can read the same
    // album again by its key.
    mAlbumKey = album->key();
  }
  if (mAlbum != nullptr) mAlbum->Release();
  mAlbum = album;
}

int32_t BRVerifyAlbumCmd::read() {
  const QString title = QCoreApplication::translate("BRVerifyAlbumCmd", "Loading Album");
  MavrelProgressMgr* progress = &mServices.progress();
  progress->setTitle(title);
  // Without a controller the progress window has no parent. If the window cannot begin, the job
  // still runs and wait() alone blocks the caller.
  const bool begun = progress->beginProgress(mController != nullptr ? mController->hostWindow() : nullptr) == 0;
  if (begun) {
    progress->setCancelEnabled(false);
    progress->beginStage(0, title, 0);
  }
  start();
  if (begun) {
    progress->runProgress();
    progress->endProgress();
  }
  wait();
  return mResult;
}

void BRVerifyAlbumCmd::run() {
  // The only place that sets mResult. A direct caller of readNoProgress() must use the return
  // value, since result() does not change there.
  mResult = readNoProgress();
  mServices.progress().endProgress();
}

int32_t BRVerifyAlbumCmd::readNoProgress() {
  ZRExploreService* service = mServices.catalogueAddRef();
  ZRExploreServiceSession* session = service != nullptr ? service->makeSession() : nullptr;
  if (session == nullptr) {
    if (service != nullptr) service->Release();
    return kNoSessionErr;
  }
  int32_t result = 0;
  if (mAlbum != nullptr) {
    // The album given or read before is checked as it is.
    result = checkFiles(mAlbum, service, session);
  } else {
    ZRExploreAlbum* copy = nullptr;
    result = service->readAlbumCopy(mAlbumKey, copy, session);
    if (result == 0 && copy != nullptr) {
      // setAlbum() takes a reference of its own, so the Release() below drops just the one that
      // came with the copy. The next check finds mAlbum set and skips this read.
      setAlbum(copy);
      result = checkFiles(copy, service, session);
    }
    if (copy != nullptr) copy->Release();
  }
  session->Release();
  service->Release();
  return result;
}

int32_t BRVerifyAlbumCmd::checkFiles(ZRExploreAlbum* album, ZRExploreService* service,
                                     ZRExploreServiceSession* session) {
  if (album == nullptr || service == nullptr) return kZRBadArgumentErr;
  QElapsedTimer timer;
  timer.start();
  QList<ZRExploreKey> keys;
  {
    // The lock covers only the reading of the member keys. It is let go at the end of this block,
    // before the slower disk checks and catalogue writes.
    ZRExploreItemLocker locker(album);
    if (album->count() == 0) return 0;
    const int32_t result = album->getChildren(keys);
    if (result != 0) return result;
  }
  QList<ZRExploreBaseItem*> items;
  int32_t result = service->readCopy(keys, 0, items, session);
  if (result == 0) {
    for (ZRExploreBaseItem* item : items) {
      // With one photo on disk, one gone but still counted as present, and one gone and already
      // marked missing, only the second is written.
      if (item == nullptr || item->path().exists() || !item->exists()) continue;
      item->setExists(false);
      QString error;
      const int32_t written = service->update(item, 0, session, error);
      if (written != 0) {
        // One member that cannot be written does not keep the others from being checked.
        ZRLogEvent(written, "BRVerifyAlbumCmd", __LINE__);
        // Keeps the first failure: if two writes fail with codes 5 and then 7, the check returns
        // 5.
        if (result == 0) result = written;
      }
    }
  }
  // Runs after a failed readCopy() too, so items it may already have put in the list are released.
  for (ZRExploreBaseItem* item : items)
    if (item != nullptr) item->Release();
  if (mLogTiming)
    ZRLogUTF8("BRVerifyAlbumCmd[INFO]::checkFiles() took %.02f ms.\n", static_cast<double>(timer.nsecsElapsed()) / 1.0e6);
  return result;
}
