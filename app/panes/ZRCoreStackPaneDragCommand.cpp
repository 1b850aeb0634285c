/*
 * Holds at most one bundle-change command, from open() until push(), cancel() or drop() takes it
 * away. Those three empty mCommand before they act on the command, so a repeated call finds
 * nothing to do.
 */
#include "ZRCoreStackPaneDragCommand.h"

#include "ZRCoreStackPane.h"

#include <HBX/HBXUndoStack.h>
#include <ZRQtStack/ZRCoreStackCmdBundleChange.h>
#include <ZRQtStack/ZRCoreStackGroup.h>

#include <utility>

ZRCoreStackPaneDragCommand::~ZRCoreStackPaneDragCommand() { drop(); }

bool ZRCoreStackPaneDragCommand::open() {
  // Later steps of the gesture land here; returning early keeps the before-state recorded by the
  // first step.
  if (mCommand) return true;
  ZRCoreStackBundle* bundle = mPane->bundle();
  if (!bundle) return false;
  mCommand = new ZRCoreStackCmdBundleChange(mPane->stackCtrlr(), ZRCoreStackGroupFromBundle(bundle), bundle);
  mCommand->loadOrigInfoFromBundle(bundle);
  return true;
}

bool ZRCoreStackPaneDragCommand::push() {
  if (!mCommand) return false;
  ZRCoreStackCmdBundleChange* command = std::exchange(mCommand, nullptr);
  command->loadInfoFromBundle(mPane->bundle());
  // The bundle already holds the new state, so the command is marked before the undo stack
  // receives it.
  command->applied = true;
  if (HBXUndoStack* undo = mPane->undoStack())
    undo->push(command);
  else
    delete command;  // a pane without a module keeps no history
  return true;
}

bool ZRCoreStackPaneDragCommand::cancel() {
  if (!mCommand) return false;
  ZRCoreStackCmdBundleChange* command = std::exchange(mCommand, nullptr);
  // Never pushed: its undo is the before-state, applied through the stack controller.
  command->undo();
  delete command;
  return true;
}

void ZRCoreStackPaneDragCommand::drop() { delete std::exchange(mCommand, nullptr); }
