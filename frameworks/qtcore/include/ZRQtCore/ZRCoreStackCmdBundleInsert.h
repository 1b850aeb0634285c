// ZRCoreStackCmdBundleInsert: adds a bundle to a group and makes it the target; undo
// takes it out again and gives the target back. The bundle may be given, or made at the
// first redo from the row set with setBundleInfo. With `applied` set, the first redo only
// notes where the caller already put the bundle.
#pragma once

#include <ZRQtCore/ZRCoreStackCmd.h>
#include <ZRQtCore/ZRQtCoreExport.h>

#include <stdint.h>

class ZRCoreStackBundleInfo;

class ZRQTCORE_EXPORT ZRCoreStackCmdBundleInsert : public ZRCoreStackCmd {
 public:
  ZRCoreStackCmdBundleInsert(ZRCoreStackCtrlr* ctrlr, ZRCoreStackGroup* group, ZRCoreStackBundle* bundle,
                             QUndoCommand* parent = nullptr);
  ~ZRCoreStackCmdBundleInsert() override;

  // The row a bundle is made from when none was given (retained).
  void setBundleInfo(ZRCoreStackBundleInfo* info);
  // Where the bundle goes; -1 (the default) appends.
  void setIndex(int32_t index) { mIndex = index; }
  int32_t index() const { return mIndex; }
  // The class id of the bundle (of the row when no bundle was given).
  QString classID() const;

  void undo() override;
  void redo() override;

 private:
  ZRCoreStackBundleInfo* mInfo = nullptr;          // retained
  ZRCoreStackBundle* mPreviousTarget = nullptr;    // retained
  int32_t mIndex = -1;
  bool mPushed = false;
};
