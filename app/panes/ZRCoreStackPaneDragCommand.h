// ZRCoreStackPaneDragCommand: the undo command of one of a pane's own gestures that runs
// over several steps (a centre dragged on the preview, a colour picked with a dropper or a
// colour chooser, a target-brightness drag). The first step opens it with the bundle's
// state before the gesture; the last pushes it, already applied, with the bundle's state
// at that moment; the whole gesture is one undo entry.
//
// A gesture that ends without its last step (the one-shot session went to another tool,
// Escape) is pushed by whoever learns of the end, as far as it went; a cancelled chooser
// restores the before-state and drops the command. A command still open when its owner
// goes is deleted, never pushed later. Main thread.
#pragma once

class ZRCoreStackCmdBundleChange;
class ZRCoreStackPane;

class ZRCoreStackPaneDragCommand {
 public:
  explicit ZRCoreStackPaneDragCommand(ZRCoreStackPane* pane) : mPane(pane) {}
  ~ZRCoreStackPaneDragCommand();
  ZRCoreStackPaneDragCommand(const ZRCoreStackPaneDragCommand&) = delete;
  ZRCoreStackPaneDragCommand& operator=(const ZRCoreStackPaneDragCommand&) = delete;

  bool isPending() const { return mCommand != nullptr; }
  // Opens the command unless one is open: false when the pane has no bundle.
  bool open();
  // Pushes the open command on the pane's undo stack (deleted when the pane has none):
  // whether one was open.
  bool push();
  // Puts the bundle back into the before-state and drops the command: whether one was open.
  bool cancel();
  // Deletes the open command unpushed.
  void drop();

 private:
  ZRCoreStackPane* mPane;
  ZRCoreStackCmdBundleChange* mCommand = nullptr;  // owned until pushed
};
