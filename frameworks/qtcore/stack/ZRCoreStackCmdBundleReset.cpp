/*
 * Resets a bundle through the controller, and undo writes back the info recorded before the first
 * reset, with no mask given.
 */
#include <ZRQtStack/ZRCoreStackCmdBundleReset.h>

#include <ZRQtStack/ZRCoreStackBundle.h>
#include <ZRQtStack/ZRCoreStackCtrlr.h>

ZRCoreStackCmdBundleReset::ZRCoreStackCmdBundleReset(ZRCoreStackCtrlr* ctrlr, ZRCoreStackGroup* group,
                                                     ZRCoreStackBundle* bundle, QUndoCommand* parent)
    : ZRCoreStackCmd(ctrlr, group, bundle, parent), mClassID(bundle ? bundle->classID() : QString()) {}

ZRCoreStackCmdBundleReset::~ZRCoreStackCmdBundleReset() = default;

void ZRCoreStackCmdBundleReset::redo() {
  if (!mCtrlr || !mBundle) return;
  // Recorded once, before the first reset; reading it after resetBundle would store the reset
  // values as the original.
  if (!mRecorded) {
    mRecorded = true;
    loadOrigInfoFromBundle(mBundle);
  }
  mCtrlr->resetBundle(mBundle);
  mCtrlr->stackChanged(false);
}

void ZRCoreStackCmdBundleReset::undo() { applyState(mOrigInfo, nullptr, false); }
