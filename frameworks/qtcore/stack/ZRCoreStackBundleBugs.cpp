// The bug half of ZRCoreStackBundle: the mask's gradient shapes as bug models, the
// selected bug, and the bug edit that records the mask before and after for undo.
#include <ZRQtStack/ZRCoreStackBundle.h>

#include <ZRQtStack/ZRCoreStackMaskBundleBug.h>
#include <ZRQtStack/ZRCoreStackMaskGroup.h>

#include <ZRImaging/ZRPreviewBugModel.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

#include <algorithm>
#include <atomic>

namespace {

std::atomic<int32_t> gMaximumBugs{6};

}  // namespace

void ZRCoreStackBundle::setMaximumBugs(int32_t count) { gMaximumBugs.store(std::max(count, 1)); }

int32_t ZRCoreStackBundle::maximumBugs() { return gMaximumBugs.load(); }

int32_t ZRCoreStackBundle::bugCount() const {
  ZRCoreStackMaskGroup* mask = maskGroup();
  int32_t count = 0;
  for (int32_t i = 0; mask && i < mask->childCount(); ++i)
    if (dynamic_cast<ZRCoreStackMaskBundleBug*>(mask->nodeAtIndex(i))) ++count;
  return count;
}

__ZRPreviewBugModel* ZRCoreStackBundle::bugModelAtIndex(int32_t index) const {
  ZRCoreStackMaskGroup* mask = maskGroup();
  int32_t seen = 0;
  for (int32_t i = 0; mask && index >= 0 && i < mask->childCount(); ++i) {
    auto* bug = dynamic_cast<ZRCoreStackMaskBundleBug*>(mask->nodeAtIndex(i));
    if (bug && seen++ == index) return bug->bugModel();
  }
  return nullptr;
}

ZRCoreStackMaskBundleBug* ZRCoreStackBundle::bugBundleForModel(__ZRPreviewBugModel* model) const {
  ZRCoreStackMaskGroup* mask = maskGroup();
  for (int32_t i = 0; model && mask && i < mask->childCount(); ++i) {
    auto* bug = dynamic_cast<ZRCoreStackMaskBundleBug*>(mask->nodeAtIndex(i));
    if (bug && bug->bugModel() == model) return bug;
  }
  return nullptr;
}

__ZRPreviewBugModel* ZRCoreStackBundle::selectedBug() const {
  return bugBundleForModel(mSelectedBug) ? mSelectedBug : nullptr;
}

void ZRCoreStackBundle::setSelectedBug(__ZRPreviewBugModel* model) {
  if (model == mSelectedBug) return;
  if (model) ZRPreviewBugModelRetain(model);
  if (mSelectedBug) ZRPreviewBugModelRelease(mSelectedBug);
  mSelectedBug = model;
}

int32_t ZRCoreStackBundle::addBugModel(__ZRPreviewBugModel* model) {
  // One model is one bug: a model the mask holds already is refused.
  if (!model || bugBundleForModel(model)) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  if (!supportsMask() || bugCount() >= maximumBugs()) return kZRNotSupportedErr;
  CFDictionaryRef shape = ZRPreviewBugModelCreateDictionaryFromModel(model);
  if (!shape) return kZRAllocationErr;
  // Through the virtual addBug, so a bundle that builds its mask around its first shape
  // does so for a bug added by hand as well.
  int32_t result = addBug(shape);
  CFRelease(shape);
  if (result != kZRNoErr) return result;
  // The new shape is the last bug of the mask.
  ZRCoreStackMaskGroup* mask = maskGroup();
  ZRCoreStackMaskBundleBug* added = nullptr;
  for (int32_t i = mask ? mask->childCount() - 1 : -1; i >= 0 && !added; --i)
    added = dynamic_cast<ZRCoreStackMaskBundleBug*>(mask->nodeAtIndex(i));
  if (!added) return kZRNotFoundErr;
  result = added->setBugModel(model);
  if (result != kZRNoErr) return result;
  setSelectedBug(model);
  return kZRNoErr;
}

int32_t ZRCoreStackBundle::deleteBugModel(__ZRPreviewBugModel* model) {
  ZRCoreStackMaskBundleBug* bug = bugBundleForModel(model);
  if (!bug) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  if (model == mSelectedBug) setSelectedBug(nullptr);
  const int32_t result = maskGroup()->removeNode(bug);
  if (result != kZRNoErr) return result;
  maskGroup()->markDirty(true);
  setDirty(true);
  return kZRNoErr;
}

int32_t ZRCoreStackBundle::startBug() {
  if (!supportsMask()) return kZRNotSupportedErr;
  if (mBugEditOpen) return kZRNoErr;
  ZRCoreStackMaskGroup* before = nullptr;
  if (maskGroup()) {
    const int32_t result = maskGroup()->createCopy(before);
    if (result != kZRNoErr) return result;
  }
  // No mask before the edit is a before-state too: undo takes the mask away again.
  setStrokeBefore(before);
  if (before) before->Release();
  setStrokeAfter(nullptr);
  mBugEditOpen = true;
  return kZRNoErr;
}

int32_t ZRCoreStackBundle::endBug() {
  if (!mBugEditOpen) return kZRBadArgumentErr;
  mBugEditOpen = false;
  ZRCoreStackMaskGroup* after = nullptr;
  if (maskGroup()) {
    const int32_t result = maskGroup()->createCopy(after);
    if (result != kZRNoErr) return result;
  }
  setStrokeAfter(after);
  if (after) after->Release();
  return kZRNoErr;
}
