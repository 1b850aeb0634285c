// BRUndoCmdDeleteFromAlbum: takes photos out of a catalogue album and puts them back on
// undo. Redo and undo run on the command's own thread behind a modal progress window that
// cannot be cancelled. Each redo records the photos it took out (members only); undo puts
// back those. A run that fails part way takes back what it did; a failed redo or undo
// clears the browse undo stack. The grid loses the photos' selection on redo (it moves to
// a neighbour) and selects them again on undo.
//
// Threads: as BRUndoCmdAddToAlbum.
#pragma once

#include <ZRQtCore/ZRExploreKey.h>

#include <QList>
#include <QThread>
#include <QUndoCommand>

#include <stdint.h>

class BRController;
class MavrelProgressMgr;
class ZRExploreService;

class BRUndoCmdDeleteFromAlbum : public QThread, public QUndoCommand {
 public:
  BRUndoCmdDeleteFromAlbum(BRController* controller, const ZRExploreKey& album, const QList<ZRExploreKey>& keys);
  ~BRUndoCmdDeleteFromAlbum() override;

  int32_t executeCommand();
  void redo() override;
  void undo() override;
  int32_t result() const { return mResult; }
  // The photos the last redo took out.
  const QList<ZRExploreKey>& lastRemoved() const { return mRemoved; }

  int32_t runRedo(ZRExploreService* service, MavrelProgressMgr* progress);
  int32_t runUndo(ZRExploreService* service, MavrelProgressMgr* progress);

 protected:
  void run() override;

 private:
  BRController* mController;  // borrowed
  ZRExploreKey mAlbum;
  QList<ZRExploreKey> mKeys;
  QList<ZRExploreKey> mRemoved;
  bool mRedo = true;
  int32_t mResult = 0;
};
