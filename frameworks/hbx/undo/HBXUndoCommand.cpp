#include <HBX/HBXUndoCommand.h>

HBXUndoCommand::HBXUndoCommand(int32_t layerID, QUndoCommand* parent) : QUndoCommand(parent), mLayerID(layerID) {}

HBXUndoCommand::HBXUndoCommand(const QString& text, int32_t layerID, QUndoCommand* parent)
    : QUndoCommand(text, parent), mLayerID(layerID) {}

void HBXUndoCommand::redo() {
  // The caller already made the change before pushing: only the push's redo is skipped.
  if (mApplied) {
    mApplied = false;
    return;
  }
  redoCommand();
}

void HBXUndoCommand::undo() {
  // Undoing a command whose skipped redo never came must not leave the mark for a later redo.
  mApplied = false;
  undoCommand();
}
