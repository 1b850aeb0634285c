// DeleteLayerCommand: takes one layer out of its document; undo puts the same layer back at
// its index with its id.
#pragma once

#include <HBX/HBXUndoCommand.h>

class KLDoc;
class KLLayer;

class DeleteLayerCommand : public HBXUndoCommand {
 public:
  // The document owns the stack that holds the command, so it outlives it (not retained).
  DeleteLayerCommand(KLDoc* doc, int index, KLLayer* layer);
  ~DeleteLayerCommand() override;

 protected:
  void redoCommand() override;
  void undoCommand() override;

 private:
  KLDoc* mDoc;
  int mIndex;
  KLLayer* mLayer;  // retained
};
