// BRUndoCmdAlbum: what the album commands share (adding photos to a catalogue album, taking
// them out). Redo and undo run the catalogue work on the command's job on a pool worker while the main
// thread shows a modal progress window that cannot be cancelled; a failed redo or undo
// clears the browse undo stack, since the album no longer is what the next step expects.
//
// Threads: construction, executeCommand, redo and undo on the main thread; run() on the
// command's job while the main thread waits in the progress loop and then for the
// thread, so the fields are never touched by both at once.
#pragma once

#include "BRAlbumServices.h"

#include <ZRQtExplore/ZRExploreKey.h>

#include <QList>
#include <QString>
#include <ZRQtBase/ZRQtJob.h>
#include <QUndoCommand>

#include <stdint.h>

class BRController;
class MavrelProgressMgr;
class ZRExploreService;

class BRUndoCmdAlbum : public ZRQtJob, public QUndoCommand {
 public:
  ~BRUndoCmdAlbum() override;

  // One redo (or undo) behind the progress window; its result.
  virtual int32_t executeCommand() = 0;
  void redo() override;
  void undo() override;
  int32_t result() const { return mResult; }

  // The catalogue work of a redo and of an undo, on the command's job.
  virtual int32_t runRedo(ZRExploreService* service, MavrelProgressMgr* progress) = 0;
  virtual int32_t runUndo(ZRExploreService* service, MavrelProgressMgr* progress) = 0;

 protected:
  BRUndoCmdAlbum(const BRAlbumServices& services, const char* name, BRController* controller, const ZRExploreKey& album,
                 const QList<ZRExploreKey>& keys);

  void run() override;
  // Starts the thread behind the progress window, its first stage `stage` of `steps`
  // steps, and waits for it: mResult.
  int32_t runBehindProgress(const QString& stage, int steps);

  const BRAlbumServices mServices;
  BRController* mController;  // borrowed
  ZRExploreKey mAlbum;
  QList<ZRExploreKey> mKeys;
  bool mRedo = true;
  int32_t mResult = 0;
};
