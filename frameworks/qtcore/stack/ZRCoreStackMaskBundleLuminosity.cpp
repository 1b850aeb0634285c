/*
 * Mask step that hands the mask so far, the photo and two levels to
 * zrrender::createLuminosityMaskImage. The levels stay within 0 to 1 with low not above high,
 * because setLevels is the way in for callers and for loadInfo alike. createInfo and loadInfo
 * share the two level keys and run the base class part first.
 */
#include <ZRQtStack/ZRCoreStackMaskBundleLuminosity.h>

#include <ZRQtPixels/ZRCoreImage.h>

#include "render/ZRCoreMaskImages.h"

#include <ZRCore/ZRLog.h>

#include "ZRCoreStackArchiveKeys.h"
#include "ZRCoreStackCF.h"

#include <ZRCore/ZRErrors.h>

#include <algorithm>
#include <cmath>

namespace {

float unit(float value, float fallback) { return zrstack::clampFinite(value, 0.0f, 1.0f, fallback); }

}  // namespace

const char* const ZRCoreStackMaskBundleLuminosity::kMaskBundleClassID = "mask_bundle_id_luminosity";

ZRCoreStackMaskBundleLuminosity::ZRCoreStackMaskBundleLuminosity() {
  setClassID(QString::fromLatin1(kMaskBundleClassID));
}
ZRCoreStackMaskBundleLuminosity::~ZRCoreStackMaskBundleLuminosity() = default;

// Each level is bounded before the two are compared, so a reversed pair is put in order: (0.8,
// 0.3) is stored as low 0.3 and high 0.8.
void ZRCoreStackMaskBundleLuminosity::setLevels(float low, float high) {
  mLow = unit(low, 0.0f);
  mHigh = unit(high, 1.0f);
  if (mLow > mHigh) std::swap(mLow, mHigh);
  setDirty(true);
}

int32_t ZRCoreStackMaskBundleLuminosity::reset() {
  mLow = 0.0f;
  mHigh = 1.0f;
  return ZRCoreStackMaskBundle::reset();
}

int32_t ZRCoreStackMaskBundleLuminosity::createInfo(IZRCoreStackCreateArchiveDelegate* delegate,
                                                    CFMutableDictionaryRef& info) {
  const int32_t result = ZRCoreStackMaskBundle::createInfo(delegate, info);
  if (result != kZRNoErr) return result;
  zrstack::setFloat(info, zrstack::kKeyLow(), mLow);
  zrstack::setFloat(info, zrstack::kKeyHigh(), mHigh);
  return kZRNoErr;
}

int32_t ZRCoreStackMaskBundleLuminosity::loadInfo(IZRCoreStackLoadArchiveDelete* delegate, CFDictionaryRef info) {
  int32_t result = ZRCoreStackMaskBundle::loadInfo(delegate, info);
  if (result != kZRNoErr) return result;
  // The locals start from the present levels, so a missing key keeps its old value, and a
  // malformed one returns before either level changes.
  float low = mLow, high = mHigh;
  result = zrstack::readFloat(info, zrstack::kKeyLow(), low);
  if (result == kZRMalformedData1Err) return result;
  result = zrstack::readFloat(info, zrstack::kKeyHigh(), high);
  if (result == kZRMalformedData1Err) return result;
  setLevels(low, high);
  return kZRNoErr;
}

bool ZRCoreStackMaskBundleLuminosity::isEqual(const ZRCoreStackNode& other) const {
  if (!ZRCoreStackMaskBundle::isEqual(other)) return false;
  // The cast needs other to be of this very class, so the base comparison has to pass first.
  const auto& luminosity = static_cast<const ZRCoreStackMaskBundleLuminosity&>(other);
  return mLow == luminosity.mLow && mHigh == luminosity.mHigh;
}

int32_t ZRCoreStackMaskBundleLuminosity::createBrushImage(const ZRCoreStackCreateImageParams& params,
                                                          ZRCoreImage* mask, ZRCoreImage*& out) {
  out = nullptr;
  if (!mask) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  // With no photo to measure, the mask passes through unchanged. The extra reference lets the
  // caller release input and output separately.
  if (!params.maskSource) {
    mask->AddRef();
    out = mask;
    return kZRNoErr;
  }
  out = zrrender::createLuminosityMaskImage(mask, params.maskSource, mLow, mHigh);
  return kZRNoErr;
}
