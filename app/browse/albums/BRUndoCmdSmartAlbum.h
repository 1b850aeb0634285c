// The undoable commands of the albums pane on smart albums (a smart album is a reference
// counted ZRExploreSearchParams whose name is the album's; the pane's rows hold these
// objects and the commands work on the same objects). Each is pushed on the browse undo
// stack, which runs redo at once; a failed redo or undo is reported and clears the stack.
//
// BRUndoCmdDeleteSmartAlbum: deletes the smart album; undo stores the same object again
// (with its proxy item, so the albums overview lists it again) behind a progress window.
//
// BRUndoCmdRenameSmartAlbum: renames it through the pane, and back on undo.
//
// BRUndoCmdEditSmartAlbum: the first redo opens the smart album dialog on the object;
// what the user confirms is stored, name and criteria in one write, behind a progress
// window. Later redos and undos store the kept after and before states without asking. A
// store that fails puts the object back as the catalogue still has it. The dialog
// cancelled: result 1007 (the pane then clears the stack). Rows change on the main thread
// only, after the store.
//
// Threads: main thread, except run() (the store) on the command's job on a pool worker while the
// main thread waits in the progress loop and then for the thread; the object is not
// touched by the main thread meanwhile.
#pragma once

#include "BRAlbumServices.h"

#include <ZRQtExplore/ZRExploreSearchParams.h>

#include <QString>
#include <ZRQtBase/ZRQtJob.h>
#include <QUndoCommand>

#include <stdint.h>

class BRAlbumsPane;
class BRController;

class BRUndoCmdDeleteSmartAlbum : public QUndoCommand, public ZRQtJob {
 public:
  BRUndoCmdDeleteSmartAlbum(const BRAlbumServices& services, BRController* controller, BRAlbumsPane* pane,
                            ZRExploreSearchParams* smartAlbum);
  ~BRUndoCmdDeleteSmartAlbum() override;

  void redo() override;
  void undo() override;
  int32_t saveSmartAlbum();
  int32_t result() const { return mResult; }

 protected:
  void run() override;

 private:
  const BRAlbumServices mServices;
  [[maybe_unused]] BRController* mController;  // borrowed
  BRAlbumsPane* mPane;                         // borrowed
  ZRExploreSearchParams* mSmartAlbum;          // one reference, or null
  int32_t mResult = 0;
  int32_t mSaveResult = 0;
};

class BRUndoCmdRenameSmartAlbum : public QUndoCommand {
 public:
  BRUndoCmdRenameSmartAlbum(const BRAlbumServices& services, BRController* controller, BRAlbumsPane* pane,
                            ZRExploreSearchParams* smartAlbum);
  ~BRUndoCmdRenameSmartAlbum() override;

  void setNewName(const QString& name) { mNewName = name; }
  void setOldName(const QString& name) { mOldName = name; }
  void redo() override;
  void undo() override;
  int32_t result() const { return mResult; }

 private:
  void rename(const QString& from, const QString& to);

  const BRAlbumServices mServices;
  BRAlbumsPane* mPane;                         // borrowed
  [[maybe_unused]] BRController* mController;  // borrowed
  ZRExploreSearchParams* mSmartAlbum;          // one reference, or null
  QString mNewName;
  QString mOldName;
  int32_t mResult = 0;
};

class BRUndoCmdEditSmartAlbum : public QUndoCommand, public ZRQtJob {
 public:
  BRUndoCmdEditSmartAlbum(const BRAlbumServices& services, BRAlbumsPane* pane, ZRExploreSearchParams* smartAlbum);
  ~BRUndoCmdEditSmartAlbum() override;

  void redo() override;
  void undo() override;
  int32_t save();
  int32_t result() const { return mResult; }
  bool edited() const { return mEdited; }
  const ZRExploreSearchParams& before() const { return mBefore; }
  const ZRExploreSearchParams& after() const { return mAfter; }

 protected:
  void run() override;

 private:
  // Stores `state` into the object; a failure puts `fallback` back.
  int32_t store(const ZRExploreSearchParams& state, const ZRExploreSearchParams& fallback);

  const BRAlbumServices mServices;
  BRAlbumsPane* mPane;  // borrowed
  ZRExploreSearchParams mBefore;
  ZRExploreSearchParams mAfter;
  QString mOldName;
  QString mNewName;
  ZRExploreSearchParams* mSmartAlbum;  // the pane's object, one reference, or null
  int32_t mResult = 0;
  int32_t mSaveResult = 0;
  bool mEdited = false;
};
