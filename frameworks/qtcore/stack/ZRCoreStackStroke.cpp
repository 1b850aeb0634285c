/*
 * Stores a brush stroke as a set of parameters and a list of points, and converts it to and from a
 * dictionary. Points pass through clamped whether they come from addElement or from loadInfo, so
 * the same limits hold for both. createInfo and loadInfo depend on the same keys and on the same
 * order of numbers inside each array, and have to be changed together.
 */
#include <ZRQtStack/ZRCoreStackStroke.h>

#include "ZRCoreStackCF.h"

#include <ZRCore/ZRErrors.h>

#include <algorithm>
#include <cmath>

namespace {

CFStringRef keyPaintMode() { return CFSTR("paint_mode"); }
CFStringRef keyOpacity() { return CFSTR("opacity"); }
CFStringRef keySmartBrush() { return CFSTR("smart_brush"); }
CFStringRef keySmartThreshold() { return CFSTR("smart_threshold"); }
CFStringRef keySmartTransition() { return CFSTR("smart_transition"); }
CFStringRef keyImageRect() { return CFSTR("image_rect"); }
CFStringRef keyPoints() { return CFSTR("points"); }

// The inner radius is bounded first because it is the lower limit for the outer one. With
// kMaxRadius above both, inner 0.5 and outer 0.2 become 0.5 and 0.5, so the outer edge never lies
// inside the inner one.
StrokeElement clamped(StrokeElement element) {
  using S = ZRCoreStackStroke;
  element.position.x = zrstack::clampFinite(element.position.x, -S::kMaxCoordinate, S::kMaxCoordinate, 0.0f);
  element.position.y = zrstack::clampFinite(element.position.y, -S::kMaxCoordinate, S::kMaxCoordinate, 0.0f);
  element.innerRadius = zrstack::clampFinite(element.innerRadius, 0.0f, S::kMaxRadius, 0.0f);
  element.outerRadius = zrstack::clampFinite(element.outerRadius, element.innerRadius, S::kMaxRadius, element.innerRadius);
  element.opacity = zrstack::clampFinite(element.opacity, 0.0f, 1.0f, 1.0f);
  return element;
}

CFArrayRef createFloats(std::initializer_list<float> values) {
  CFMutableArrayRef array = zrstack::createArray();
  for (float f : values) {
    CFNumberRef number = CFNumberCreate(nullptr, kCFNumberFloat32Type, &f);
    CFArrayAppendValue(array, number);
    // The array keeps its own reference, so the one from CFNumberCreate is dropped here.
    CFRelease(number);
  }
  return array;
}

// Reads an array of exactly `count` numbers; false for anything else or a non-number.
bool readFloats(CFTypeRef value, int32_t count, float* out) {
  // The count must match exactly, so adding a number to a point or rectangle would make loadInfo
  // refuse arrays of the old length.
  if (!zrstack::isArray(value) || CFArrayGetCount(static_cast<CFArrayRef>(value)) != count) return false;
  for (int32_t i = 0; i < count; ++i) {
    double number = 0;
    if (!zrstack::numberValue(CFArrayGetValueAtIndex(static_cast<CFArrayRef>(value), i), number) ||
        std::isnan(number)) {
      // On false, out may be partly filled; callers must not use it. Infinity is not caught by the
      // NaN test and is left to the clamping that follows.
      return false;
    }
    out[i] = zrstack::toFloat(number);
  }
  return true;
}

}  // namespace

// Returns false and leaves the stroke unchanged once it holds kMaxElements points.
bool ZRCoreStackStroke::addElement(const StrokeElement& element) {
  if (mElements.size() >= kMaxElements) return false;
  mElements.append(clamped(element));
  return true;
}

// The caller owns the returned dictionary and has to release it.
CFDictionaryRef ZRCoreStackStroke::createInfo() const {
  CFMutableDictionaryRef info = zrstack::createDictionary();
  zrstack::setInt(info, keyPaintMode(), mParams.paintMode);
  zrstack::setFloat(info, keyOpacity(), mParams.opacity);
  zrstack::setBool(info, keySmartBrush(), mParams.smartBrush);
  zrstack::setFloat(info, keySmartThreshold(), mParams.smartThreshold);
  zrstack::setFloat(info, keySmartTransition(), mParams.smartTransition);
  const ZRRectF& r = mParams.imageRect;
  zrstack::setOwned(info, keyImageRect(), createFloats({r.x, r.y, r.width, r.height}));
  CFMutableArrayRef points = zrstack::createArray();
  for (const StrokeElement& e : mElements) {
    // The order is x, y, inner radius, outer radius, opacity, which loadInfo reads back as p[0] to
    // p[4].
    CFArrayRef point = createFloats({e.position.x, e.position.y, e.innerRadius, e.outerRadius, e.opacity});
    CFArrayAppendValue(points, point);
    CFRelease(point);
  }
  zrstack::setOwned(info, keyPoints(), points);
  return info;
}

int32_t ZRCoreStackStroke::loadInfo(CFDictionaryRef info) {
  if (!info) return kZRBadArgumentErr;
  // Starts from default parameters, not from those the stroke has now, so a missing key resets its
  // value. All reading goes into locals, and an early return leaves the stroke as it was.
  ZRCoreFilterBrushMaskParams params;
  int32_t mode = params.paintMode;
  int32_t result = zrstack::readInt(info, keyPaintMode(), mode);
  if (result == kZRMalformedData1Err) return result;
  // Any number other than kZRCorePaintModeOut counts as painting in, so an unknown mode does not
  // fail the load.
  params.paintMode = mode == kZRCorePaintModeOut ? kZRCorePaintModeOut : kZRCorePaintModeIn;
  result = zrstack::readFloat(info, keyOpacity(), params.opacity);
  if (result == kZRMalformedData1Err) return result;
  params.opacity = zrstack::clampFinite(params.opacity, 0.0f, 1.0f, 1.0f);
  result = zrstack::readBool(info, keySmartBrush(), params.smartBrush);
  if (result == kZRMalformedData1Err) return result;
  result = zrstack::readFloat(info, keySmartThreshold(), params.smartThreshold);
  if (result == kZRMalformedData1Err) return result;
  params.smartThreshold = zrstack::clampFinite(params.smartThreshold, 0.0f, 255.0f, 0.0f);
  result = zrstack::readFloat(info, keySmartTransition(), params.smartTransition);
  if (result == kZRMalformedData1Err) return result;
  params.smartTransition = zrstack::clampFinite(params.smartTransition, 0.0f, 255.0f, 0.0f);
  if (CFTypeRef rect = CFDictionaryGetValue(info, keyImageRect())) {
    float r[4];
    if (!readFloats(rect, 4, r)) return kZRMalformedData1Err;
    for (float& f : r) f = zrstack::clampFinite(f, -kMaxCoordinate, kMaxCoordinate, 0.0f);
    // The position may be negative but the size may not: within the coordinate limit, {-5, 2, -3,
    // 4} becomes x -5, y 2, width 0, height 4.
    params.imageRect = {r[0], r[1], std::max(r[2], 0.0f), std::max(r[3], 0.0f)};
  }
  CFArrayRef points = nullptr;
  result = zrstack::readArray(info, keyPoints(), points);
  if (result == kZRMalformedData1Err) return result;
  QVector<StrokeElement> elements;
  // Without a points array the load still succeeds and the stroke ends up with no points. One bad
  // point among those read fails the whole load.
  if (points) {
    // Points beyond the limit are left unread: the stroke keeps its first kMaxElements.
    const CFIndex count = std::min<CFIndex>(CFArrayGetCount(points), kMaxElements);
    elements.reserve(static_cast<int>(count));
    for (CFIndex i = 0; i < count; ++i) {
      float p[5];
      if (!readFloats(CFArrayGetValueAtIndex(points, i), 5, p)) return kZRMalformedData1Err;
      StrokeElement element;
      element.position = {p[0], p[1]};
      element.innerRadius = p[2];
      element.outerRadius = p[3];
      element.opacity = p[4];
      elements.append(clamped(element));
    }
  }
  // Reached only when everything has been read, so parameters and points change together.
  mParams = params;
  mElements = elements;
  return kZRNoErr;
}

// Floats are compared exactly, without a tolerance, and the order of the points matters. The sizes
// are compared before the loop, which uses one index for both lists.
bool ZRCoreStackStroke::operator==(const ZRCoreStackStroke& other) const {
  const ZRCoreFilterBrushMaskParams& a = mParams;
  const ZRCoreFilterBrushMaskParams& b = other.mParams;
  if (a.paintMode != b.paintMode || a.opacity != b.opacity || a.smartBrush != b.smartBrush ||
      a.smartThreshold != b.smartThreshold || a.smartTransition != b.smartTransition ||
      a.imageRect.x != b.imageRect.x || a.imageRect.y != b.imageRect.y || a.imageRect.width != b.imageRect.width ||
      a.imageRect.height != b.imageRect.height || mElements.size() != other.mElements.size()) {
    return false;
  }
  for (int32_t i = 0; i < mElements.size(); ++i) {
    const StrokeElement& x = mElements.at(i);
    const StrokeElement& y = other.mElements.at(i);
    if (x.position.x != y.position.x || x.position.y != y.position.y || x.innerRadius != y.innerRadius ||
        x.outerRadius != y.outerRadius || x.opacity != y.opacity) {
      return false;
    }
  }
  return true;
}
