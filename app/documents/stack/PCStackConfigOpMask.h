// PCStackConfigOpMask: the configuration operation that makes a mask group's kept pixels
// (its refined masks) before the stack renders or a refine brush applies: at the
// operation's scale, and stored with the steps as well when the operation's cache flag
// is set. With the stack controller given and the group the mask of one of its bundles,
// the pixels are made during the run (one render of that bundle's mask); otherwise the
// next render makes them. Reference counted; run by a stack configuration on its thread.
#pragma once

#include "PCStackConfigOp.h"

class IZRCoreStackCtrlr;
class ZRCoreStackMaskGroup;

class PCStackConfigOpMask : public PCStackConfigOp {
  Q_OBJECT

 public:
  PCStackConfigOpMask() = default;

  // Retains the group (releasing a previous one) and keeps the controller (not retained).
  void init(IZRCoreStackCtrlr* stackCtrlr, ZRCoreStackMaskGroup* group);
  void setGroup(ZRCoreStackMaskGroup* group);
  ZRCoreStackMaskGroup* group() const { return mGroup; }  // lent
  IZRCoreStackCtrlr* stackCtrlr() const { return mStackCtrlr; }

  // "Preparing Mask...".
  QString title() const override;
  // The group's code (logged unless a cancel); 1005 without a group.
  int32_t run() override;

 protected:
  ~PCStackConfigOpMask() override;

 private:
  ZRCoreStackMaskGroup* mGroup = nullptr;       // retained
  IZRCoreStackCtrlr* mStackCtrlr = nullptr;     // not retained
};
