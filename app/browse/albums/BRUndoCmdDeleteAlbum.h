// BRUndoCmdDeleteAlbum: deletes a catalogue album and brings it back with its members on
// undo: the album read at the first redo is kept and stored again, each member photo gains
// the album again (photos the catalogue no longer has are passed over), and the row comes
// back into the albums pane. A failed redo or undo is reported and clears the browse undo
// stack.
//
// BRUndoCmdPublishAlbum: switches an album's publishing on (redo) or off (undo), through
// the albums pane; a failure is reported and clears the browse undo stack.
//
// Both run on the main thread (pushed on the browse undo stack, which runs redo at once)
// and show no progress.
#pragma once

#include "BRAlbumServices.h"

#include <ZRQtExplore/ZRExploreKey.h>

#include <QString>
#include <QUndoCommand>

#include <stdint.h>

class BRAlbumsPane;
class BRController;
class ZRExploreAlbum;

class BRUndoCmdDeleteAlbum : public QUndoCommand {
 public:
  BRUndoCmdDeleteAlbum(const BRAlbumServices& services, BRController* controller, BRAlbumsPane* pane,
                       const ZRExploreKey& album);
  ~BRUndoCmdDeleteAlbum() override;

  void redo() override;
  void undo() override;
  int32_t result() const { return mResult; }
  const ZRExploreKey& albumKey() const { return mAlbumKey; }

 private:
  int32_t runRedo();
  int32_t runUndo();
  void finish(int32_t result, bool redoing);

  const BRAlbumServices mServices;
  [[maybe_unused]] BRController* mController;  // borrowed
  BRAlbumsPane* mPane;                         // borrowed
  ZRExploreKey mAlbumKey;
  ZRExploreAlbum* mAlbumCopy = nullptr;  // one reference from the first redo on
  int32_t mResult = 0;
};

class BRUndoCmdPublishAlbum : public QUndoCommand {
 public:
  BRUndoCmdPublishAlbum(const BRAlbumServices& services, BRAlbumsPane* pane, const QString& albumId, bool publish);

  void redo() override;
  void undo() override;
  int32_t result() const { return mResult; }

 private:
  void apply(bool state);

  const BRAlbumServices mServices;
  BRAlbumsPane* mPane;  // borrowed
  QString mAlbumId;
  bool mPublish;
  int32_t mResult = 0;
};
