#include <ZRQtStack/ZRCoreStackCmdBundleChange.h>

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
    if (applied || !hasAfterState()) {
      recordAfterState();
      return;
    }
    applyState(mInfo, mMask, mMaskGiven);
    // What the caller left out of the after-state is what the bundle holds after the push,
    // so that every redo gives the state of the push.
    if (!info()) loadInfoFromBundle(mBundle);
    if (tracksMask() && !mMaskGiven) loadMaskFromBundle(mBundle);
    return;
  }
  applyState(mInfo, mMask, mMaskGiven);
}

void ZRCoreStackCmdBundleChange::undo() { applyState(mOrigInfo, mOrigMask, mOrigMaskGiven); }
