// The one-call edits of the panes' own slots, each one undo entry:
//
// - PushLoadFormEdit: the bundle's state before, the change, the state after; the command
//   is pushed already applied (the change is on the bundle).
// - PushSnapshotEdit: undo snapshots before and after the change; the push applies the
//   after-state and refreshes the preview, so the caller asks for no render itself.
// - RefreshLastAfterState: when a pane changes its bundle further after a bound control's
//   command was pushed (an automatic mode switched off by a hand-set value), the top
//   command of the undo stack takes the bundle's present state as its after-state, so
//   that a redo brings back what the user saw.
//
// Without an undo stack (a pane outside a module) the change is made and nothing kept.
// Main thread.
#pragma once

#include "ZRCoreStackPane.h"

#include <HBX/HBXUndoStack.h>
#include <ZRQtStack/ZRCoreStackBundle.h>
#include <ZRQtStack/ZRCoreStackCmdBundleChange.h>
#include <ZRQtStack/ZRCoreStackGroup.h>
#include <ZRQtStack/ZRCoreStackItem.h>

#include <CoreFoundation/CoreFoundation.h>

namespace paneedits {

inline void PushCommand(ZRCoreStackPane* pane, ZRCoreStackCmdBundleChange* command) {
  if (HBXUndoStack* undo = pane->undoStack())
    undo->push(command);
  else
    delete command;
}

template <class Change>
bool PushLoadFormEdit(ZRCoreStackPane* pane, Change change) {
  ZRCoreStackBundle* bundle = pane->bundle();
  if (!bundle) return false;
  auto* command = new ZRCoreStackCmdBundleChange(pane->stackCtrlr(), ZRCoreStackGroupFromBundle(bundle), bundle);
  command->loadOrigInfoFromBundle(bundle);
  change();
  command->loadInfoFromBundle(bundle);
  command->applied = true;
  PushCommand(pane, command);
  return true;
}

template <class Change>
bool PushSnapshotEdit(ZRCoreStackPane* pane, Change change) {
  ZRCoreStackBundle* bundle = pane->bundle();
  if (!bundle) return false;
  auto* command = new ZRCoreStackCmdBundleChange(pane->stackCtrlr(), pane->group(), bundle);
  CFMutableDictionaryRef before = nullptr;
  bundle->createInfoUndo(before);
  command->setOrigInfo(before);
  change();
  CFMutableDictionaryRef after = nullptr;
  bundle->createInfoUndo(after);
  command->setInfo(after);
  PushCommand(pane, command);
  if (before) CFRelease(before);
  if (after) CFRelease(after);
  return true;
}

// Whether the top command (a bundle change of the pane's bundle) took the new state.
bool RefreshLastAfterState(ZRCoreStackPane* pane);

// Whether the item's values differ from a recorded state (a dictionary of some of its
// parameters, as automatic adjustments compute them): numbers within a millionth and
// flags that match count as equal; keys the item lacks and a missing state count as
// unchanged.
bool ItemDiffersFrom(const ZRCoreStackItem* item, CFDictionaryRef state);

}  // namespace paneedits
