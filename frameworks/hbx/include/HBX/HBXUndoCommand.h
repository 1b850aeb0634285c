// HBXUndoCommand: the base of the framework's undo commands. A command may name the layer
// it changed (its layer id, -1 for none), so that the host can announce the change after an
// undo, and may be marked applied: a command whose change the caller has already made skips
// the redo that the push runs, and every later redo and undo works as usual.
//
// Subclasses put their work into redoCommand() and undoCommand(). Used on the thread of the
// stack that holds the command.
#pragma once

#include <HBX/HBXExport.h>

#include <QUndoCommand>

class HBX_EXPORT HBXUndoCommand : public QUndoCommand {
 public:
  explicit HBXUndoCommand(int32_t layerID = -1, QUndoCommand* parent = nullptr);
  HBXUndoCommand(const QString& text, int32_t layerID, QUndoCommand* parent = nullptr);

  int32_t layerID() const { return mLayerID; }
  void setLayerID(int32_t layerID) { mLayerID = layerID; }

  // Marks the change as already made: the next redo is skipped once.
  void setApplied(bool applied) { mApplied = applied; }
  bool isApplied() const { return mApplied; }

  void redo() final;
  void undo() final;

 protected:
  virtual void redoCommand() = 0;
  virtual void undoCommand() = 0;

 private:
  int32_t mLayerID;
  bool mApplied = false;
};
