// BRUndoCmdRenameAlbum: gives a catalogue album a new name, in the catalogue and in the
// albums pane, and the old one back on undo. The pane and the breadcrumbs always show the
// name the catalogue keeps: a rename the catalogue refuses leaves the old name shown (the
// new one after a refused undo). A failure clears the browse undo stack.
//
// Main thread (pushed on the browse undo stack, which runs redo at once).
#pragma once

#include "BRAlbumServices.h"

#include <ZRQtExplore/ZRExploreKey.h>

#include <QString>
#include <QUndoCommand>

#include <stdint.h>

class BRAlbumsPane;
class BRController;
class ZRExploreAlbum;

class BRUndoCmdRenameAlbum : public QUndoCommand {
 public:
  BRUndoCmdRenameAlbum(const BRAlbumServices& services, BRController* controller, BRAlbumsPane* pane,
                       const ZRExploreKey& album);
  ~BRUndoCmdRenameAlbum() override;

  // Holds the album (retained) instead of reading it at the first redo.
  void setAlbum(ZRExploreAlbum* album);
  void setNewName(const QString& name) { mNewName = name; }
  const QString& oldName() const { return mOldName; }
  void redo() override;
  void undo() override;
  int32_t result() const { return mResult; }

 private:
  int32_t store(const QString& name);

  const BRAlbumServices mServices;
  BRController* mController;  // borrowed
  BRAlbumsPane* mPane;        // borrowed
  ZRExploreKey mAlbumKey;
  QString mNewName;
  QString mOldName;
  int32_t mResult = 0;
  ZRExploreAlbum* mAlbum = nullptr;  // one reference, or null
};
