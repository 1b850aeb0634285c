// ZRCoreStackCmdBundleChange: one change of a bundle's settings (a pane gesture, a style,
// a mask edit), undone and redone through its recorded states.
//
// The push (the first redo): with `applied` set, the bundle keeps its settings and they
// become the after-state, whatever the caller recorded and in whichever order it recorded
// and wrote; without it, the after-state the command was given is applied (settings,
// mask or both; what it was not given is taken from the bundle after the push, and with
// nothing given the present state is the after-state). Undo restores the parts of the
// before-state that were recorded (nothing else); every later redo restores the
// after-state.
#pragma once

#include <ZRQtStack/ZRCoreStackCmd.h>
#include <ZRQtStack/ZRQtStackExport.h>

class ZRQTSTACK_EXPORT ZRCoreStackCmdBundleChange : public ZRCoreStackCmd {
 public:
  ZRCoreStackCmdBundleChange(ZRCoreStackCtrlr* ctrlr, ZRCoreStackGroup* group, ZRCoreStackBundle* bundle,
                             QUndoCommand* parent = nullptr);
  ~ZRCoreStackCmdBundleChange() override;

  void undo() override;
  void redo() override;

 private:
  bool mPushed = false;
};
