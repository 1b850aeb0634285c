/*
 * Keeps one reduced copy of the group's result per key in the cached item and pastes it back over
 * later renders. The cached item is made by the first save; until then the other methods treat its
 * absence as nothing stored. Saving, applying and turning must use the same key to meet the same
 * pixels.
 */
#include "ZRCoreStackGroupRetouch.h"

#include "PCBundleSupport.h"

#include <ZRQtStack/ZRCoreStackCachedItem.h>

#include <ZRCore/CImageBlitModes.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>

#include <CoreFoundation/CFDictionary.h>

#include <QUuid>

namespace {

constexpr float kStoredScale = 0.5f;

}  // namespace

int32_t ZRCoreStackGroupRetouch::save(const QString& cacheKey, __ZRImage* image, float scale) {
  if (!image || cacheKey.isEmpty() || !(scale > 0.0f)) return PC_LOGGED(kZRBadArgumentErr);
  __ZRImage* half = nullptr;
  int32_t result = ZRImageCreateScaledImage2(image, 0, kZRBlitModeBilinear, &half, kStoredScale);
  if (result != kZRNoErr || !half) return PC_LOGGED(result != kZRNoErr ? result : kZRAllocationErr);
  if (!cachedItem()) {
    auto* item = new ZRCoreStackCachedItem(QUuid::createUuid().toString(QUuid::WithoutBraces));
    setCachedItem(item);
    // The group holds the item from here on, so the creation reference is given up.
    item->Release();
  }
  // A result rendered at 1.0 is recorded as 0.5, the scale its halved pixels really have.
  result = cachedItem()->saveImage(cacheKey, half, scale * kStoredScale);
  ZRImageRelease(half);
  return result == kZRNoErr ? kZRNoErr : PC_LOGGED(result);
}

bool ZRCoreStackGroupRetouch::apply(const QString& cacheKey, __ZRImage* image, float scale) {
  ZRCoreStackCachedItem* cached = cachedItem();
  if (cacheKey.isEmpty() || !cached) return false;
  if (!image) {
    PC_LOGGED(kZRObjectNotObtainedErr);
    return false;
  }
  __ZRImage* stored = nullptr;
  // Pixels stored at a smaller scale than the render answer 1016: the strokes run.
  const int32_t result = cached->loadImage(cacheKey, scale, stored);
  if (result != kZRNoErr || !stored) {
    if (result != kZRNotFoundErr) PC_LOGGED(result);
    return false;
  }
  // Mapping bounds to bounds stretches the smaller copy over the whole target.
  const int32_t copied =
      ZRImageBlit(stored, ZRImageGetBounds(stored), image, ZRImageGetBounds(image), kZRBlitModeBilinear2);
  ZRImageRelease(stored);
  if (copied != kZRNoErr) {
    PC_LOGGED(copied);
    return false;
  }
  return true;
}

bool ZRCoreStackGroupRetouch::hasGroupCache(const QString& cacheKey) const {
  float scale = 0.0f;
  return cachedItem() && !cacheKey.isEmpty() && cachedItem()->storedScale(cacheKey, scale) == kZRNoErr;
}

int32_t ZRCoreStackGroupRetouch::rotate(const QString& cacheKey, const ZRCoreRotateParams& params) {
  ZRCoreStackCachedItem* cached = cachedItem();
  if (!cached || cacheKey.isEmpty()) return kZRNoErr;
  const int32_t result = cached->rotate(cacheKey, params);
  // Nothing stored under this key means nothing to turn, which counts as success.
  if (result == kZRNotFoundErr) return kZRNoErr;
  return result == kZRNoErr ? kZRNoErr : PC_LOGGED(result);
}

int32_t ZRCoreStackGroupRetouch::createInfo(IZRCoreStackCreateArchiveDelegate* delegate,
                                            CFMutableDictionaryRef& info) {
  const int32_t result = ZRCoreStackGroup::createInfo(delegate, info);
  if (result != kZRNoErr) return result;
  // The base class has already written the entry, so it is taken out afterwards.
  if (cachedItem() && bundleCount() == 0 && info) CFDictionaryRemoveValue(info, CFSTR("cached_item"));
  return kZRNoErr;
}
