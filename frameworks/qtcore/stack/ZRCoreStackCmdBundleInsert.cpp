/*
 * Inserts a bundle into a group, makes it the target, and on undo removes it and restores the
 * earlier target. The bundle is given by the caller or made by the first redo from a class id or
 * an info row, and the same instance serves later redos.
 */
#include <ZRQtStack/ZRCoreStackCmdBundleInsert.h>

#include <ZRQtStack/ZRCoreStackBundle.h>
#include <ZRQtStack/ZRCoreStackBundleInfo.h>
#include <ZRQtStack/ZRCoreStackCtrlr.h>
#include <ZRQtStack/ZRCoreStackGroup.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

ZRCoreStackCmdBundleInsert::ZRCoreStackCmdBundleInsert(ZRCoreStackCtrlr* ctrlr, ZRCoreStackGroup* group,
                                                       ZRCoreStackBundle* bundle, QUndoCommand* parent)
    : ZRCoreStackCmd(ctrlr, group, bundle, parent) {}

ZRCoreStackCmdBundleInsert::~ZRCoreStackCmdBundleInsert() {
  if (mInfo) mInfo->Release();
  if (mPreviousTarget) mPreviousTarget->Release();
}

// AddRef comes before Release, so setting the row already held cannot free it.
void ZRCoreStackCmdBundleInsert::setBundleInfo(ZRCoreStackBundleInfo* info) {
  if (info) info->AddRef();
  if (mInfo) mInfo->Release();
  mInfo = info;
}

QString ZRCoreStackCmdBundleInsert::classID() const {
  if (mBundle) return mBundle->classID();
  if (!mClassID.isEmpty()) return mClassID;
  return mInfo ? mInfo->bundleClassID() : QString();
}

int32_t ZRCoreStackCmdBundleInsert::makeBundle() {
  if (!mInfo && !mClassID.isEmpty()) setBundleInfo(ZRCoreStackCtrlr::bundleInfoWithClassID(mGroup->classID(), mClassID));
  int32_t result = kZRNoErr;
  if (!mInfo) {
    result = kZRNotFoundErr;
  } else if (!mClassID.isEmpty() && mInfo->bundleClassID() != mClassID) {
    // A row of another class would give a bundle the caller did not ask for.
    result = kZRBadArgumentErr;
  }
  if (result != kZRNoErr) {
    ZR_LOG_EVENT(result);
    return result;
  }
  return ZRCoreStackCtrlr::createBundleInstance(mInfo, mBundle);  // logs its failures
}

void ZRCoreStackCmdBundleInsert::redo() {
  if (!mCtrlr || !mGroup) return;
  if (!mBundle) {
    if (makeBundle() != kZRNoErr) {
      setObsolete(true);
      return;
    }
  }
  if (!mPushed) {
    mPushed = true;
    // A bundle that is the target already leaves no previous target to record; undo then ends with
    // no target, since removeBundle clears it.
    if (mCtrlr->targetBundle() != mBundle) {
      mPreviousTarget = mCtrlr->targetBundle();
      if (mPreviousTarget) mPreviousTarget->AddRef();
    }
    // The caller has done the insert already, so the first redo only notes where the bundle sits.
    if (applied && mBundle->parent() == mGroup) {
      mIndex = mGroup->indexOfNode(mBundle);
      return;
    }
  }
  if (mCtrlr->insertBundleAtIndex(mGroup, mIndex, mBundle) != kZRNoErr) {
    if (!mPushed) setObsolete(true);
    return;
  }
  // The position really taken replaces the requested one, so a redo after an undo lands in the
  // same place.
  mIndex = mGroup->indexOfNode(mBundle);
  mCtrlr->setTargetBundle(mBundle);
  mCtrlr->stackChanged(false);
}

void ZRCoreStackCmdBundleInsert::undo() {
  if (!mCtrlr || !mBundle || mBundle->parent() != mGroup) return;
  mCtrlr->removeBundle(mBundle);
  // The target goes back to the one before the insert, when that is still in the stack.
  if (mPreviousTarget && mPreviousTarget->model() == mCtrlr->model()) mCtrlr->setTargetBundle(mPreviousTarget);
  mCtrlr->stackChanged(false);
}
