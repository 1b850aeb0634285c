/*
 * Carries tone curves from their stored dictionaries to the lookup tables that the engine joins.
 * loadCurve repairs the control points and recalculates the samples; sampleRow, shared by both
 * table builders, flips and resamples them; getCombinedCurves then passes the composite and
 * channel tables on together. A curve that cannot be tabled does not stop the work: its row is
 * still filled, and the error code travels beside it.
 */
#include "KECurves.h"

#include <CoreFoundation/ZRCFRef.h>

#include <ZREffects/ZREffects.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

#include <algorithm>
#include <cmath>
#include <vector>

const CFStringRef KECurves::kChannelKey = CFSTR("channel");
const CFStringRef KECurves::kChannelCurveCompositeKey = CFSTR("curveComposite");
const CFStringRef KECurves::kChannelCurveRedKey = CFSTR("curveRed");
const CFStringRef KECurves::kChannelCurveGreenKey = CFSTR("curveGreen");
const CFStringRef KECurves::kChannelCurveBlueKey = CFSTR("curveBlue");
const CFStringRef KECurves::kChannelCurveUndoRedoKey = CFSTR("curves");

namespace {

// Dividing by 255, not 256, makes the last entry exactly 1; entry 51 is 0.2.
void IdentityRow(float* row) {
  for (int32_t i = 0; i < KECurves::kTableEntries; ++i) {
    row[i] = static_cast<float>(i) / static_cast<float>(KECurves::kTableEntries - 1);
  }
}

// NaN is tested first because the comparisons in std::clamp are false for it and would let it
// through.
float Held(float value) { return std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f); }

}  // namespace

KECurves::~KECurves() = default;

CFStringRef KECurves::curveKey(CurvesChannelType channel) {
  switch (channel) {
    case kCurvesChannelComposite:
      return kChannelCurveCompositeKey;
    case kCurvesChannelRed:
      return kChannelCurveRedKey;
    case kCurvesChannelGreen:
      return kChannelCurveGreenKey;
    case kCurvesChannelBlue:
      return kChannelCurveBlueKey;
    default:
      return nullptr;
  }
}

ZRBezierCurve* KECurves::createDefaultCurve(int32_t id) {
  auto* curve = new ZRBezierCurve(id, kCurveSamples, kCurveControlPoints);
  // Pixel y runs downwards, so 209 is output 0 and the line climbs from there to full output at
  // the right.
  curve->setControlPoint(0, ZRPoint{0, kCurveSamples - 1});
  curve->setControlPoint(kCurveControlPoints - 1, ZRPoint{kCurveSamples - 1, 0});
  // The samples its points give, as a curve read back from its stored form computes them,
  // so a record and its own stored form compare equal.
  curve->calculateCurve();
  return curve;
}

void KECurves::loadCurve(ZRBezierCurve& curve, CFDictionaryRef stored) {
  if (!stored) return;
  // The curve's reader wants a mutable dictionary, so it gets a copy and the caller's stays as it
  // is.
  ZRCFRef<CFMutableDictionaryRef> copy(CFDictionaryCreateMutableCopy(nullptr, 0, stored));
  if (!copy) {
    ZR_LOG_EVENT(kZRAllocationErr);
    return;
  }
  const int32_t id = curve.id();
  curve.initWithPresetData(copy.get());
  curve.setId(id);

  // The curve's own reader keeps at most its slots and refuses non-numbers; the values
  // themselves are the file's. Held to the curve's square and kept left to right, so every
  // segment has a width and every sample lies in 0 .. 1.
  std::vector<ZRPointF> points;
  curve.getControlPoints(points);
  // Below the range, so a first point at x = 0 is accepted. With x values 0, 0.5, 0.5, 0.4, 1 the
  // third and fourth are dropped; they are overwritten in place, so the later points keep their
  // slots.
  float lastX = -1.0f;
  for (ZRPointF& point : points) {
    if (!ZRBezierCurve::isValidControlPoint(point)) continue;
    point.x = std::clamp(point.x, 0.0f, 1.0f);
    point.y = std::clamp(point.y, 0.0f, 1.0f);
    if (point.x <= lastX) {
      point = ZRPointF{-1.0f, -1.0f};
      continue;
    }
    lastX = point.x;
  }
  curve.setControlPoints(points);
  curve.calculateCurve();
}

int32_t KECurves::sampleRow(const ZRBezierCurve* curve, float* row) {
  std::vector<float> samples;
  // A null curve counts as 0 samples and takes the same path as one that is too short.
  const int32_t count = curve ? curve->getSamples(samples) : 0;
  if (count < 2 || count > kTableEntries || static_cast<size_t>(count) != samples.size()) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    IdentityRow(row);
    return kZRBadArgumentErr;
  }
  float work[kTableEntries] = {};
  // The count check above keeps this inside the 256 entries of `work`.
  for (int32_t i = 0; i < count; ++i) work[i] = Held(1.0f - samples[static_cast<size_t>(i)]);
  const int32_t result = ZREffectsResizeCurve(count, work, kTableEntries, row);
  if (result != kZRNoErr) IdentityRow(row);
  // Held once more, so the row stays in 0 .. 1 whatever the resize produced.
  for (int32_t i = 0; i < kTableEntries; ++i) row[i] = Held(row[i]);
  return result;
}

int32_t KECurves::getCompositeCurves(const KECurveList& curves, KECurveTable out) {
  const int32_t result = sampleRow(curves[kCurvesChannelComposite], out[0]);
  std::copy(out[0], out[0] + kTableEntries, out[1]);
  std::copy(out[0], out[0] + kTableEntries, out[2]);
  return result;
}

int32_t KECurves::getRGBCurves(const KECurveList& curves, KECurveTable out) {
  int32_t result = kZRNoErr;
  for (int32_t row = 0; row < 3; ++row) {
    const int32_t rowResult = sampleRow(curves[static_cast<size_t>(row + 1)], out[row]);
    // The first error is kept, but the remaining rows are still filled.
    if (result == kZRNoErr) result = rowResult;
  }
  return result;
}

int32_t KECurves::getCombinedCurves(const KECurveList& curves, KECurveTable out, ConcatFunction concat) {
  KECurveTable composite;
  KECurveTable channels;
  // A curve that fails here goes on as the ramp, already logged by sampleRow; the code returned
  // below speaks for the concatenation alone.
  getCompositeCurves(curves, composite);
  getRGBCurves(curves, channels);
  const int32_t result =
      (concat ? concat : &ZREffectsConcatCurves)(3, &composite[0][0], &channels[0][0], &out[0][0]);
  if (result != kZRNoErr && result != kUserCancelledErr) ZR_LOG_EVENT(result);
  return result;
}
