#include "ZRCoreStackBundleAdjustment.h"

#include "PCBundleSupport.h"

#include <ZRQtStack/ZRCoreStackItem.h>
#include <ZRQtStack/ZRCoreStackMaskBundleBug.h>
#include <ZRQtStack/ZRCoreStackMaskGroup.h>
#include <ZRQtStack/ZRFilterParameterKeys.h>

#include <ZRCore/ZRErrors.h>

void ZRCoreStackBundleAdjustment::initExposure() {
  if (ZRCoreStackItem* item = stackItemAtIndex(0)) item->setParamFloat(CFSTR(ZRPARAM_ToneEnhancerExposure), -1.0f);
}

int32_t ZRCoreStackBundleAdjustment::initWithBundleInfo(ZRCoreStackBundleInfo* info) {
  const int32_t result = ZRCoreStackBundle::initWithBundleInfo(info);
  if (result != kZRNoErr) return PC_LOGGED(result);
  initExposure();
  return kZRNoErr;
}

int32_t ZRCoreStackBundleAdjustment::addBug(CFDictionaryRef shape) {
  ZRCoreStackMaskGroup* mask = maskGroup();
  if (mask && mask->hasGradientMasks()) return ZRCoreStackBundle::addBug(shape);
  // The mask starts empty and inverted around the new shape, so the first gradient is
  // all there is of the mask; also when the adjustment had no mask yet (a gradient over
  // a fresh, empty mask alone would leave the adjustment nowhere).
  if (!mask) {
    const int32_t made = makeMask(mask);
    if (made != kZRNoErr) return PC_LOGGED(made);
  }
  resetMask();
  invertMask();
  const int32_t result = ZRCoreStackBundle::addBug(shape);
  invertMask();
  return PC_LOGGED(result);
}

int32_t ZRCoreStackBundleAdjustment::reloadInfo(CFDictionaryRef info) {
  const int32_t result = ZRCoreStackBundle::reloadInfo(info);
  if (result != kZRNoErr) return PC_LOGGED(result);
  ZRCoreStackMaskGroup* mask = maskGroup();
  ZRCoreStackMaskBundleBug* first = nullptr;
  for (int32_t i = 0; mask && i < mask->childCount() && !first; ++i) {
    first = dynamic_cast<ZRCoreStackMaskBundleBug*>(mask->nodeAtIndex(i));
  }
  if (!first || !first->shape()) return kZRNoErr;
  CFDictionaryRef shape = first->shape();
  CFRetain(shape);
  mask->removeNode(first);
  resetMask();
  const int32_t added = addBug(shape);
  CFRelease(shape);
  return added;
}

bool ZRCoreStackBundleAdjustment::isEqual(const ZRCoreStackNode& other) const {
  return dynamic_cast<const ZRCoreStackBundleAdjustment*>(&other) && ZRCoreStackBundle::isEqual(other);
}
