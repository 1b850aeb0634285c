/*
 * Removes a bundle from its group through the controller and puts it back on undo. The redo sets
 * mDone once the removal has succeeded, and the undo acts only while it is set, so a refused
 * removal never leads to a second insert.
 */
#include <ZRQtStack/ZRCoreStackCmdBundleDelete.h>

#include <ZRQtStack/ZRCoreStackBundle.h>
#include <ZRQtStack/ZRCoreStackCtrlr.h>
#include <ZRQtStack/ZRCoreStackGroup.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

ZRCoreStackCmdBundleDelete::ZRCoreStackCmdBundleDelete(ZRCoreStackCtrlr* ctrlr, ZRCoreStackGroup* group,
                                                       ZRCoreStackBundle* bundle, QUndoCommand* parent)
    : ZRCoreStackCmd(ctrlr, group, bundle, parent) {}

ZRCoreStackCmdBundleDelete::~ZRCoreStackCmdBundleDelete() = default;

void ZRCoreStackCmdBundleDelete::redo() {
  if (!mCtrlr || !mBundle || !mGroup) return;
  if (mBundle->isPermanent() || mBundle->isNonDeletable() || mBundle->parent() != mGroup) {
    // Nothing to undo: the undo stack drops an obsolete command.
    ZR_LOG_EVENT(kZRNotSupportedErr);
    setObsolete(true);
    return;
  }
  // Position and target state must be read before removeBundle, which detaches the bundle and
  // clears the target if it is this bundle.
  mIndex = mGroup->indexOfNode(mBundle);
  mWasTarget = mCtrlr->targetBundle() == mBundle;
  if (mCtrlr->removeBundle(mBundle) != kZRNoErr) return;
  mDone = true;
  mCtrlr->stackChanged(false);
}

void ZRCoreStackCmdBundleDelete::undo() {
  if (!mDone || mCtrlr->insertBundleAtIndex(mGroup, mIndex, mBundle) != kZRNoErr) return;
  mDone = false;
  if (mWasTarget) mCtrlr->setTargetBundle(mBundle);
  mCtrlr->stackChanged(false);
}
