// BRUndoCmdAddToAlbum: adds photos (given by key, or by path: a file the catalogue does
// not hold yet is catalogued first, folders are passed over) to a catalogue album, and
// takes them out again on undo. Redo and undo run the catalogue work on the command's own
// thread while the main thread shows a modal progress window that cannot be cancelled.
//
// Each redo records the photos it added; undo takes out those only, so photos that were
// members before the add stay. A run that fails part way takes back what it did; a failed
// redo or undo clears the browse undo stack (BRUndoCmdAlbum).
//
// Pushed after a successful preflight (the push runs redo), or run once with
// executeCommand by a caller that deletes it afterwards.
//
// Threads: as BRUndoCmdAlbum; preflight on the main thread.
#pragma once

#include "BRUndoCmdAlbum.h"

#include <ZRQtBase/ZRQtPath.h>

class ZRExploreServiceSession;

class BRUndoCmdAddToAlbum : public BRUndoCmdAlbum {
 public:
  BRUndoCmdAddToAlbum(const BRAlbumServices& services, BRController* controller, const ZRExploreKey& album,
                      const QList<ZRQtPath>& paths);
  BRUndoCmdAddToAlbum(const BRAlbumServices& services, BRController* controller, const ZRExploreKey& album,
                      const QList<ZRExploreKey>& keys);

  // Checks the photos before the command runs: 0 with `ok` telling whether it may run
  // (false for a key without a catalogue photo, or a photo on an unsupported volume, which
  // is said in a message box); the failure otherwise.
  int32_t preflight(bool& ok);
  int32_t executeCommand() override;

  void setRefreshGrid(bool refresh) { mRefreshGrid = refresh; }
  int32_t addedCount() const { return mAddedCount; }
  const QList<ZRExploreKey>& keys() const { return mKeys; }
  // The photos the last redo added (what undo takes out).
  const QList<ZRExploreKey>& lastAdded() const { return mAdded; }

  // Resolves paths to the keys of catalogue photos, cataloguing files the catalogue does
  // not hold; folders are passed over. With a progress manager each key is a stage step.
  int32_t getKeysFromPaths(const QList<ZRQtPath>& paths, QList<ZRExploreKey>& keys, ZRExploreServiceSession* session,
                           MavrelProgressMgr* progress);
  // Keeps the keys of photos only.
  int32_t filterInPhotos(ZRExploreService* service, ZRExploreServiceSession* session);
  int32_t runRedo(ZRExploreService* service, MavrelProgressMgr* progress) override;
  int32_t runUndo(ZRExploreService* service, MavrelProgressMgr* progress) override;

 private:
  QList<ZRQtPath> mPaths;
  bool mFiltered = false;
  bool mRefreshGrid = true;
  int32_t mAddedCount = 0;
  QList<ZRExploreKey> mAdded;
};
