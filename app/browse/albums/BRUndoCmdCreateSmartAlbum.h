// BRUndoCmdCreateSmartAlbum: asks for a new smart album in the smart-album dialog, stores
// it in the catalogue with the item that stands for it (behind a progress window) and adds
// its row to the albums pane; undo deletes it and takes the row out. The parameters stay
// with the command, so a redo after undo stores the same smart album again without asking.
// A name is refused when the pane lists a smart album of that name or the catalogue has an
// album of that name (exact comparison).
//
// A cancelled dialog leaves nothing on the undo stack: the command answers 1007 and makes
// itself obsolete, which the stack takes as "drop it".
//
// Threads: main thread, except run() (the store) on the command's job on a pool worker while the main
// thread waits in the progress window and then for the thread.
#pragma once

#include "BRAlbumServices.h"

#include <ZRQtBase/ZRQtJob.h>
#include <QUndoCommand>

#include <stdint.h>

class BRAlbumsPane;
class ZRExploreSearchParams;
class ZRExploreSmartAlbumProxy;

class BRUndoCmdCreateSmartAlbum : public QUndoCommand, public ZRQtJob {
 public:
  BRUndoCmdCreateSmartAlbum(const BRAlbumServices& services, BRAlbumsPane* pane);
  ~BRUndoCmdCreateSmartAlbum() override;

  void redo() override;
  void undo() override;
  int32_t saveSmartAlbum();
  int32_t result() const { return mResult; }
  ZRExploreSearchParams* smartAlbum() const { return mSmartAlbum; }
  // The name check the dialog is given.
  bool nameIsFree(const QString& name) const;

 protected:
  void run() override;

 private:
  const BRAlbumServices mServices;
  BRAlbumsPane* mPane;                          // borrowed
  ZRExploreSearchParams* mSmartAlbum = nullptr;   // one reference, or null
  ZRExploreSmartAlbumProxy* mProxy = nullptr;     // one reference, or null
  int32_t mResult = 0;
  int32_t mSaveResult = 0;  // written by the thread, read after it was waited for
};
