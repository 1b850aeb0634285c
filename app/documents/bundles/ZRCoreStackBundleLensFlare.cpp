/*
 * Translates between what the flare pane shows and the parameters stored in the bundle's stack
 * items. Ray counts go through a unit that is read lazily from the filter's parameter table and
 * then kept, so the ray methods call initRayInfo first. Loading and resetting run the base class
 * first and then put the cross-process amount to zero. Turning the photo also turns the two stored
 * flare positions.
 */
#include "ZRCoreStackBundleLensFlare.h"

#include "PCBundleSupport.h"

#include <ZRQtStack/ZRCoreStackGeometry.h>
#include <ZRQtStack/ZRCoreStackItem.h>
#include <ZRQtStack/ZRFilterParameterKeys.h>

#include <ZRCore/ZRErrors.h>

namespace {
const CFStringRef kAmount = CFSTR(ZRPARAM_LensFlareAmount1);
const CFStringRef kSun = CFSTR(ZRPARAM_LensFlareSunPosition);
const CFStringRef kCamera = CFSTR(ZRPARAM_LensFlareCameraPosition);
const CFStringRef kCrossProcessAmount = CFSTR(ZRPARAM_CrossProcessAmount);
}  // namespace

// The class name is checked as well as the item, so a different filter in slot 1 gives null and is
// not taken for the curves filter.
ZRCoreFilter* ZRCoreStackBundleLensFlare::curvesFilter() const {
  ZRCoreStackItem* item = crossProcessStackItem();
  return item && item->filter()->className() == QLatin1String("ZRCoreFilterCrossProcess") ? item->filter() : nullptr;
}

void ZRCoreStackBundleLensFlare::initCrossProcessAmount() {
  if (ZRCoreStackItem* item = crossProcessStackItem()) item->setParamFloat(kCrossProcessAmount, 0.0f);
}

void ZRCoreStackBundleLensFlare::initRayInfo() {
  // Zero means the unit has not been read yet. If the item or its table entry is absent it stays
  // zero, and the next call tries again.
  if (mRayUnit != 0.0f) return;
  ZRCoreStackItem* item = lensFlareStackItem();
  const ZRCoreFilterParamInfo* info = item ? item->filter()->paramInfo(kAmount) : nullptr;
  // A table range of 0 to 50, for example, gives 0.5 per ray, so setRayCount(20) stores 10 and
  // getRayCount turns 10 back into 20.
  if (info) mRayUnit = static_cast<float>((info->maximum - info->minimum) / 100.0);
}

int32_t ZRCoreStackBundleLensFlare::getRayCount() {
  initRayInfo();
  ZRCoreStackItem* item = lensFlareStackItem();
  return item ? pcbundle::roundedSteps(item->paramFloat(kAmount), mRayUnit) : 0;
}

void ZRCoreStackBundleLensFlare::setRayCount(int32_t rays) {
  initRayInfo();
  if (ZRCoreStackItem* item = lensFlareStackItem()) item->setParamFloat(kAmount, static_cast<float>(rays) * mRayUnit);
}

void ZRCoreStackBundleLensFlare::resetRayCount() {
  initRayInfo();
  if (ZRCoreStackItem* item = lensFlareStackItem()) item->resetKey(kAmount);
}

int32_t ZRCoreStackBundleLensFlare::getLensFlareStype() const {
  ZRCoreStackItem* item = lensFlareStackItem();
  return item ? item->paramInt(CFSTR(ZRPARAM_LensFlareStyle)) : 0;
}

void ZRCoreStackBundleLensFlare::setLightSrcCenterPoint(float x, float y) {
  if (ZRCoreStackItem* item = lensFlareStackItem()) item->setParamZRVec2F(kSun, ZRVec2FMake(x, y));
}

void ZRCoreStackBundleLensFlare::setCameraCenterPoint(float x, float y) {
  if (ZRCoreStackItem* item = lensFlareStackItem()) item->setParamZRVec2F(kCamera, ZRVec2FMake(x, y));
}

int32_t ZRCoreStackBundleLensFlare::reset() {
  const int32_t result = PCCurveLookBundle::reset();
  if (result != kZRNoErr) return result;  // logged
  // Comes after the base reset so that zero is the value left standing; a failed base reset leaves
  // the amount alone.
  initCrossProcessAmount();
  return kZRNoErr;
}

int32_t ZRCoreStackBundleLensFlare::createInfo(IZRCoreStackCreateArchiveDelegate* delegate,
                                               CFMutableDictionaryRef& info) {
  const int32_t result = PCCurveLookBundle::createInfo(delegate, info);
  if (result != kZRNoErr) return result;
  pushCurves();
  return kZRNoErr;
}

int32_t ZRCoreStackBundleLensFlare::initWithBundleInfo(ZRCoreStackBundleInfo* info) {
  const int32_t result = PCCurveLookBundle::initWithBundleInfo(info);
  if (result != kZRNoErr) return result;
  // Needs the items that the base initialisation sets up, hence the order. The ray unit is read
  // here too, ahead of the first pane access.
  initCrossProcessAmount();
  initRayInfo();
  return kZRNoErr;
}

int32_t ZRCoreStackBundleLensFlare::rotate(const ZRCoreRotateParams& params) {
  ZRCoreStackItem* item = lensFlareStackItem();
  // Both positions are read before the base class rotates, so the turn below starts from the
  // values of the old orientation.
  const ZRVec2F sun = item ? item->paramZRVec2F(kSun) : ZRVec2FMake(0, 0);
  const ZRVec2F camera = item ? item->paramZRVec2F(kCamera) : ZRVec2FMake(0, 0);
  const int32_t result = PCCurveLookBundle::rotate(params);
  if (result != kZRNoErr) return PC_LOGGED(result);
  // Quarter and half turns move a normalised position to a known place; exchanging x and
  // y for any other kind would put the flare where the user never set it.
  if (params.kind != kZRCoreRotateKindClockwise && params.kind != kZRCoreRotateKindCounterClockwise &&
      params.kind != kZRCoreRotateKindHalfTurn) {
    return PC_LOGGED(kZRBadArgumentErr);
  }
  if (!item) return kZRNoErr;
  const int32_t kind = params.kind;
  auto turn = [kind](ZRVec2F p) {
    // With p = (0.2, 0.3), a half turn gives (0.8, 0.7), clockwise gives (0.7, 0.2) and
    // counter-clockwise gives (0.3, 0.8). A clockwise turn followed by a counter-clockwise one
    // restores the point.
    if (kind == kZRCoreRotateKindHalfTurn) return ZRVec2FMake(1.0f - p.x, 1.0f - p.y);
    return kind == kZRCoreRotateKindClockwise ? ZRVec2FMake(1.0f - p.y, p.x) : ZRVec2FMake(p.y, 1.0f - p.x);
  };
  item->filter()->setParamZRVec2F(kSun, turn(sun));
  item->filter()->setParamZRVec2F(kCamera, turn(camera));
  return kZRNoErr;
}
