// ZRCoreStackCmdBundleChange: one change of a bundle's settings (a pane gesture, a style,
// a mask edit), undone and redone through its recorded states.
//
// The push (the first redo): with `applied` set, the bundle keeps its settings and they
// become the after-state, whatever the caller recorded and in whichever order it recorded
// and wrote; without it, the after-state the command was given is applied (with none,
// the present settings are the after-state). Undo restores the before-state (nothing
// when none was recorded); every later redo restores the after-state.
#pragma once

#include <ZRQtCore/ZRCoreStackCmd.h>
#include <ZRQtCore/ZRQtCoreExport.h>

class ZRQTCORE_EXPORT ZRCoreStackCmdBundleChange : public ZRCoreStackCmd {
 public:
  ZRCoreStackCmdBundleChange(ZRCoreStackCtrlr* ctrlr, ZRCoreStackGroup* group, ZRCoreStackBundle* bundle,
                             QUndoCommand* parent = nullptr);
  ~ZRCoreStackCmdBundleChange() override;

  void undo() override;
  void redo() override;

 private:
  bool mPushed = false;
};
