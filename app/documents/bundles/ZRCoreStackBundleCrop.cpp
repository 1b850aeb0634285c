/*
 * Keeps the straightening angle and the crop rectangle in two filters, beside one piece of derived
 * state, the cached extent of the cropped photo. Edits, loads, resets and attachment changes end
 * in resetInverseTransform, which has the controller drop its point mapping and empties the cache.
 * The next call of extentRectAt100 fills it again by running a plain image through the same
 * filters that createTransformedImage applies to the photo. A new path that alters the angle, the
 * rectangle or the enabled state has to end in the same reset, after the values are written.
 */
#include "ZRCoreStackBundleCrop.h"

#include "PCBundleSupport.h"

#include <ZRQtStack/ZRCoreFilterGeometry.h>
#include <ZRQtStack/ZRCoreFilterMgr.h>
#include <ZRQtStack/ZRCoreFilterSpotColor.h>
#include <ZRQtPixels/ZRCoreImage.h>
#include <ZRQtStack/ZRCoreStackCtrlr.h>
#include <ZRQtStack/ZRCoreStackImageParams.h>
#include <ZRQtStack/ZRCoreStackItem.h>
#include <ZRQtStack/ZRFilterParameterKeys.h>

#include <ZRCore/ZRErrors.h>

namespace {
const CFStringRef kAngle = CFSTR(ZRPARAM_RotationAngle);
const CFStringRef kCropRect = CFSTR(ZRPARAM_CropRect);

// The comparisons are negated so that a NaN side counts as empty too: NaN > 0 is false, which
// makes the result true.
bool isEmpty(ZRRectF rect) { return !(rect.width > 0) || !(rect.height > 0); }
}  // namespace

ZRCoreFilter* ZRCoreStackBundleCrop::rotationFilter() const {
  return filterAtIndex<ZRCoreFilterRotationTransform>(0);
}

ZRCoreFilter* ZRCoreStackBundleCrop::cropFilter() const { return filterAtIndex<ZRCoreFilterCrop>(1); }

// Without a controller this returns before resetExtent, so a caller that needs the cache emptied
// in that case calls resetExtent itself, as setCropInfo does.
void ZRCoreStackBundleCrop::resetInverseTransform() {
  ZRCoreStackCtrlr* ctrlr = stackCtrlr();
  if (!ctrlr) return;
  ctrlr->resetInverseTransform();
  resetExtent();
}

void ZRCoreStackBundleCrop::childChanged(ZRCoreStackNode* node, CFStringRef key) {
  ZRCoreStackBundle::childChanged(node, key);
  invalidate(2, 2);
  resetInverseTransform();
}

void ZRCoreStackBundleCrop::didAddToParent() {
  ZRCoreStackBundle::didAddToParent();
  resetInverseTransform();
}

void ZRCoreStackBundleCrop::willRemoveFromParent() {
  ZRCoreStackBundle::willRemoveFromParent();
  resetInverseTransform();
}

int32_t ZRCoreStackBundleCrop::loadInfo(IZRCoreStackLoadArchiveDelete* delegate, CFDictionaryRef info) {
  const int32_t result = ZRCoreStackBundle::loadInfo(delegate, info);
  if (result != kZRNoErr) return PC_LOGGED(result);
  resetInverseTransform();
  return kZRNoErr;
}

int32_t ZRCoreStackBundleCrop::reset() {
  const int32_t result = ZRCoreStackBundle::reset();
  resetInverseTransform();
  return result;
}

void ZRCoreStackBundleCrop::setEnabled(bool enabled) {
  // An unchanged switch keeps the mapping and the cached extent, which would otherwise be computed
  // again for nothing.
  if (enabled == isEnabled()) return;
  ZRCoreStackBundle::setEnabled(enabled);
  resetInverseTransform();
}

ZRCoreStackCropInfo ZRCoreStackBundleCrop::cropInfo() const {
  ZRCoreStackCropInfo info;
  info.enabled = isEnabled();
  if (ZRCoreFilter* rotation = rotationFilter()) info.angle = rotation->paramFloat(kAngle);
  if (ZRCoreFilter* crop = cropFilter()) info.rect = crop->paramZRRectF(kCropRect);
  return info;
}

void ZRCoreStackBundleCrop::setCropInfo(const ZRCoreStackCropInfo& info) {
  setEnabled(info.enabled);
  if (ZRCoreFilter* rotation = rotationFilter()) rotation->setParamFloat(kAngle, info.angle);
  if (ZRCoreFilter* crop = cropFilter()) crop->setParamZRRectF(kCropRect, info.rect);
  invalidate(2, 2);
  // Written on the filters, the change reaches no childChanged: the extent and the point
  // mapping of the old crop must go here, or they would outlive it.
  resetInverseTransform();
  resetExtent();
}

int32_t ZRCoreStackBundleCrop::reloadInfo(CFDictionaryRef info) {
  // Taken before the base overwrites the filter parameters: the controller is given the old and
  // the new crop side by side.
  const ZRCoreStackCropInfo before = cropInfo();
  const int32_t result = ZRCoreStackBundle::reloadInfo(info);
  if (result != kZRNoErr) return PC_LOGGED(result);
  resetInverseTransform();
  if (ZRCoreStackCtrlr* ctrlr = stackCtrlr()) {
    const ZRCoreStackCropInfo after = cropInfo();
    ZRCoreCropParams params;
    params.rectBefore = before.rect;
    params.rectAfter = after.rect;
    params.angleBefore = before.angle;
    params.angleAfter = after.angle;
    ctrlr->cropBundles(params);
  }
  return kZRNoErr;
}

int32_t ZRCoreStackBundleCrop::rotate(const ZRCoreRotateParams& params) {
  // Read before the base turns the bundle, so the rectangle mapped below is the one from before
  // the turn; angle and enabled state are written back as they were.
  ZRCoreStackCropInfo info = cropInfo();
  const int32_t result = ZRCoreStackBundle::rotate(params);
  if (result != kZRNoErr) return PC_LOGGED(result);
  // An empty rectangle means "no crop": it stays empty whatever the turn.
  if (!isEmpty(info.rect)) info.rect = ZRCoreFilterCrop::mapRectThroughMatrix(info.rect, params.matrix);
  setCropInfo(info);
  resetExtent();
  return kZRNoErr;
}

ZRRectF ZRCoreStackBundleCrop::extentRectAt100() {
  // The empty rectangle doubles as the mark for "not computed". A failure below returns without
  // touching mExtent, so the next call tries again.
  if (!isEmpty(mExtent)) return mExtent;
  ZRCoreStackCtrlr* ctrlr = stackCtrlr();
  if (!ctrlr) return ZRRectF{0, 0, 0, 0};
  const ZRRectF original = ctrlr->origImageRectAt100();
  // A solid spot colour over the photo's rectangle through the crop's own filters: the
  // result's extent is where the photo ends up.
  ZRCoreFilter* made = nullptr;
  int32_t result = ZRCoreFilterMgr::sharedInstance()->createFilter(QStringLiteral("ZRCoreFilterSpotColor"), made);
  ZRCoreImage* spot = nullptr;
  if (result == kZRNoErr) {
    auto* spotFilter = dynamic_cast<ZRCoreFilterSpotColor*>(made);
    if (spotFilter) {
      spotFilter->setExtent(original);
      result = spotFilter->createOutputImage(spot);
    } else {
      result = kZRNotSupportedErr;
    }
    // Reached on both branches, since the filter was created even when it turned out to be of
    // another class.
    made->Release();
  }
  if (result != kZRNoErr) {
    PC_LOGGED(result);
    return ZRRectF{0, 0, 0, 0};
  }
  ZRCoreImage* filtered = nullptr;
  result = createFiltersImage(ZRCoreStackCreateImageParams(), spot, filtered);
  // createFiltersImage is done with its input here, so this reference goes whether or not the run
  // succeeded.
  spot->Release();
  if (result != kZRNoErr) {
    PC_LOGGED(result);
    return ZRRectF{0, 0, 0, 0};
  }
  const ZRRect extent = filtered->extent();
  filtered->Release();
  mExtent = ZRRectF{static_cast<float>(extent.x), static_cast<float>(extent.y), static_cast<float>(extent.width),
                    static_cast<float>(extent.height)};
  return mExtent;
}

int32_t ZRCoreStackBundleCrop::createTransformedImage(const ZRCoreStackCreateImageParams& params, ZRCoreImage* image,
                                                      ZRCoreImage*& out) {
  return createFiltersImage(params, image, out);
}
