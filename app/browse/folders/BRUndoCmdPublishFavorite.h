// BRUndoCmdPublishFavorite: publishes (or unpublishes) a catalogued folder of the folders
// pane, known by its catalogue identifier, and does the opposite on undo. The result of
// the last step is kept: 1009 when no folder of the tree has the identifier any more, and
// nothing changed then.
//
// Pushed on the browse undo stack, which runs redo at once. Main thread.
#pragma once

#include <QString>
#include <QUndoCommand>

#include <stdint.h>

class BRFoldersPane;

class BRUndoCmdPublishFavorite : public QUndoCommand {
 public:
  BRUndoCmdPublishFavorite(BRFoldersPane* pane, const QString& exploreId, bool publish);

  void redo() override;
  void undo() override;
  int32_t result() const { return mResult; }

 private:
  BRFoldersPane* mPane;  // borrowed
  QString mExploreId;
  bool mPublish;
  int32_t mResult = 0;
};
