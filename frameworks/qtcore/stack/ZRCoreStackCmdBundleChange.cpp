#include <ZRQtCore/ZRCoreStackCmdBundleChange.h>

ZRCoreStackCmdBundleChange::ZRCoreStackCmdBundleChange(ZRCoreStackCtrlr* ctrlr, ZRCoreStackGroup* group,
                                                       ZRCoreStackBundle* bundle, QUndoCommand* parent)
    : ZRCoreStackCmd(ctrlr, group, bundle, parent) {}

ZRCoreStackCmdBundleChange::~ZRCoreStackCmdBundleChange() = default;

void ZRCoreStackCmdBundleChange::redo() {
  if (!mPushed) {
    mPushed = true;
    // An applied change is on the bundle already: what it holds now is the after-state,
    // whichever order the caller recorded and wrote in. An unapplied one without an
    // after-state has nothing to apply.
    if (applied || !mInfo) {
      recordAfterState();
      return;
    }
  }
  applyState(mInfo, mMask);
}

void ZRCoreStackCmdBundleChange::undo() { applyState(mOrigInfo, mOrigMask); }
