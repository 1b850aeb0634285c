// ZRCoreStackCmdBundleDelete: removes a bundle from its group; undo puts it back at its
// place (and makes it the target again when it was). Permanent and non-deletable bundles
// are left alone: the command then does nothing and marks itself obsolete, so that the
// undo stack drops it.
#pragma once

#include <ZRQtStack/ZRCoreStackCmd.h>
#include <ZRQtStack/ZRQtStackExport.h>

#include <stdint.h>

class ZRQTSTACK_EXPORT ZRCoreStackCmdBundleDelete : public ZRCoreStackCmd {
 public:
  ZRCoreStackCmdBundleDelete(ZRCoreStackCtrlr* ctrlr, ZRCoreStackGroup* group, ZRCoreStackBundle* bundle,
                             QUndoCommand* parent = nullptr);
  ~ZRCoreStackCmdBundleDelete() override;

  void undo() override;
  void redo() override;

 private:
  int32_t mIndex = -1;
  bool mWasTarget = false;
  bool mDone = false;
};
