/*
 * Resamples curves held as float tables and chains pairs of them, leaving each lookup to
 * curveLookup.
 */
#include <ZREffects/ZREffects.h>
#include <ZREffects/ZREffectsColor.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

#include <vector>

namespace {

constexpr int32_t kCurveRow = 256;

}  // namespace

int32_t ZREffectsResizeCurve(int32_t count, const float* values, int32_t outCount, float* out) {
  // A curve needs two ends; fewer values would index before the table.
  if (count < 2 || outCount < 2 || !values || !out) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  // `out` may overlap `values`: resample from a copy.
  const std::vector<float> in(values, values + count);
  // Positions run from exactly 0 to exactly 1, so both ends of the curve are kept: five outputs
  // are taken at 0, 0.25, 0.5, 0.75 and 1.
  for (int32_t i = 0; i < outCount; ++i) {
    out[i] = zreffects::curveLookup(in.data(), count, static_cast<float>(double(i) / (outCount - 1)));
  }
  return kZRNoErr;
}

int32_t ZREffectsConcatCurves(int32_t rows, const float* first, const float* second, float* out) {
  if (rows < 1 || !first || !second || !out) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  std::vector<float> row(kCurveRow);
  for (int32_t r = 0; r < rows; ++r) {
    const float* a = first + int64_t{r} * kCurveRow;
    const float* b = second + int64_t{r} * kCurveRow;
    // The value of the first curve is the position looked up in the second, so the result is
    // second(first(x)). The row is gathered apart, so `out` may be the same table as either input.
    for (int32_t i = 0; i < kCurveRow; ++i) row[size_t(i)] = zreffects::curveLookup(b, kCurveRow, a[i]);
    std::copy(row.begin(), row.end(), out + int64_t{r} * kCurveRow);
  }
  return kZRNoErr;
}
