/*
 * Moves a bundle within its group and back. The redo notes the position the bundle has at that
 * moment as the one to return to; both directions do nothing once the bundle has left the group,
 * and announce a stack change only when the controller accepts the move.
 */
#include <ZRQtStack/ZRCoreStackCmdBundleMove.h>

#include <ZRQtStack/ZRCoreStackBundle.h>
#include <ZRQtStack/ZRCoreStackCtrlr.h>
#include <ZRQtStack/ZRCoreStackGroup.h>

#include <ZRCore/ZRErrors.h>

ZRCoreStackCmdBundleMove::ZRCoreStackCmdBundleMove(ZRCoreStackCtrlr* ctrlr, ZRCoreStackGroup* group,
                                                   ZRCoreStackBundle* bundle, QUndoCommand* parent)
    : ZRCoreStackCmd(ctrlr, group, bundle, parent) {}

ZRCoreStackCmdBundleMove::~ZRCoreStackCmdBundleMove() = default;

void ZRCoreStackCmdBundleMove::redo() {
  if (!mCtrlr || !mBundle || !mGroup || mBundle->parent() != mGroup) return;
  mFromIndex = mGroup->indexOfNode(mBundle);
  if (mCtrlr->moveBundleToIndex(mBundle, mToIndex) == kZRNoErr) mCtrlr->stackChanged(false);
}

void ZRCoreStackCmdBundleMove::undo() {
  if (!mCtrlr || !mBundle || mFromIndex < 0 || mBundle->parent() != mGroup) return;
  if (mCtrlr->moveBundleToIndex(mBundle, mFromIndex) == kZRNoErr) mCtrlr->stackChanged(false);
}
