// HBXUndoStack: the undo stack of a module or a document. A QUndoStack whose push runs the
// command's redo at once and takes the command over, and which announces every push with
// undoCommandPushed(command on top). Commands derived from HBXUndoCommand may carry a layer
// id and an applied mark.
//
// The undo limit (setUndoLimit, 0 for none) must be set while the stack is empty; with a
// limit of 1 only the last command can be undone.
//
// Re-entrance: a command's first redo, run by push, may call undo() on this stack (a tool
// that closes an edit takes back the steps that built it, then stands for them alone). The
// undone commands are then above the index when the push stores the new command, so the
// push drops them: the history holds the new command in their place. The pushed command is
// not on the stack during its first redo and must not undo itself.
//
// Main thread only (its owner's thread), like QUndoStack.
#pragma once

#include <HBX/HBXExport.h>

#include <QUndoStack>

class HBX_EXPORT HBXUndoStack : public QUndoStack {
  Q_OBJECT

 public:
  explicit HBXUndoStack(QObject* parent = nullptr);
  ~HBXUndoStack() override;

  // Runs the command's redo and keeps it (the stack owns it from here on; it may be merged
  // into the command on top and deleted, as QUndoStack does). A null command is refused and
  // logged (1005). Hides QUndoStack::push so that every push through this class is
  // announced.
  void push(QUndoCommand* command);

  // Whether the command is one of the framework's (an HBXUndoCommand).
  static bool isHBXUndoCommand(const QUndoCommand* command);
  // The layer id a framework command carries; -1 for other commands and for null.
  static int32_t layerID(const QUndoCommand* command);

 signals:
  // After every push: the command now on top of the stack (the pushed command, or the one it
  // was merged into), or null when the pushed command made itself obsolete and the stack is
  // empty.
  void undoCommandPushed(QUndoCommand* command);
};
