/*
 * Adds photos, given as keys or as file paths, to an album and takes them out again on undo. An
 * empty mKeys means that the paths are still to be resolved, which preflight or the first redo
 * does, cataloguing files the catalogue does not hold yet. runRedo stores in mAdded the photos
 * that really joined the album, and runUndo removes just those. Both chain their steps on a zero
 * result, so that the album copy and the session are released on failure too.
 */
#include "BRUndoCmdAddToAlbum.h"

#include "BRAlbumMembership.h"
#include "BRController.h"
#include "BRPlugin.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>
#include <ZRQtExplore/ZRExploreAlbum.h>
#include <ZRQtExplore/ZRExploreItemLocker.h>
#include <ZRQtExplore/ZRExplorePhoto.h>
#include <ZRQtExplore/ZRExploreService.h>
#include <ZRWidgets/MavrelMessageBox.h>
#include <ZRWidgets/MavrelProgressMgr.h>

#include <QCoreApplication>
#include <QFileInfo>

namespace {

QString trAlbum(const char* text) { return QCoreApplication::translate("BRUndoCmdAddToAlbum", text); }

// Returns the code unchanged so that it can wrap a return value; success and cancelling by the
// user are not logged.
int32_t logged(int32_t code, int line) {
  if (code != 0 && code != kUserCancelledErr) ZRLogEvent(code, "BRUndoCmdAddToAlbum", line);
  return code;
}

}  // namespace

// Hands the base an empty key list; the keys come from mPaths later.
BRUndoCmdAddToAlbum::BRUndoCmdAddToAlbum(const BRAlbumServices& services, BRController* controller,
                                         const ZRExploreKey& album, const QList<ZRQtPath>& paths)
    : BRUndoCmdAlbum(services, "BRUndoCmdAddToAlbum", controller, album, {}), mPaths(paths) {
  setText(trAlbum("Add to Album"));
}

BRUndoCmdAddToAlbum::BRUndoCmdAddToAlbum(const BRAlbumServices& services, BRController* controller,
                                         const ZRExploreKey& album, const QList<ZRExploreKey>& keys)
    : BRUndoCmdAlbum(services, "BRUndoCmdAddToAlbum", controller, album, keys) {
  setText(trAlbum("Add to Album"));
}

// Refuses in two ways: a non-zero code is an error, while ok set to false with a return of 0 means
// that the photos cannot be added. Callers have to check both.
int32_t BRUndoCmdAddToAlbum::preflight(bool& ok) {
  ok = true;
  ZRExploreService* service = mServices.catalogue();
  if (service == nullptr) return logged(kZRObjectNotObtainedErr, __LINE__);
  if (mKeys.isEmpty()) {
    // Runs without session or progress; the keys found stay in mKeys, so runRedo does not resolve
    // the paths again.
    const int32_t result = getKeysFromPaths(mPaths, mKeys, nullptr, nullptr);
    if (result != 0) return logged(result, __LINE__);
  }
  for (const ZRExploreKey& key : mKeys) {
    ZRExplorePhoto* photo = nullptr;
    const int32_t result = service->readPhotoCopy(key, photo);
    if (result != 0) {
      if (photo != nullptr) photo->Release();
      return logged(result, __LINE__);
    }
    if (photo == nullptr) {
      ok = false;
      return 0;
    }
    // The path is held as a copy, so it can still be used after the photo is released.
    ZRQtPath path = photo->path();
    photo->Release();
    // A volume ID of 0 marks an unsupported volume. The first such photo ends the check, so one
    // message stands for all of them.
    if (path.determineVolumeID() == 0) {
      MavrelMessageBox::critical(mServices.dialogParent(), trAlbum("Cannot Add Photo"),
                                 trAlbum("One or more photos cannot be added because they reside on a unsupported volume."));
      ok = false;
      return 0;
    }
  }
  return 0;
}

// Session and progress may both be null; without progress the stage calls are skipped.
int32_t BRUndoCmdAddToAlbum::getKeysFromPaths(const QList<ZRQtPath>& paths, QList<ZRExploreKey>& keys,
                                              ZRExploreServiceSession* session, MavrelProgressMgr* progress) {
  ZRExploreService* service = mServices.catalogue();
  if (service == nullptr) return kZRObjectNotObtainedErr;
  int32_t result = 0;
  if (progress != nullptr) {
    result = progress->beginStage(1, trAlbum("Resolving Photos"), paths.size());
    if (result != 0) return result;
  }
  for (int i = 0; i < paths.size(); ++i) {
    const ZRQtPath& path = paths.at(i);
    // Folders are passed over and yield no key, so keys can end up shorter than paths.
    if (QFileInfo(path.text()).isDir()) continue;
    ZRExploreKey key;
    result = service->keyFromPath(path, key);
    if (result != 0) return result;
    // Every path has a key; a file the catalogue does not hold yet is catalogued here.
    bool known = false;
    result = service->exists(key, known, session);
    if (result != 0) return result;
    if (!known) {
      ZRExploreBaseItem* item = nullptr;
      bool made = false;
      result = service->makePhoto(path, item, made, session);
      // The key is all that is needed from the new item; the reference is given back before the
      // result is checked, so a failure does not leak it.
      if (item != nullptr) item->Release();
      if (result != 0) return result;
    }
    keys.append(key);
    if (progress != nullptr) {
      result = progress->updateStage(i);
      if (result != 0) return result;
    }
  }
  return progress != nullptr ? progress->endStage() : 0;
}

// Reduces mKeys to photos, dropping keys of other item types. mFiltered is set on success, so
// later redos skip the reading and a failed attempt is repeated.
int32_t BRUndoCmdAddToAlbum::filterInPhotos(ZRExploreService* service, ZRExploreServiceSession* session) {
  QList<ZRExploreBaseItem*> items;
  const int32_t result = service->readCopy(mKeys, kExploreReadDefault, items, session);
  if (result != 0) {
    for (ZRExploreBaseItem* item : items) item->Release();
    return result;
  }
  QList<ZRExploreKey> photos;
  for (ZRExploreBaseItem* item : items) {
    if (item->type() == kExploreItemTypePhoto) photos.append(item->key());
    item->Release();
  }
  mKeys = photos;
  mFiltered = true;
  return 0;
}

int32_t BRUndoCmdAddToAlbum::executeCommand() {
  const QString stage = mRedo ? trAlbum("Adding Items to Album") : trAlbum("Removing Items from Album");
  // The path count is passed on just while the paths are still unresolved.
  runBehindProgress(stage, mKeys.isEmpty() ? mPaths.size() : 0);
  // After a redo the grid is rebuilt if mRefreshGrid is set and something was added; after an undo
  // any success with a controller rebuilds it.
  if (mResult == 0 && mRedo && mRefreshGrid && !mAdded.isEmpty() && mController != nullptr)
    mController->reinitThumbGrid(mAlbum);
  if (mResult == 0 && !mRedo && mController != nullptr) mController->reinitThumbGrid(mAlbum);
  return mResult;
}

int32_t BRUndoCmdAddToAlbum::runRedo(ZRExploreService* service, MavrelProgressMgr* progress) {
  ZRExploreServiceSession* session = service->makeSession();
  if (session == nullptr) return logged(1031, __LINE__);
  // Keys resolved from paths in this very run are used as they are; keys that were there before go
  // through the photo filter once.
  int32_t result = mKeys.isEmpty() ? getKeysFromPaths(mPaths, mKeys, session, progress)
                                   : (mFiltered ? 0 : filterInPhotos(service, session));
  ZRExploreAlbum* album = nullptr;
  if (result == 0) result = progress->beginStage(1, trAlbum("Preparing Photos"), mKeys.size());
  if (result == 0) result = service->readAlbumCopy(mAlbum, album);
  // A read that succeeds without an album is turned into an error, so the steps below can rely on
  // the pointer.
  if (result == 0 && album == nullptr) result = 1016;
  QList<ZRExploreKey> members;
  if (result == 0) {
    // The lock ends with this block, before changeAndStore works on the album.
    ZRExploreItemLocker lock(album);
    result = album->getChildren(members);
  }
  if (result == 0) {
    QList<ZRExploreKey> toAdd;
    for (const ZRExploreKey& key : mKeys)
      if (!members.contains(key) && !toAdd.contains(key)) toAdd.append(key);
    QList<ZRExploreKey> added;
    result = BRAlbumMembership::changeAndStore(service, album, toAdd, true, added);
    if (result == 0) {
      // Taken over after the change is stored, so a failed redo leaves the previous mAdded alone.
      mAdded = added;
      mAddedCount += added.size();
      result = progress->endStage();
    }
  }
  if (album != nullptr) album->Release();
  session->Release();
  return logged(result, __LINE__);
}

int32_t BRUndoCmdAddToAlbum::runUndo(ZRExploreService* service, MavrelProgressMgr* progress) {
  // No keys means that no redo has resolved any photo; this returns before a session exists that
  // would need releasing.
  if (mKeys.isEmpty()) return 1009;
  ZRExploreServiceSession* session = service->makeSession();
  if (session == nullptr) return logged(1031, __LINE__);
  int32_t result = progress->beginStage(1, trAlbum("Removing Photos"), mAdded.size());
  ZRExploreAlbum* album = nullptr;
  if (result == 0) result = service->readAlbumCopy(mAlbum, album);
  if (result == 0 && album != nullptr) {
    QList<ZRExploreKey> removed;
    result = BRAlbumMembership::changeAndStore(service, album, mAdded, false, removed);
    if (result == 0) {
      // Cleared once the removal is stored; the next redo works out the list anew from the album's
      // members at that time.
      mAdded.clear();
      result = progress->endStage();
    }
  }
  if (album != nullptr) album->Release();
  session->Release();
  return logged(result, __LINE__);
}
