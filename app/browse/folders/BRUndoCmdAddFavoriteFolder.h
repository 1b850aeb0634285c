// BRUndoCmdAddFavoriteFolder: the undoable making of catalogued folders through the folders
// pane. Redo marks the folders (BRFoldersPane::addFavoriteSourceImpl, which checks them
// all first) and, when asked to, selects the last one as a catalogued folder; undo clears
// their marks and rebuilds the sources once. Undo leaves the folders' access records alone.
//
// Pushed on the browse undo stack, which runs redo at once. Main thread.
#pragma once

#include <ZRQtBase/ZRQtPath.h>

#include <QList>
#include <QUndoCommand>

class BRFoldersPane;

class BRUndoCmdAddFavoriteFolder : public QUndoCommand {
 public:
  BRUndoCmdAddFavoriteFolder(BRFoldersPane* pane, const QList<ZRQtPath>& paths, bool select);

  void redo() override;
  void undo() override;
  const QList<ZRQtPath>& paths() const { return mPaths; }

 private:
  BRFoldersPane* mPane;  // borrowed: the pane lives as long as the browse module
  bool mSelect;
  QList<ZRQtPath> mPaths;
};
