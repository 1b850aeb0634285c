#include <ZRQtCore/ZRCoreStackCmdBundleInsert.h>

#include <ZRQtCore/ZRCoreStackBundle.h>
#include <ZRQtCore/ZRCoreStackBundleInfo.h>
#include <ZRQtCore/ZRCoreStackCtrlr.h>
#include <ZRQtCore/ZRCoreStackGroup.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

ZRCoreStackCmdBundleInsert::ZRCoreStackCmdBundleInsert(ZRCoreStackCtrlr* ctrlr, ZRCoreStackGroup* group,
                                                       ZRCoreStackBundle* bundle, QUndoCommand* parent)
    : ZRCoreStackCmd(ctrlr, group, bundle, parent) {}

ZRCoreStackCmdBundleInsert::~ZRCoreStackCmdBundleInsert() {
  if (mInfo) mInfo->Release();
  if (mPreviousTarget) mPreviousTarget->Release();
}

void ZRCoreStackCmdBundleInsert::setBundleInfo(ZRCoreStackBundleInfo* info) {
  if (info) info->AddRef();
  if (mInfo) mInfo->Release();
  mInfo = info;
}

QString ZRCoreStackCmdBundleInsert::classID() const {
  if (mBundle) return mBundle->classID();
  return mInfo ? mInfo->bundleClassID() : QString();
}

void ZRCoreStackCmdBundleInsert::redo() {
  if (!mCtrlr || !mGroup) return;
  if (!mBundle) {
    if (ZRCoreStackCtrlr::createBundleInstance(mInfo, mBundle) != kZRNoErr) {
      setObsolete(true);
      return;
    }
  }
  if (!mPushed) {
    mPushed = true;
    if (mCtrlr->targetBundle() != mBundle) {
      mPreviousTarget = mCtrlr->targetBundle();
      if (mPreviousTarget) mPreviousTarget->AddRef();
    }
    if (applied && mBundle->parent() == mGroup) {
      mIndex = mGroup->indexOfNode(mBundle);
      return;
    }
  }
  if (mCtrlr->insertBundleAtIndex(mGroup, mIndex, mBundle) != kZRNoErr) {
    if (!mPushed) setObsolete(true);
    return;
  }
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
