// ZRCoreStackCmdBundleMove: moves a bundle within its group to the index set with
// setIndex (-1 the end); undo moves it back.
#pragma once

#include <ZRQtStack/ZRCoreStackCmd.h>
#include <ZRQtStack/ZRQtStackExport.h>

#include <stdint.h>

class ZRQTSTACK_EXPORT ZRCoreStackCmdBundleMove : public ZRCoreStackCmd {
 public:
  ZRCoreStackCmdBundleMove(ZRCoreStackCtrlr* ctrlr, ZRCoreStackGroup* group, ZRCoreStackBundle* bundle,
                           QUndoCommand* parent = nullptr);
  ~ZRCoreStackCmdBundleMove() override;

  void setIndex(int32_t index) { mToIndex = index; }
  int32_t index() const { return mToIndex; }

  void undo() override;
  void redo() override;

 private:
  int32_t mToIndex = -1;
  int32_t mFromIndex = -1;
};
