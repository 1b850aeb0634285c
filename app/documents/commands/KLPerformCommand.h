// KLPerformCommand: a document edit made as an undo command, on the document's undo stack
// when there is one, or at once (the command then dropped) when there is none, as in the
// programs that edit documents without a window.
#pragma once

#include <HBX/HBXUndoStack.h>

#include <QUndoCommand>

// Takes `command`.
inline void KLPerformCommand(HBXUndoStack* stack, QUndoCommand* command) {
  if (stack != nullptr) {
    stack->push(command);
  } else {
    command->redo();
    delete command;
  }
}
