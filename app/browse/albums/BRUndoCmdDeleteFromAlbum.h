// BRUndoCmdDeleteFromAlbum: takes photos out of a catalogue album and puts them back on
// undo. Redo and undo run on the command's job on a pool worker behind a modal progress window that
// cannot be cancelled. Each redo records the photos it took out (members only); undo puts
// back those. A run that fails part way takes back what it did; a failed redo or undo
// clears the browse undo stack. The grid loses the photos' selection on redo (it moves to
// a neighbour) and selects them again on undo.
//
// Threads: as BRUndoCmdAlbum.
#pragma once

#include "BRUndoCmdAlbum.h"

class BRUndoCmdDeleteFromAlbum : public BRUndoCmdAlbum {
 public:
  BRUndoCmdDeleteFromAlbum(const BRAlbumServices& services, BRController* controller, const ZRExploreKey& album,
                           const QList<ZRExploreKey>& keys);

  int32_t executeCommand() override;
  // The photos the last redo took out.
  const QList<ZRExploreKey>& lastRemoved() const { return mRemoved; }

  int32_t runRedo(ZRExploreService* service, MavrelProgressMgr* progress) override;
  int32_t runUndo(ZRExploreService* service, MavrelProgressMgr* progress) override;

 private:
  QList<ZRExploreKey> mRemoved;
};
