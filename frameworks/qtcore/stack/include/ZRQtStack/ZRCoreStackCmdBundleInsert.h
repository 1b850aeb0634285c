// ZRCoreStackCmdBundleInsert: adds a bundle to a group and makes it the target; undo
// takes it out again and gives the target back. The bundle may be given, or made at the
// first redo from the row set with setBundleInfo, or from the row of the class id set
// with setClassID in the group's bundle table. A row and a class id that disagree make
// nothing (the push leaves no undo step). With `applied` set, the first redo only notes
// where the caller already put the bundle.
#pragma once

#include <ZRQtStack/ZRCoreStackCmd.h>
#include <ZRQtStack/ZRQtStackExport.h>

#include <stdint.h>

class ZRCoreStackBundleInfo;

class ZRQTSTACK_EXPORT ZRCoreStackCmdBundleInsert : public ZRCoreStackCmd {
 public:
  ZRCoreStackCmdBundleInsert(ZRCoreStackCtrlr* ctrlr, ZRCoreStackGroup* group, ZRCoreStackBundle* bundle,
                             QUndoCommand* parent = nullptr);
  ~ZRCoreStackCmdBundleInsert() override;

  // The row a bundle is made from when none was given (retained).
  void setBundleInfo(ZRCoreStackBundleInfo* info);
  // Where the bundle goes; -1 (the default) appends.
  void setIndex(int32_t index) { mIndex = index; }
  int32_t index() const { return mIndex; }
  // The class id of the bundle to make (see the class comment).
  void setClassID(const QString& classID) { mClassID = classID; }
  // The class id of the bundle (the one set, else the row's when no bundle was given).
  QString classID() const;

  void undo() override;
  void redo() override;

 private:
  // Makes the bundle from the row or the class id: 0 or the code (logged).
  int32_t makeBundle();

  ZRCoreStackBundleInfo* mInfo = nullptr;          // retained
  QString mClassID;
  ZRCoreStackBundle* mPreviousTarget = nullptr;    // retained
  int32_t mIndex = -1;
  bool mPushed = false;
};
