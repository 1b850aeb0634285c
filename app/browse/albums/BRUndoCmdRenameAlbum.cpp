/*
 * Renames an album in the catalogue first and then in the pane, so the view follows what was
 * stored. redo() reads the album if setAlbum has not supplied one, remembers its old name and
 * calls store(); undo() calls store() with that old name. The same retained album object serves
 * both directions.
 */
#include "BRUndoCmdRenameAlbum.h"

#include "BRAlbumsPane.h"
#include "BRController.h"
#include "BRPlugin.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>
#include <ZRQtExplore/ZRExploreAlbum.h>
#include <ZRQtExplore/ZRExploreService.h>

namespace {

int32_t logged(int32_t code, int line) {
  if (code != 0 && code != kUserCancelledErr) ZRLogEvent(code, "BRUndoCmdRenameAlbum", line);
  return code;
}

}  // namespace

BRUndoCmdRenameAlbum::BRUndoCmdRenameAlbum(const BRAlbumServices& services, BRController* controller, BRAlbumsPane* pane,
                                           const ZRExploreKey& album)
    : mServices(services), mController(controller), mPane(pane), mAlbumKey(album) {}

BRUndoCmdRenameAlbum::~BRUndoCmdRenameAlbum() {
  if (mAlbum != nullptr) mAlbum->Release();
}

void BRUndoCmdRenameAlbum::setAlbum(ZRExploreAlbum* album) {
  // Retained before the old one is released, so passing the album already held cannot destroy it
  // in between.
  if (album != nullptr) album->AddRef();
  if (mAlbum != nullptr) mAlbum->Release();
  mAlbum = album;
  if (album != nullptr) mAlbumKey = album->key();
}

int32_t BRUndoCmdRenameAlbum::store(const QString& name) {
  ZRExploreService* service = mServices.catalogue();
  if (service == nullptr) return logged(kZRObjectNotObtainedErr, __LINE__);
  // store() needs mAlbum to be set. The previous name is put back when the update fails, so the
  // held object does not keep a name the catalogue refused.
  const QString previous = mAlbum->name();
  mAlbum->setName(name);
  QString error;
  const int32_t result = service->update(mAlbum, kExploreUpdateItem, nullptr, error);
  if (result != 0) mAlbum->setName(previous);
  return logged(result, __LINE__);
}

void BRUndoCmdRenameAlbum::redo() {
  int32_t result = 0;
  if (mAlbum == nullptr) {
    ZRExploreService* service = mServices.catalogue();
    ZRExploreBaseItem* item = nullptr;
    result = service != nullptr ? service->readCopy(mAlbumKey, kExploreReadDefault, item) : kZRObjectNotObtainedErr;
    if (result == 0 && item != nullptr) {
      // A key of anything but an album renames nothing.
      if (auto* album = dynamic_cast<ZRExploreAlbum*>(item)) setAlbum(album);
      else result = 1030;
    }
    // Gives back the reference from the read; setAlbum has taken its own.
    if (item != nullptr) item->Release();
  }
  if (result == 0 && mAlbum != nullptr) {
    // Taken before store() changes the name, and kept on later redos.
    if (mOldName.isEmpty()) mOldName = mAlbum->name();
    result = store(mNewName);
    if (result == 0 && mPane != nullptr) mPane->setAlbumNameInView(mAlbumKey, mNewName);
  }
  if (mController != nullptr) mController->rebuildBreadcrumbs();
  // mOldName is empty when the album could not be read; the pane is then left as it is.
  if (result != 0 && mPane != nullptr && !mOldName.isEmpty()) mPane->setAlbumNameInView(mAlbumKey, mOldName);
  mResult = result;
  if (result != 0) mServices.browse().clearUndoStack();
}

void BRUndoCmdRenameAlbum::undo() {
  // No album was ever held, so nothing was renamed; mResult keeps its value.
  if (mAlbum == nullptr) return;
  const int32_t result = store(mOldName);
  if (result == 0) {
    if (mPane != nullptr) mPane->setAlbumNameInView(mAlbumKey, mOldName);
    if (mController != nullptr) mController->rebuildBreadcrumbs();
  } else {
    if (mController != nullptr) mController->rebuildBreadcrumbs();
    if (mPane != nullptr) mPane->setAlbumNameInView(mAlbumKey, mNewName);
  }
  mResult = result;
  if (result != 0) mServices.browse().clearUndoStack();
}
