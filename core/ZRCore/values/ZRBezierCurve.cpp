#include "ZRBezierCurve.h"

#include "ZRErrors.h"
#include "ZRLog.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

CFStringRef KeyVersion() { return CFSTR("curveVersion"); }
CFStringRef KeyId() { return CFSTR("id"); }
CFStringRef KeySelected() { return CFSTR("selectedControlPoint"); }
CFStringRef KeyCount() { return CFSTR("controlPointCount"); }
CFStringRef KeyPoints() { return CFSTR("controlPoints"); }
CFStringRef KeyPointX() { return CFSTR("controlPointX"); }
CFStringRef KeyPointY() { return CFSTR("controlPointY"); }

constexpr int32_t kCurveVersion = 2;
constexpr ZRPointF kEmptySlot = {-1.0f, -1.0f};

// Truncation toward zero that stays defined for values beyond the int range (stored
// curves are outside input): those saturate, NaN gives 0.
int32_t SaturatingTrunc(float value) {
  if (std::isnan(value)) return 0;
  if (value >= 2147483648.0f) return INT32_MAX;
  if (value <= -2147483648.0f) return INT32_MIN;
  return static_cast<int32_t>(value);
}

// Nearest integer, halves upward.
int32_t RoundHalfUp(float value) { return SaturatingTrunc(std::floor(value + 0.5f)); }

// One coordinate of a stored slot: -1 when the key is absent, false when the value is
// there but not a finite number.
bool ReadCoordinate(const ZRDictionary& entry, CFStringRef key, float* out) {
  const void* value = entry.getValue(key);
  if (!value) {
    *out = -1.0f;
    return true;
  }
  if (CFGetTypeID(value) != CFNumberGetTypeID()) return false;
  *out = entry.getFloatValue(key, -1.0f);
  return std::isfinite(*out);
}

CFMutableDictionaryRef CreateSlotEntry(ZRPointF point) {
  CFMutableDictionaryRef entry =
      CFDictionaryCreateMutable(kCFAllocatorDefault, 2, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
  CFNumberRef x = CFNumberCreate(kCFAllocatorDefault, kCFNumberFloatType, &point.x);
  CFNumberRef y = CFNumberCreate(kCFAllocatorDefault, kCFNumberFloatType, &point.y);
  CFDictionarySetValue(entry, KeyPointX(), x);
  CFDictionarySetValue(entry, KeyPointY(), y);
  CFRelease(x);
  CFRelease(y);
  return entry;
}

}  // namespace

ZRBezierCurve::ZRBezierCurve(int32_t id, int32_t sampleCount, int32_t controlPointCount)
    : mId(id),
      mControlPointCount(controlPointCount),
      mSampleCount(sampleCount),
      mSearchStartDistance(2.0f * static_cast<float>(sampleCount)),
      mPixelScale(static_cast<float>(sampleCount) - 0.001f) {
  reset();
}

ZRBezierCurve::ZRBezierCurve(const ZRBezierCurve& other)
    : CBaseCore(),
      ZRPreset(),
      mId(other.mId),
      mSelectedControlPoint(other.mSelectedControlPoint),
      mControlPoints(other.mControlPoints),
      mSamples(other.mSamples),
      mControlPointCount(other.mControlPointCount),
      mSampleCount(other.mSampleCount),
      mSearchStartDistance(other.mSearchStartDistance),
      mPixelScale(other.mPixelScale) {
  std::copy(std::begin(other.mRange), std::end(other.mRange), std::begin(mRange));
}

ZRBezierCurve& ZRBezierCurve::operator=(const ZRBezierCurve& other) {
  if (this == &other) return *this;
  mId = other.mId;
  mSelectedControlPoint = other.mSelectedControlPoint;
  mControlPoints = other.mControlPoints;
  mSamples = other.mSamples;
  mControlPointCount = other.mControlPointCount;
  mSampleCount = other.mSampleCount;
  std::copy(std::begin(other.mRange), std::end(other.mRange), std::begin(mRange));
  mSearchStartDistance = other.mSearchStartDistance;
  mPixelScale = other.mPixelScale;
  return *this;
}

ZRBezierCurve::~ZRBezierCurve() = default;

int32_t ZRBezierCurve::reset() {
  const int32_t last = mSampleCount - 1;
  mSamples.assign(static_cast<size_t>(std::max(mSampleCount, 0)), 0.0f);
  for (int32_t k = 0; k < mSampleCount; ++k) {
    mSamples[k] = static_cast<float>(last - k) / static_cast<float>(last);
  }
  mControlPoints.assign(static_cast<size_t>(std::max(mControlPointCount, 0)), kEmptySlot);
  mSelectedControlPoint = 0;
  if (mControlPointCount > 0) {
    mControlPoints.front() = ZRPointF{0.0f, 1.0f};
    mControlPoints.back() = ZRPointF{1.0f, 0.0f};
  }
  return last;
}

bool ZRBezierCurve::operator==(const ZRBezierCurve& other) const {
  if (mId != other.mId || mSelectedControlPoint != other.mSelectedControlPoint ||
      mControlPointCount != other.mControlPointCount || mSampleCount != other.mSampleCount) {
    return false;
  }
  for (int i = 0; i < 4; ++i) {
    if (mRange[i] != other.mRange[i]) return false;
  }
  if (mSearchStartDistance != other.mSearchStartDistance || mPixelScale != other.mPixelScale) return false;
  if (mControlPoints.size() != other.mControlPoints.size()) return false;
  const size_t compared = std::min(mControlPoints.size(), static_cast<size_t>(std::max(mControlPointCount, 0)));
  for (size_t i = 0; i < compared; ++i) {
    if (mControlPoints[i].x != other.mControlPoints[i].x || mControlPoints[i].y != other.mControlPoints[i].y) {
      return false;
    }
  }
  return mSamples == other.mSamples;  // element-wise ==, so a NaN is never equal
}

// ---- access

ZRPointF ZRBezierCurve::pointAt(int32_t slot) const {
  if (slot < 0 || static_cast<size_t>(slot) >= mControlPoints.size()) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kEmptySlot;
  }
  return mControlPoints[slot];
}

float ZRBezierCurve::curveAt(int32_t sample) const {
  if (sample < 0 || static_cast<size_t>(sample) >= mSamples.size()) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return 0.0f;
  }
  return mSamples[sample];
}

void ZRBezierCurve::clearControlPoint(int32_t slot) {
  if (slot < 0 || static_cast<size_t>(slot) >= mControlPoints.size()) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return;
  }
  mControlPoints[slot] = kEmptySlot;
}

ZRPointF ZRBezierCurve::convertPixelsToPercent(ZRPoint pixels) const {
  const float last = static_cast<float>(mSampleCount - 1);
  return ZRPointF{static_cast<float>(pixels.x) / last, static_cast<float>(pixels.y) / last};
}

int32_t ZRBezierCurve::toPixels(float value) const { return SaturatingTrunc(value * mPixelScale); }

ZRPoint ZRBezierCurve::convertPercentToPixels(ZRPointF percent) const {
  return ZRPoint{toPixels(percent.x), toPixels(percent.y)};
}

void ZRBezierCurve::setControlPoint(int32_t slot, ZRPoint pixels) {
  if (slot < 0 || static_cast<size_t>(slot) >= mControlPoints.size()) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return;
  }
  mControlPoints[slot] = convertPixelsToPercent(pixels);
  mSelectedControlPoint = slot;
}

int32_t ZRBezierCurve::pointIndex(float x) const { return RoundHalfUp(static_cast<float>(mControlPointCount - 1) * x); }

int32_t ZRBezierCurve::curveIndex(float x) const { return RoundHalfUp(static_cast<float>(mSampleCount - 1) * x); }

int32_t ZRBezierCurve::minControlPointX() const { return toPixels(mRange[1]); }

int32_t ZRBezierCurve::maxControlPointX() const { return toPixels(mRange[3]); }

int32_t ZRBezierCurve::getClosestControlPoint(float pixelX) const {
  const float x = pixelX / static_cast<float>(mSampleCount - 1);
  float bestDistance = mSearchStartDistance;
  int32_t bestSlot = 0;
  const size_t slots = std::min(mControlPoints.size(), static_cast<size_t>(std::max(mControlPointCount, 0)));
  for (size_t i = 0; i < slots; ++i) {
    if (mControlPoints[i].x < 0) continue;
    const float distance = std::fabs(x - mControlPoints[i].x);
    if (bestDistance > distance) {
      bestDistance = distance;
      bestSlot = static_cast<int32_t>(i);
    }
  }
  if (bestDistance > 1.0f / (2.0f * static_cast<float>(mControlPointCount))) return pointIndex(x);
  return bestSlot;
}

int32_t ZRBezierCurve::getSamples(std::vector<float>& samples) const {
  samples.insert(samples.end(), mSamples.begin(), mSamples.end());
  return mSampleCount;
}

void ZRBezierCurve::getSamplePoints(std::vector<uint8_t>& points) const {
  points.clear();
  for (float sample : mSamples) points.push_back(static_cast<uint8_t>(toPixels(sample)));
}

int32_t ZRBezierCurve::getActiveControlPoints(std::vector<ZRPoint>& points) const {
  points.clear();
  for (const ZRPointF& slot : mControlPoints) {
    if (isValidControlPoint(slot)) points.push_back(convertPercentToPixels(slot));
  }
  return mControlPointCount;
}

// ---- sampling

void ZRBezierCurve::calculateCurve() {
  if (mControlPointCount < 1) return;
  std::vector<ZRPointF> filled;
  const size_t slots = std::min(mControlPoints.size(), static_cast<size_t>(mControlPointCount));
  for (size_t i = 0; i < slots; ++i) {
    if (isValidControlPoint(mControlPoints[i])) filled.push_back(mControlPoints[i]);
  }
  if (filled.empty()) return;

  // Sample writes stay inside the vector whatever the slots hold (they may come from a file).
  const int32_t sampleLimit = static_cast<int32_t>(std::min(mSamples.size(), static_cast<size_t>(std::max(mSampleCount, 0))));
  const ZRPointF& first = filled.front();
  const ZRPointF& last = filled.back();
  const int32_t firstIndex = std::min(curveIndex(first.x), sampleLimit);
  for (int32_t i = 0; i < firstIndex; ++i) mSamples[i] = first.y;
  for (int32_t i = std::max(curveIndex(last.x), 0); i < sampleLimit; ++i) mSamples[i] = last.y;

  const int32_t m = static_cast<int32_t>(filled.size());
  for (int32_t i = 0; i + 1 < m; ++i) {
    const bool hasPrevious = i > 0;
    const bool hasNext = i + 2 <= m - 1;
    plotCurve(filled[std::max(i - 1, 0)], filled[i], filled[i + 1], filled[std::min(i + 2, m - 1)], hasPrevious, hasNext);
  }

  // The curve passes exactly through its points.
  for (const ZRPointF& point : filled) {
    const int32_t index = curveIndex(point.x);
    if (index >= 0 && index < sampleLimit) mSamples[index] = point.y;
  }
}

void ZRBezierCurve::plotCurve(ZRPointF p0, ZRPointF p1, ZRPointF p2, ZRPointF p3, bool hasPrevious, bool hasNext) {
  const float dx = p2.x - p1.x;
  float c1 = 0.0f;
  float c2 = 0.0f;
  if (!hasPrevious && !hasNext) {
    c1 = p1.y + (p2.y - p1.y) / 3.0f;
    c2 = p1.y + 2.0f * (p2.y - p1.y) / 3.0f;
  } else {
    if (hasPrevious) {
      const float s1 = (p2.y - p0.y) / (p2.x - p0.x);
      c1 = p1.y + s1 * dx / 3.0f;
    }
    if (hasNext) {
      const float s2 = (p3.y - p1.y) / (p3.x - p1.x);
      c2 = p2.y - s2 * dx / 3.0f;
    }
    if (!hasPrevious) c1 = p1.y + (c2 - p1.y) * 0.5f;
    if (!hasNext) c2 = p2.y + (c1 - p2.y) * 0.5f;
  }

  const int32_t n = curveIndex(dx);
  if (n < 0) return;
  const int32_t base = curveIndex(p1.x);
  const int32_t sampleLimit = static_cast<int32_t>(std::min(mSamples.size(), static_cast<size_t>(std::max(mSampleCount, 0))));
  const float lastSample = static_cast<float>(mSampleCount - 1);
  for (int32_t i = 0; i <= n; ++i) {
    const int64_t index = static_cast<int64_t>(base) + i;
    if (index >= sampleLimit) break;  // indices only grow from here
    if (index < 0) continue;
    const float t = static_cast<float>(i) / dx / lastSample;
    const float u = 1.0f - t;
    float value = u * u * u * p1.y + 3.0f * u * u * t * c1 + 3.0f * u * t * t * c2 + t * t * t * p2.y;
    if (value < 0.0f) value = 0.0f;
    if (value > 1.0f) value = 1.0f;
    mSamples[static_cast<size_t>(index)] = value;
  }
}

// ---- preset form

void ZRBezierCurve::initWithPresetData(CFMutableDictionaryRef data) {
  if (!data) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return;
  }
  ZRPreset::initWithPresetData(data);

  const ZRDictionary root{static_cast<CFDictionaryRef>(data)};
  mId = root.getIntValue(KeyId(), 0);
  mSelectedControlPoint = root.getIntValue(KeySelected(), 0);
  if (mSelectedControlPoint < 0 || mSelectedControlPoint >= mControlPointCount) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    mSelectedControlPoint = 0;
  }

  if (root.containsKey(KeyPoints())) {
    CFArrayRef stored = root.getArrayValue(KeyPoints());
    const int32_t storedCount = root.getIntValue(KeyCount(), 0);
    if (!stored || storedCount < 2) {
      // Not a usable list of slots: the curve keeps its points.
      ZR_LOG_EVENT(kZRBadArgumentErr);
    } else {
      // The stored count never resizes this curve: it always keeps its own K slots.
      const CFIndex readable = std::min<CFIndex>({storedCount, mControlPointCount, CFArrayGetCount(stored)});
      mControlPoints.assign(static_cast<size_t>(std::max(mControlPointCount, 0)), kEmptySlot);
      for (CFIndex i = 0; i < readable; ++i) {
        const void* value = CFArrayGetValueAtIndex(stored, i);
        if (!value || CFGetTypeID(value) != CFDictionaryGetTypeID()) continue;
        const ZRDictionary entry{static_cast<CFDictionaryRef>(value)};
        ZRPointF point;
        if (!ReadCoordinate(entry, KeyPointX(), &point.x) || !ReadCoordinate(entry, KeyPointY(), &point.y)) continue;
        mControlPoints[static_cast<size_t>(i)] = point;
      }
    }
  }
  calculateCurve();
}

CFMutableDictionaryRef ZRBezierCurve::presetData() {
  mCommonData.setIntValue(KeyVersion(), kCurveVersion);
  mCommonData.setIntValue(KeyId(), mId);
  mCommonData.setIntValue(KeySelected(), mSelectedControlPoint);
  mCommonData.setIntValue(KeyCount(), mControlPointCount);
  // Plain platform dictionaries, not owning wrappers: a wrapper that made its dictionary
  // empties it at its end, which would strip the stored entries.
  CFMutableArrayRef slots = CFArrayCreateMutable(kCFAllocatorDefault, mControlPointCount, &kCFTypeArrayCallBacks);
  for (const ZRPointF& point : mControlPoints) {
    CFMutableDictionaryRef entry = CreateSlotEntry(point);
    CFArrayAppendValue(slots, entry);
    CFRelease(entry);
  }
  mCommonData.setArrayValue(KeyPoints(), slots);
  CFRelease(slots);
  return ZRPreset::presetData();
}

void ZRBezierCurve::deletePreset() { Release(); }
