// MoveLayersCommand: moves layers of its document, in their order, to a destination index;
// undo puts the whole layer order back as it was.
#pragma once

#include <HBX/HBXUndoCommand.h>

#include <QList>

class KLDoc;
class KLLayer;

class MoveLayersCommand : public HBXUndoCommand {
 public:
  MoveLayersCommand(KLDoc* doc, const QList<int>& indexes, int destination);
  ~MoveLayersCommand() override;

 protected:
  void redoCommand() override;
  void undoCommand() override;

 private:
  KLDoc* mDoc;
  QList<KLLayer*> mMoved;   // retained, in index order
  QList<KLLayer*> mBefore;  // retained: the order before the move
  int mDestination;
};
