/*
 * Takes photos out of an album and puts them back, then brings the grid in line. executeCommand
 * runs runRedo or runUndo on the job through the base class and touches the controller only after
 * the job has ended. Both read a fresh copy of the album and leave the change to
 * BRAlbumMembership. mRemoved links them: redo fills it and undo reads it.
 */
#include "BRUndoCmdDeleteFromAlbum.h"

#include "BRAlbumMembership.h"
#include "BRController.h"
#include "BRPlugin.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>
#include <ZRQtExplore/ZRExploreAlbum.h>
#include <ZRQtExplore/ZRExploreItemLocker.h>
#include <ZRQtExplore/ZRExploreService.h>
#include <ZRWidgets/MavrelProgressMgr.h>

#include <QCoreApplication>

namespace {

QString trAlbum(const char* text) { return QCoreApplication::translate("BRUndoCmdDeleteFromAlbum", text); }

int32_t logged(int32_t code, int line) {
  if (code != 0 && code != kUserCancelledErr) ZRLogEvent(code, "BRUndoCmdDeleteFromAlbum", line);
  return code;
}

}  // namespace

BRUndoCmdDeleteFromAlbum::BRUndoCmdDeleteFromAlbum(const BRAlbumServices& services, BRController* controller,
                                                   const ZRExploreKey& album, const QList<ZRExploreKey>& keys)
    : BRUndoCmdAlbum(services, "BRUndoCmdDeleteFromAlbum", controller, album, keys) {
  setText(trAlbum("Delete from Album"));
}

int32_t BRUndoCmdDeleteFromAlbum::executeCommand() {
  runBehindProgress(trAlbum("Delete from Album"), mKeys.size());
  // The grid and selection are left alone after a failure.
  if (mResult == 0 && mController != nullptr) {
    if (mRedo) {
      // Redo deselects all the requested keys, members or not, before the selection moves on; undo
      // selects just the photos that were really taken out.
      mController->setSelection(mKeys, kZRSelectionStateNotSelected, false);
      mController->advanceSelectionAfterItemRemoval(mKeys);
    } else {
      mController->setSelection(mRemoved, kZRSelectionStateSelected, true);
    }
    mController->reinitThumbGrid(mAlbum);
  }
  return mResult;
}

int32_t BRUndoCmdDeleteFromAlbum::runRedo(ZRExploreService* service, MavrelProgressMgr* progress) {
  ZRExploreServiceSession* session = service->makeSession();
  if (session == nullptr) return logged(1031, __LINE__);
  // Stage 1 follows stage 0, which runBehindProgress opened on the main thread.
  int32_t result = progress->beginStage(1, trAlbum("Deleting Photos"), mKeys.size());
  ZRExploreAlbum* album = nullptr;
  if (result == 0) result = service->readAlbumCopy(mAlbum, album);
  if (result == 0 && album != nullptr) {
    QList<ZRExploreKey> members;
    {
      ZRExploreItemLocker lock(album);
      result = album->getChildren(members);
    }
    QList<ZRExploreKey> toRemove;
    // Keeps requested keys that are members, each once. Keys A, B, B, X against members A, B, C
    // give A, B, so undo cannot add X, which was not in the album.
    for (const ZRExploreKey& key : mKeys)
      if (members.contains(key) && !toRemove.contains(key)) toRemove.append(key);
    QList<ZRExploreKey> removed;
    if (result == 0) result = BRAlbumMembership::changeAndStore(service, album, toRemove, false, removed);
    if (result == 0) {
      // Replaced only after the change was stored; a failed run leaves the earlier list in place.
      mRemoved = removed;
      result = progress->endStage();
    }
  }
  if (album != nullptr) album->Release();
  session->Release();
  return logged(result, __LINE__);
}

int32_t BRUndoCmdDeleteFromAlbum::runUndo(ZRExploreService* service, MavrelProgressMgr* progress) {
  ZRExploreServiceSession* session = service->makeSession();
  if (session == nullptr) return logged(1031, __LINE__);
  int32_t result = progress->beginStage(1, trAlbum("Restoring Photos"), mRemoved.size());
  ZRExploreAlbum* album = nullptr;
  if (result == 0) result = service->readAlbumCopy(mAlbum, album);
  if (result == 0 && album != nullptr) {
    QList<ZRExploreKey> restored;
    // The flag true adds the photos, where redo passes false to remove them.
    result = BRAlbumMembership::changeAndStore(service, album, mRemoved, true, restored);
    if (result == 0) result = progress->endStage();
  }
  if (album != nullptr) album->Release();
  session->Release();
  return logged(result, __LINE__);
}
