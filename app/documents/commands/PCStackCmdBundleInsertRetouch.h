// PCStackCmdBundleInsertRetouch: the undo step of one retouch stroke: its bundle inserted
// into the stack's retouch group together with the photo's pixels before and after the
// stroke, which undo and redo write back into the stack's base image. The retouch tool
// applies the stroke, sets the tiles and the first-redo mark, then pushes the command.
// Main thread.
#pragma once

#include <ZRQtStack/ZRCoreStackCmdBundleInsert.h>

#include <ZRCore/ZRImageTypes.h>

class PCStackCtrlr;

class PCStackCmdBundleInsertRetouch : public ZRCoreStackCmdBundleInsert {
 public:
  // Retains the controller, group and bundle (through the base).
  PCStackCmdBundleInsertRetouch(PCStackCtrlr* stackCtrlr, ZRCoreStackGroup* group, ZRCoreStackBundle* bundle);
  ~PCStackCmdBundleInsertRetouch() override;

  // Each retains the new tile and releases the old one.
  void setBeforeTile(__ZRImage* tile);
  void setAfterTile(__ZRImage* tile);
  // The push's redo inserts the bundle itself; later redos go through the base.
  void setFirstRedo(bool first) { mFirstRedo = first; }

  // Without an after tile nothing happens. A first redo whose insertion fails leaves no
  // undo step (the command makes itself obsolete).
  void redo() override;
  void undo() override;

 private:
  PCStackCtrlr* mStackCtrlr = nullptr;  // retained
  __ZRImage* mBeforeTile = nullptr;     // retained
  __ZRImage* mAfterTile = nullptr;      // retained
  bool mFirstRedo = false;
};
