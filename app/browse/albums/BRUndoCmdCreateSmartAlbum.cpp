/*
 * Creates a smart album from the dialog's answer, stores it on a job and shows it in the pane.
 * redo() asks when no parameters are held, then saveSmartAlbum starts run() and waits for its
 * mSaveResult before the pane is touched. undo() deletes the stored album and its proxy item but
 * keeps mSmartAlbum, which is how a later redo skips the dialog.
 */
#include "BRUndoCmdCreateSmartAlbum.h"

#include "BRAlbumsPane.h"
#include "BRSmartAlbumDialog.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>
#include <ZRQtExplore/ZRExploreAlbum.h>
#include <ZRQtExplore/ZRExploreSearchParams.h>
#include <ZRQtExplore/ZRExploreService.h>
#include <ZRQtExplore/ZRExploreSmartAlbumProxy.h>
#include <ZRWidgets/MavrelProgressMgr.h>

#include <QCoreApplication>

namespace {

// Passes the code through so that calls can be wrapped in place; a user's cancel is returned but
// not logged.
int32_t logged(int32_t code, int line) {
  if (code != 0 && code != kUserCancelledErr) ZRLogEvent(code, "BRUndoCmdCreateSmartAlbum", line);
  return code;
}

}  // namespace

BRUndoCmdCreateSmartAlbum::BRUndoCmdCreateSmartAlbum(const BRAlbumServices& services, BRAlbumsPane* pane)
    : mServices(services), mPane(pane) {
  setObjectName(QStringLiteral("BRUndoCmdCreateSmartAlbum"));
}

BRUndoCmdCreateSmartAlbum::~BRUndoCmdCreateSmartAlbum() {
  wait();
  if (mProxy != nullptr) mProxy->Release();
  if (mSmartAlbum != nullptr) mSmartAlbum->Release();
}

bool BRUndoCmdCreateSmartAlbum::nameIsFree(const QString& name) const {
  if (mPane != nullptr && mPane->smartAlbumExist(name)) return false;
  ZRExploreService* service = mServices.catalogue();
  if (service == nullptr) return true;
  QList<ZRExploreAlbum*> albums;
  // Albums that cannot be read leave only the smart-album test.
  const bool read = service->getAllAlbums(albums) == 0;
  bool taken = false;
  // The loop runs on after a match because each album in the list holds a reference that has to be
  // released here.
  for (ZRExploreAlbum* album : albums) {
    if (read && album != nullptr && album->name() == name) taken = true;
    if (album != nullptr) album->Release();
  }
  return !taken;
}

void BRUndoCmdCreateSmartAlbum::redo() {
  if (mSmartAlbum == nullptr) {
    BRSmartAlbumDialog dialog(mServices, mServices.dialogParent());
    dialog.setNameCheck([this](const QString& name) { return nameIsFree(name); });
    ZRExploreSearchParams* made = nullptr;
    // The command takes over the dialog's reference and releases it in the destructor.
    if (dialog.run(made)) mSmartAlbum = made;
  }
  if (mSmartAlbum == nullptr) {
    // Cancelled: no step is left behind.
    mResult = kUserCancelledErr;
    setObsolete(true);
    return;
  }
  mResult = saveSmartAlbum();
  if (mResult == 0 && mPane != nullptr) mPane->addSmartAlbumToView(mSmartAlbum, true);
}

int32_t BRUndoCmdCreateSmartAlbum::saveSmartAlbum() {
  // Cleared first, since run() leaves it untouched when there is no smart album to save.
  mSaveResult = 0;
  MavrelProgressMgr* progress = &mServices.progress();
  progress->setTitle(QCoreApplication::translate("QThread", "Saving Smart Album"));
  const bool begun = progress->beginProgress(mServices.dialogParent()) == 0;
  if (begun) progress->setCancelEnabled(false);
  start();
  if (begun) {
    progress->runProgress();
    progress->endProgress();
  }
  wait();
  return mSaveResult;
}

void BRUndoCmdCreateSmartAlbum::run() {
  MavrelProgressMgr* progress = &mServices.progress();
  ZRExploreService* service = mServices.catalogueAddRef();
  if (service == nullptr) {
    mSaveResult = logged(kZRObjectNotObtainedErr, __LINE__);
  } else {
    if (mSmartAlbum != nullptr) {
      // The save gets a progress record only while the progress window is running, otherwise null.
      __ZRProgress* record = progress->progressRunning() ? progress->progress() : nullptr;
      mSaveResult = logged(service->saveSmartAlbum(mSmartAlbum, mSmartAlbum->published(), record), __LINE__);
    }
    // The item is made only after a successful save, so the overview does not list an album that
    // was not stored. An earlier proxy can still be held here if an undo failed at
    // deleteSmartAlbum.
    if (mSaveResult == 0 && mSmartAlbum != nullptr) {
      // The albums overview lists the smart album through this item.
      if (mProxy != nullptr) mProxy->Release();
      mProxy = new ZRExploreSmartAlbumProxy(mSmartAlbum);
      QString error;
      // A failure here is logged but left out of mSaveResult: the smart album itself is stored, so
      // the command still counts as done.
      logged(service->update(mProxy, kExploreUpdateItem, nullptr, error), __LINE__);
    }
    service->Release();
  }
  progress->endProgress();
}

void BRUndoCmdCreateSmartAlbum::undo() {
  if (mSmartAlbum == nullptr) {
    mResult = 1003;
    return;
  }
  ZRExploreService* service = mServices.catalogue();
  if (service == nullptr) {
    mResult = logged(kZRObjectNotObtainedErr, __LINE__);
    return;
  }
  mResult = logged(service->deleteSmartAlbum(mSmartAlbum), __LINE__);
  // When the delete fails, the proxy and the pane row stay, matching the album that is still in
  // the catalogue.
  if (mResult != 0) return;
  if (mProxy != nullptr) {
    mResult = logged(service->remove(mProxy->key(), false), __LINE__);
    mProxy->Release();
    mProxy = nullptr;
  }
  if (mPane != nullptr) mPane->removeSmartAlbumFromView(mSmartAlbum);
}
