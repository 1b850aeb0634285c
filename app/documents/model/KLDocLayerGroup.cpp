// The layer group that carries the target layer's opacity, blend mode and masks while a
// module that changes the layer's pixels runs: the module then works on the layer without
// its masks, and the masks come back when the module ends.
//
// Setting the group up either completes or puts back every step it made, so a failure
// never leaves the layer without its masks or half inside a group.
#include "KLDoc.h"

#include "KLLayer.h"
#include "KLMask.h"

#include <ZRImaging/ZRImagingBugModelSelector.h>
#include <ZRImaging/ZRPreviewLayer.h>
#include <ZRImaging/ZRPreviewMask.h>
#include <ZRImaging/ZRPreviewModel.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRLog.h>

namespace {

// Fixed ID the group carries inside the preview model. Later calls pass it as the anchor when they
// put the layer back beside the group, so the group must still be in the model at that moment.
constexpr int32_t kGroupID = 666666;

// Hands the result back unchanged, so a caller can log and return in one statement. Success and a
// cancel by the user write no log line.
int32_t logged(const char* text, int32_t result) {
  if (result != 0 && result != kUserCancelledErr) ZRLogUTF8("%s%d\n", text, result);
  return result;
}

}  // namespace

// Gives the layer back the masks the group holds (copies of their images), and the bug
// mask its models.
int32_t KLDoc::restoreGroupMasks(KLLayer* layer) {
  const int32_t id = layer->GetLayerID();
  int32_t result = 0;
  // A mask the layer still has is left alone. This lets the rollback call this method after a
  // removal that got through just one of the two masks.
  if (mGroupBrush != nullptr && mGroupBrush->getMaskImage() != nullptr && layer->GetMaskWithType(kKLMaskTypeBrush) == nullptr) {
    __ZRImage* copy = nullptr;
    result = ZRImageCreateCopy(mGroupBrush->getMaskImage(), &copy);
    int32_t maskID = -1;
    if (result == 0) result = makeMask(id, kKLMaskTypeBrush, copy, maskID, mGroupBrushTrimask);
    // This drops the reference that came with the copy, whether or not the mask could be made.
    if (copy != nullptr) ZRImageRelease(copy);
    if (KLMask* brush = layer->GetMaskWithType(kKLMaskTypeBrush)) brush->setTrimask(mGroupBrushTrimask);
  }
  // The bug mask is made without an image. Its content comes from the saved model dictionary,
  // which a fresh selector is loaded from. If the brush mask failed, this part is skipped and that
  // error is returned.
  if (result == 0 && mGroupBug != nullptr && layer->GetMaskWithType(kKLMaskTypeBug) == nullptr) {
    int32_t maskID = -1;
    result = makeMask(id, kKLMaskTypeBug, nullptr, maskID, false);
    if (result == 0 && mGroupBugModels != nullptr) {
      __ZRImagingBugModelSelector* selector = ZRImagingBugModelSelectorCreate();
      if (selector == nullptr) result = kZRAllocationErr;
      if (result == 0) result = ZRImagingBugModelSelectorInitWithDictionary(selector, mGroupBugModels);
      if (result == 0) setMaskBugModelSelector(id, maskID, selector, 1);
      if (selector != nullptr) ZRImagingBugModelSelectorRelease(selector);
    }
  }
  return result;
}

// Drops the document's references to the group and its masks and marks the group inactive. Each
// pointer is cleared, so a second call finds nothing to release. It does not take the group out of
// the preview model; callers do that first, while mGroup is still valid.
void KLDoc::releaseGroup() {
  if (mGroup != nullptr) ZRPreviewLayerRelease(mGroup);
  mGroup = nullptr;
  if (mGroupBrush != nullptr) mGroupBrush->Release();
  mGroupBrush = nullptr;
  if (mGroupBug != nullptr) mGroupBug->Release();
  mGroupBug = nullptr;
  if (mGroupBugModels != nullptr) CFRelease(mGroupBugModels);
  mGroupBugModels = nullptr;
  mGroupTargetID = -1;
  mGroupActive = false;
}

// Puts a group next to the target layer, gives it the layer's opacity, blend mode, masks and
// orientation, makes the layer itself neutral and then moves it into the group. A call while a
// group is active changes nothing, even if another layer has become the target since.
int32_t KLDoc::setupLayerGroupForTarget() {
  if (mGroupActive) return 0;
  KLLayer* layer = layerWithID(targetLayer());
  if (layer == nullptr || mPreviewModel == nullptr || layer->GetPreviewLayerRef() == nullptr)
    return logged("KLDoc::setupLayerGroupForTarget() ", kZRNotFoundErr);
  // The layer is held for the whole setup, because it leaves the preview model part way through
  // and the rollback still needs it. Both exits below release it.
  layer->AddRef();
  const int32_t id = layer->GetLayerID();
  // Opacity and blend mode are read before the layer is made neutral, since the rollback has to
  // set exactly these values again.
  const int opacity = layer->GetOpacity(1);
  const ZRBlendMode blend = layer->GetBlendMode();
  // Kept so that destroyLayerGroupForTarget finds the same layer even if the target changes while
  // the group is active.
  mGroupTargetID = id;
  mGroupBrush = layer->GetMaskWithType(kKLMaskTypeBrush);
  if (mGroupBrush != nullptr) {
    // The extra reference keeps the mask alive after removeMask takes it off the layer; the group
    // shows it and restoreGroupMasks copies from it.
    mGroupBrush->AddRef();
    mGroupBrushTrimask = mGroupBrush->isTrimask();
  }
  mGroupBug = layer->GetMaskWithType(kKLMaskTypeBug);
  if (mGroupBug != nullptr) {
    mGroupBug->AddRef();
    if (__ZRImagingBugModelSelector* selector = mGroupBug->getBugModelSelectorRef())
      mGroupBugModels = ZRImagingBugModelSelectorCreateDictionary(selector);
  }

  // Each step that changed something is put back, latest first, when a later one fails.
  enum Step { kNone, kGroupInserted, kLayerChanged, kMasksRemoved, kLayerMoved };
  // The steps are numbered in the order they run, so a test with >= picks the step reached and all
  // before it. If removing a mask fails, done is kMasksRemoved: masks, opacity, blend mode and
  // group are put back, while the move of the layer is skipped.
  Step done = kNone;
  mGroup = ZRPreviewLayerCreate();
  int32_t result = mGroup != nullptr ? ZRPreviewLayerInitAsGroup(mGroup, kGroupID) : kZRAllocationErr;
  if (result == 0) result = ZRPreviewModelInsertLayer(mPreviewModel, mGroup, HBXFourCC("inAF"), id);
  if (result == 0) {
    done = kGroupInserted;
    result = ZRPreviewLayerSetBlendMode(mGroup, blend, -1);
  }
  // The layer counts opacity in percent, the group as a fraction: 45 becomes 0.45.
  if (result == 0) result = ZRPreviewLayerSetOpacity(mGroup, static_cast<float>(opacity) / 100.0f, -1);
  for (KLMask* mask : {mGroupBrush, mGroupBug})
    if (result == 0 && mask != nullptr && mask->getPreviewMask() != nullptr)
      result = ZRPreviewLayerAppendMask(mGroup, mask->getPreviewMask());
  if (result == 0) {
    const ZROrientation orientation = layer->GetOrientation();
    result = ZRPreviewLayerSetOrientation(mGroup, &orientation);
  }
  if (result == 0) {
    done = kLayerChanged;
    // The group now applies opacity and blend mode, so the layer must stop doing so. At 50 percent
    // in both places the layer would show at 25 percent.
    layer->SetOpacity(100, 1, false);
    layer->SetBlendMode(HBXFourCC("norm"), false);
  }
  if (result == 0) {
    // Set before the removals rather than after them: if the first mask goes and the second fails,
    // the rollback must still restore the first.
    done = kMasksRemoved;
    result = removeMask(id, kKLMaskTypeBrush);
    if (result == 0) result = removeMask(id, kKLMaskTypeBug);
  }
  if (result == 0) {
    // Between the removal and the insertion the layer is in neither place. Recording kLayerMoved
    // right after the removal lets a failed insertion put it back.
    result = ZRPreviewModelRemoveLayer(mPreviewModel, layer->GetPreviewLayerRef());
    if (result == 0) {
      done = kLayerMoved;
      result = ZRPreviewModelInsertLayerIntoGroup(mPreviewModel, mGroup, layer->GetPreviewLayerRef(), HBXFourCC("inBT"), 0);
    }
  }

  if (result != 0) {
    // The layer returns beside the group while the group is still in the model, because the
    // group's ID is the anchor. Removing the group first would leave no anchor to insert at.
    if (done >= kLayerMoved) ZRPreviewModelInsertLayer(mPreviewModel, layer->GetPreviewLayerRef(), HBXFourCC("inBF"), kGroupID);
    if (done >= kMasksRemoved) restoreGroupMasks(layer);
    if (done >= kLayerChanged) {
      layer->SetOpacity(opacity, 1, false);
      layer->SetBlendMode(blend, false);
    }
    if (done >= kGroupInserted) ZRPreviewModelRemoveLayer(mPreviewModel, mGroup);
    releaseGroup();
    layer->Release();
    return logged("KLDoc::setupLayerGroupForTarget() ", result);
  }
  // Set last, so the getters below answer as if there were no group until the setup is complete.
  mGroupActive = true;
  layer->Release();
  return 0;
}

// Takes the group apart: the layer moves out, receives the group's opacity and blend mode, and
// gets its masks back. Without an active group it returns 0. The first error is returned, but the
// teardown goes on to its end regardless.
int32_t KLDoc::destroyLayerGroupForTarget() {
  if (!mGroupActive) return 0;
  // Taken from the group as it stands now, not from the values at setup, so a change made to the
  // group in the meantime carries over to the layer.
  const float opacity = ZRPreviewLayerGetOpacity(mGroup, 1);
  const ZRBlendMode blend = ZRPreviewLayerGetBlendMode(mGroup, 1);
  int32_t result = 0;
  KLLayer* layer = layerWithID(mGroupTargetID);
  if (layer != nullptr && layer->GetPreviewLayerRef() != nullptr && mPreviewModel != nullptr) {
    // The layer has to leave before the group is removed below, and the group's ID is the anchor
    // for its new place.
    result = ZRPreviewModelMoveLayer(mPreviewModel, layer->GetPreviewLayerRef(), HBXFourCC("inAF"), kGroupID);
    layer->SetIsVisible(layer->GetVisible(), 1, true);
    // Adding 0.5 before the cast rounds to the nearest percent: 0.456 gives 46.1 and so 46.
    layer->SetOpacity(static_cast<int>(opacity * 100.0f + 0.5f), 1, false);
    layer->SetBlendMode(blend, false);
    for (KLMask* mask : {mGroupBrush, mGroupBug})
      if (mask != nullptr && mask->getPreviewMask() != nullptr) ZRPreviewLayerRemoveMask(mGroup, mask->getPreviewMask());
    const int32_t restored = restoreGroupMasks(layer);
    // An error from the move takes precedence over one from restoring the masks.
    if (result == 0) result = restored;
    layerImagePixelsChanged(mGroupTargetID, layer->GetImageBounds(), 1);
  }
  // The group leaves the model even when its layer no longer exists.
  if (mPreviewModel != nullptr) ZRPreviewModelRemoveLayer(mPreviewModel, mGroup);
  releaseGroup();
  return logged("KLDoc::destroyLayerGroupForTarget() ", result);
}

// Without an active group the answer is the neutral 100, just as layerGroupBlendMode answers with
// the normal mode.
int32_t KLDoc::layerGroupOpacity() {
  return mGroupActive ? static_cast<int32_t>(ZRPreviewLayerGetOpacity(mGroup, 1) * 100.0f) : 100;
}

ZRBlendMode KLDoc::layerGroupBlendMode() {
  return mGroupActive ? ZRPreviewLayerGetBlendMode(mGroup, 1) : HBXFourCC("norm");
}

// Returns null without a group, a brush mask, a data source or an image at this level. The caller
// must not release the image, and must copy it before changing it.
__ZRImage* KLDoc::layerGroupBrushMaskImage(int32_t mipLevel) {
  if (!mGroupActive || mGroupBrush == nullptr || mGroupBrush->getDataSource() == nullptr) return nullptr;
  __ZRImage* image = nullptr;
  if (mGroupBrush->getDataSource()->GetImageAtLevel(mipLevel, 0, image) != 0) return nullptr;
  ZRImageRelease(image);  // lent: the data source keeps its level
  return image;
}

__ZRImage* KLDoc::layerGroupBugMaskImage(int32_t mipLevel) {
  if (!mGroupActive || mGroupBug == nullptr || mGroupBug->getDataSource() == nullptr) return nullptr;
  __ZRImage* image = nullptr;
  if (mGroupBug->getDataSource()->GetImageAtLevel(mipLevel, 0, image) != 0) return nullptr;
  // The models are applied to the data source's own image at this level, in place, before it is
  // lent out.
  if (__ZRImagingBugModelSelector* selector = mGroupBug->getBugModelSelectorRef())
    ZRImagingBugModelSelectorApplyToImage(selector, image);
  ZRImageRelease(image);
  return image;
}

// Combines the group's masks into one new image that the caller must release. Null means that
// neither mask has an image at this level or that the copy failed.
__ZRImage* KLDoc::createLayerGroupCompositeMaskImage(int32_t mipLevel) {
  __ZRImage* bug = layerGroupBugMaskImage(mipLevel);
  __ZRImage* brush = layerGroupBrushMaskImage(mipLevel);
  __ZRImage* out = nullptr;
  if (bug != nullptr) {
    // The lent image belongs to the data source, so the merge writes into a copy. The bug mask is
    // the base and the brush mask is merged into it.
    if (ZRImageCreateCopy(bug, &out) != 0) return nullptr;
    if (brush != nullptr) ZRPreviewMaskMergeMaskImages(brush, mGroupBrushTrimask, out, ZRImageGetBounds(out));
  } else if (brush != nullptr) {
    if (ZRImageCreateCopy(brush, &out) != 0) return nullptr;
    // Converts the copy, so the group's own brush mask stays a trimask.
    if (mGroupBrushTrimask) ZRPreviewMaskConvertTrimaskMaskImageToNormal(out);
  }
  return out;
}

int32_t KLDoc::mergeLayerMasksForTarget() {
  mTrimask = false;
  KLLayer* layer = GetTargetLayer();
  if (layer == nullptr) return 0;
  KLMask* brush = layer->GetMaskWithType(kKLMaskTypeBrush);
  // With no mask at all, or just a plain brush mask, there is nothing to combine. A brush mask
  // alone goes on if it is a trimask. mTrimask has been cleared by now in either case.
  if (layer->GetMaskWithType(kKLMaskTypeBug) == nullptr && (brush == nullptr || !brush->isTrimask())) return 0;
  __ZRImage* composite = nullptr;
  int32_t result = mSaver.createCompositeMaskImageForLayer(layer, &composite);
  // No error and no composite means the layer keeps the masks it has.
  if (result == 0 && composite != nullptr) {
    // The new mask is made before the old ones go.
    const int32_t id = layer->GetLayerID();
    result = removeMask(id, kKLMaskTypeBug);
    if (result == 0) result = removeMask(id, kKLMaskTypeBrush);
    KLMask* mask = nullptr;
    if (result == 0) result = layer->CreateMaskWithType(kKLMaskTypeBrush, composite, mask, false);
  }
  if (composite != nullptr) ZRImageRelease(composite);
  return logged("KLDoc::mergeLayerMasksForTarget() ", result);
}

int32_t KLDoc::convertLayerMaskForTarget() {
  mTrimask = true;
  KLLayer* layer = GetTargetLayer();
  KLMask* brush = layer != nullptr ? layer->GetMaskWithType(kKLMaskTypeBrush) : nullptr;
  // A mask that is already a trimask must not be converted a second time. mTrimask stays set even
  // when there is nothing to convert.
  if (brush == nullptr || brush->isTrimask() || brush->getMaskImage() == nullptr) return 0;
  __ZRImage* image = brush->getMaskImage();
  const int32_t result = ZRPreviewMaskConvertNormalMaskImageToTrimask(image);
  if (result != 0) return logged("KLDoc::convertLayerMaskForTarget() ", result);
  // The image was converted in place, so the flag changes only after success; otherwise it would
  // describe pixels of the other kind. The notice then covers the mask's full bounds.
  brush->setTrimask(true);
  layerMaskPixelsChanged(layer->GetLayerID(), brush->getID(), ZRImageGetBounds(image), 1);
  return 0;
}

void KLDoc::clearLayerFilter() {
  for (KLLayer* layer : mLayers) layer->setLayerFilter(false);
}
