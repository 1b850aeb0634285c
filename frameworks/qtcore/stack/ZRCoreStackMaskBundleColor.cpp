/*
 * Selects part of a photo by colour: it keeps one colour and a range, both held to 0 to 1, and
 * applies them to a mask when rendering. Setters and loading both bring values into that interval,
 * so the render step uses the fields as they are. The colour is archived in the property list form
 * of a three-part filter parameter, which lets loading reuse the parameter's own parsing.
 */
#include <ZRQtStack/ZRCoreStackMaskBundleColor.h>

#include <ZRQtPixels/ZRCoreImage.h>

#include "render/ZRCoreMaskImages.h"

#include <ZRCore/ZRLog.h>

#include <ZRQtStack/ZRCoreFilterParamInfo.h>

#include "ZRCoreStackArchiveKeys.h"
#include "ZRCoreStackCF.h"

#include <ZRCore/ZRErrors.h>

#include <algorithm>
#include <cmath>

namespace {

// Holds a value to 0 to 1, so 1.4 becomes 1; the fallback stands in for a value that is not
// finite.
float unit(float value, float fallback) { return zrstack::clampFinite(value, 0.0f, 1.0f, fallback); }

}  // namespace

const char* const ZRCoreStackMaskBundleColor::kMaskBundleClassID = "mask_bundle_id_color";

ZRCoreStackMaskBundleColor::ZRCoreStackMaskBundleColor() { setClassID(QString::fromLatin1(kMaskBundleClassID)); }
ZRCoreStackMaskBundleColor::~ZRCoreStackMaskBundleColor() = default;

void ZRCoreStackMaskBundleColor::setColor(ZRVec3F color) {
  // The three parts are treated separately, so one bad part falls back to 0.5 and the others keep
  // their values. The same 0.5 appears in reset and loadInfo, and has to be changed in all three
  // places together.
  mColor = {unit(color.x, 0.5f), unit(color.y, 0.5f), unit(color.z, 0.5f)};
  setDirty(true);
}

void ZRCoreStackMaskBundleColor::setRange(float range) {
  mRange = unit(range, 0.25f);
  setDirty(true);
}

int32_t ZRCoreStackMaskBundleColor::reset() {
  mColor = {0.5f, 0.5f, 0.5f};
  mRange = 0.25f;
  return ZRCoreStackMaskBundle::reset();
}

int32_t ZRCoreStackMaskBundleColor::createInfo(IZRCoreStackCreateArchiveDelegate* delegate, CFMutableDictionaryRef& info) {
  const int32_t result = ZRCoreStackMaskBundle::createInfo(delegate, info);
  if (result != kZRNoErr) return result;
  ZRCoreFilterParamValue color;
  // The type must match the one loadInfo sets on its parameter description, or the colour will not
  // read back.
  color.type = ZRCoreFilterParamType::kVec3;
  color.floats = {mColor.x, mColor.y, mColor.z};
  zrstack::setOwned(info, zrstack::kKeyColor(), color.createPropertyList());
  zrstack::setFloat(info, zrstack::kKeyRange(), mRange);
  return kZRNoErr;
}

int32_t ZRCoreStackMaskBundleColor::loadInfo(IZRCoreStackLoadArchiveDelete* delegate, CFDictionaryRef info) {
  int32_t result = ZRCoreStackMaskBundle::loadInfo(delegate, info);
  if (result != kZRNoErr) return result;
  // An archive without a colour entry keeps the current colour. The description below exists just
  // for this call, to give the parser the type, limits and default.
  if (CFTypeRef color = CFDictionaryGetValue(info, zrstack::kKeyColor())) {
    ZRCoreFilterParamInfo param;
    param.type = ZRCoreFilterParamType::kVec3;
    param.minimum = 0;
    param.maximum = 1;
    param.defaultValue.type = param.type;
    param.defaultValue.floats = {0.5f, 0.5f, 0.5f};
    ZRCoreFilterParamValue value;
    result = param.valueFromPropertyList(color, value);
    if (result != kZRNoErr) return result;
    mColor = {value.floats[0], value.floats[1], value.floats[2]};
  }
  // Starting from the current range means a missing entry changes nothing: 0.4 stays 0.4. Only a
  // malformed entry is an error, and a number outside 0 to 1 is pulled into the interval.
  float range = mRange;
  result = zrstack::readFloat(info, zrstack::kKeyRange(), range);
  if (result == kZRMalformedData1Err) return result;
  mRange = unit(range, 0.25f);
  return kZRNoErr;
}

bool ZRCoreStackMaskBundleColor::isEqual(const ZRCoreStackNode& other) const {
  if (!ZRCoreStackMaskBundle::isEqual(other)) return false;
  // The cast relies on the base comparison above having turned away other kinds of node.
  const auto& color = static_cast<const ZRCoreStackMaskBundleColor&>(other);
  return mColor.x == color.mColor.x && mColor.y == color.mColor.y && mColor.z == color.mColor.z &&
         mRange == color.mRange;
}

int32_t ZRCoreStackMaskBundleColor::createBrushImage(const ZRCoreStackCreateImageParams& params, ZRCoreImage* mask,
                                                     ZRCoreImage*& out) {
  out = nullptr;
  if (!mask) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  if (!params.maskSource) {
    // Nothing to select from: the step adds nothing.
    mask->AddRef();
    out = mask;
    return kZRNoErr;
  }
  // The colours are looked up in maskSource, while mask is the image the selection is applied to;
  // the stored colour and range need no scaling for the render size.
  out = zrrender::createColorMaskImage(mask, params.maskSource, mColor, mRange);
  return kZRNoErr;
}
