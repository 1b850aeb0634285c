/*
 * Deletes and restores a catalogue album, and switches an album's publishing, with failures going
 * through reportAndClear. For deletion, runRedo keeps a copy of the album before removing it, and
 * runUndo rebuilds album and memberships from that copy; finish() then records and reports the
 * result. Publishing holds no catalogue state and hands the wanted state to the pane.
 */
#include "BRUndoCmdDeleteAlbum.h"

#include "BRAlbumsPane.h"
#include "BRPlugin.h"
#include "KLPhotoErrorReport.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>
#include <ZRQtExplore/ZRExploreAlbum.h>
#include <ZRQtExplore/ZRExploreItemLocker.h>
#include <ZRQtExplore/ZRExplorePhoto.h>
#include <ZRQtExplore/ZRExploreService.h>

#include <QCoreApplication>

namespace {

QString trAlbum(const char* text) { return QCoreApplication::translate("BRUndoCmdDeleteAlbum", text); }

int32_t logged(int32_t code, int line) {
  if (code != 0 && code != kUserCancelledErr) ZRLogEvent(code, "BRUndoCmdDeleteAlbum", line);
  return code;
}

// Reported once where it happened, and nothing is left to undo.
void reportAndClear(const BRAlbumServices& services, int32_t code, const QString& title, const QString& details) {
  if (code == 0) return;
  KLPhotoErrorReport::show(code, title, details);
  services.browse().clearUndoStack();
}

}  // namespace

BRUndoCmdDeleteAlbum::BRUndoCmdDeleteAlbum(const BRAlbumServices& services, BRController* controller, BRAlbumsPane* pane,
                                           const ZRExploreKey& album)
    : mServices(services), mController(controller), mPane(pane), mAlbumKey(album) {}

BRUndoCmdDeleteAlbum::~BRUndoCmdDeleteAlbum() {
  if (mAlbumCopy != nullptr) mAlbumCopy->Release();
}

void BRUndoCmdDeleteAlbum::redo() { finish(runRedo(), true); }

void BRUndoCmdDeleteAlbum::undo() { finish(runUndo(), false); }

void BRUndoCmdDeleteAlbum::finish(int32_t result, bool redoing) {
  mResult = result;
  // The key's text stands in for the name when the failure came before the album could be read.
  const QString name = mAlbumCopy != nullptr ? mAlbumCopy->name() : mAlbumKey.show();
  reportAndClear(mServices, result, redoing ? trAlbum("Delete Album") : trAlbum("Restore Album"), name);
}

int32_t BRUndoCmdDeleteAlbum::runRedo() {
  ZRExploreService* service = mServices.catalogue();
  if (service == nullptr) return logged(kZRObjectNotObtainedErr, __LINE__);
  ZRExploreServiceSession* session = service->makeSession();
  if (session == nullptr) return logged(1031, __LINE__);
  int32_t result = 0;
  // Read once, before the removal, because undo has no other source for the name and members. A
  // later redo uses the copy already held.
  if (mAlbumCopy == nullptr) {
    result = service->readAlbumCopy(mAlbumKey, mAlbumCopy, session);
    // A read that succeeds without giving an album must count as a failure, or the album would be
    // removed with nothing to restore it from.
    if (result == 0 && mAlbumCopy == nullptr) result = kZRAllocationErr;
  }
  if (result == 0) result = service->remove(mAlbumKey, true, nullptr);
  if (result == 0 && mPane != nullptr) mPane->removeAlbumFromView(mAlbumKey);
  session->Release();
  return logged(result, __LINE__);
}

int32_t BRUndoCmdDeleteAlbum::runUndo() {
  // Without a copy no redo got as far as removing the album, so there is nothing to bring back.
  if (mAlbumCopy == nullptr) return 0;
  ZRExploreService* service = mServices.catalogue();
  if (service == nullptr) return logged(kZRObjectNotObtainedErr, __LINE__);
  ZRExploreServiceSession* session = service->makeSession();
  if (session == nullptr) return logged(1031, __LINE__);
  QList<ZRExploreKey> members;
  int32_t result = 0;
  {
    // The lock covers just the reading of the member list and is gone before the catalogue calls
    // below.
    ZRExploreItemLocker lock(mAlbumCopy);
    result = mAlbumCopy->getChildren(members);
  }
  // The album comes back with the members the catalogue still has.
  QList<ZRExplorePhoto*> photos;
  QList<ZRExploreKey> kept;
  // A read that succeeds with no photo skips that member, while an error ends the loop at its next
  // test. With members A, B, C and B gone, kept becomes A, C.
  for (int i = 0; result == 0 && i < members.size(); ++i) {
    ZRExplorePhoto* photo = nullptr;
    result = service->readPhotoCopy(members.at(i), photo, session);
    if (photo == nullptr) continue;
    photos.append(photo);
    kept.append(members.at(i));
  }
  QString error;
  if (result == 0) {
    ZRExploreItemLocker lock(mAlbumCopy);
    mAlbumCopy->setChildren(kept);
  }
  // The album is stored before its photos, so the key and guid written into them belong to an
  // album the catalogue already has.
  if (result == 0) result = service->update(mAlbumCopy, kExploreUpdateItem, session, error);
  // After a failure the remaining photos are no longer updated, but the loop still releases them.
  for (ZRExplorePhoto* photo : photos) {
    if (result == 0) {
      photo->addAlbumMembership(mAlbumCopy->key(), mAlbumCopy->guid());
      result = service->update(photo, kExploreUpdateItem, session, error);
    }
    photo->Release();
  }
  if (result == 0) {
    // Taken from the stored copy, so that the next redo removes the album under the key it has
    // now.
    mAlbumKey = mAlbumCopy->key();
    if (mPane != nullptr) mPane->addAlbumToView(mAlbumCopy, true);
  }
  session->Release();
  return logged(result, __LINE__);
}

BRUndoCmdPublishAlbum::BRUndoCmdPublishAlbum(const BRAlbumServices& services, BRAlbumsPane* pane, const QString& albumId,
                                             bool publish)
    : mServices(services), mPane(pane), mAlbumId(albumId), mPublish(publish) {}

void BRUndoCmdPublishAlbum::redo() { apply(mPublish); }

void BRUndoCmdPublishAlbum::undo() { apply(!mPublish); }

// The title follows the state being set, not the direction: undoing a publish reports as
// "Unpublish Album". With mPublish false, redo unpublishes and undo publishes. A missing pane
// counts as a failure.
void BRUndoCmdPublishAlbum::apply(bool state) {
  mResult = mPane != nullptr ? mPane->setAlbumPublishState(mAlbumId, state) : kZRObjectNotObtainedErr;
  reportAndClear(mServices, mResult, state ? trAlbum("Publish Album") : trAlbum("Unpublish Album"), mAlbumId);
}
