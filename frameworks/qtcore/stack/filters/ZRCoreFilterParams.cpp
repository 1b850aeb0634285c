/*
 * Gives the filter classes shared helpers around their parameters. The readers turn a plain key
 * text into a CFString for one getter call, while the writing side packs floats into a dictionary
 * and holds values to the limits in the filter table. A last helper turns the filter's reference
 * rectangle, or failing that its input's extent, into the frame for positions.
 */
#include "ZRCoreFilterParams.h"

#include <ZRQtStack/ZRCoreFilterMgr.h>
#include <ZRQtStack/ZRCoreFilterParamInfo.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

#include <CoreFoundation/CFNumber.h>
#include <CoreFoundation/CFString.h>
#include <CoreFoundation/ZRCFRef.h>

#include <algorithm>

namespace zrfilters {

namespace {

// A key text as a CFString for the call (the filter's getters take CFStringRef).
ZRCFRef<CFStringRef> Key(const char* text) {
  // The returned holder owns the string. As a temporary it lives until the end of the calling
  // expression, so the pointer from get() is valid during the getter call but must not be kept.
  return ZRCFRef<CFStringRef>(CFStringCreateWithCString(nullptr, text, kCFStringEncodingUTF8));
}

}  // namespace

float floatParam(const ZRCoreFilter& filter, const char* key) { return filter.paramFloat(Key(key).get()); }
int32_t intParam(const ZRCoreFilter& filter, const char* key) { return filter.paramInt(Key(key).get()); }
bool boolParam(const ZRCoreFilter& filter, const char* key) { return filter.paramBool(Key(key).get()); }
ZRVec3F vec3Param(const ZRCoreFilter& filter, const char* key) { return filter.paramZRVec3F(Key(key).get()); }
ZRVec2F vec2Param(const ZRCoreFilter& filter, const char* key) { return filter.paramZRVec2F(Key(key).get()); }
QString stringParam(const ZRCoreFilter& filter, const char* key) { return filter.paramString(Key(key).get()); }
float floatParamAt(const ZRCoreFilter& filter, const char* key, int32_t index) {
  return filter.paramFloatAtIndex(Key(key).get(), index);
}

int32_t needInput0(const ZRCoreFilter& filter, ZRCoreImage*& out) {
  // The output is cleared on success too; the caller fills it afterwards.
  out = nullptr;
  if (!filter.inputImage(0)) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  return kZRNoErr;
}

CFDictionaryRef createFloatDictionary(const std::vector<std::pair<const char*, float>>& values) {
  CFMutableDictionaryRef dictionary =
      CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
  for (const auto& entry : values) {
    const ZRCFRef<CFStringRef> key = Key(entry.first);
    CFNumberRef number = CFNumberCreate(nullptr, kCFNumberFloat32Type, &entry.second);
    CFDictionarySetValue(dictionary, key.get(), number);
    // The dictionary's standard callbacks retain the number, so the reference from CFNumberCreate
    // has to be dropped here or it would leak.
    CFRelease(number);
  }
  return dictionary;
}

float holdToParam(const char* filterClass, const char* key, float value) {
  const ZRCoreFilterInfo* info = ZRCoreFilterMgr::sharedInstance()->filterInfo(QString::fromLatin1(filterClass));
  const ZRCoreFilterParamInfo* param = info ? info->paramInfo(QString::fromLatin1(key)) : nullptr;
  // With an unknown class or key there are no limits to apply: a finite value passes unchanged and
  // anything else becomes 0.
  if (!param) return std::isfinite(value) ? value : 0.0f;
  // Infinities take the default as well, rather than the nearest limit. For a range of -1 to 1,
  // 1.7 becomes 1 but +infinity becomes the default.
  if (!std::isfinite(value)) return param->defaultValue.floats.value(0, 0.0f);
  return static_cast<float>(std::min(std::max(double(value), param->minimum), param->maximum));
}

Frame renderFrame(const ZRCoreFilter& filter) {
  const ZRRectF r = filter.referenceRect();
  Frame f;
  // A rectangle that is not a sensible photo (not finite, or beyond any photo's size) is
  // not laid out on: positions then fall back to the input's extent.
  const double limit = 1e9;
  // Width and height need no isfinite test: NaN fails the > 0 comparison and infinity fails the
  // limit.
  const bool sane = std::isfinite(r.x) && std::isfinite(r.y) && std::fabs(r.x) < limit && std::fabs(r.y) < limit &&
                    r.width > 0 && r.height > 0 && r.width < limit && r.height < limit;
  if (sane) {
    const double s = filter.scale();
    // The full-size rectangle is brought to render size, so a width of 6000 at scale 0.5 gives
    // 3000.
    f.x = r.x * s, f.y = r.y * s, f.width = r.width * s, f.height = r.height * s;
  } else if (ZRCoreImage* input = filter.inputImage(0)) {
    const ZRRect e = input->extent();
    // Sizes are kept at 1 or more so that an empty extent cannot give a zero frame. Without any
    // input the frame keeps its 1 by 1 default.
    f.x = e.x, f.y = e.y, f.width = std::max(1, e.width), f.height = std::max(1, e.height);
  }
  return f;
}

}  // namespace zrfilters
