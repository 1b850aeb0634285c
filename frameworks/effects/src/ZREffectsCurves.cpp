#include <ZREffects/ZREffectsCurves.h>

#include <ZRCore/ZRErrors.h>

#include <cmath>
#include <vector>

float ZREffectsCurveLookup(int32_t count, const float* table, float x) {
  if (!table || count < 1) return 0.0f;
  if (count == 1) return table[0];
  // The working space is float: a NaN or an input past either end must not index outside.
  if (!(x > 0.0f)) return table[0];
  if (x >= 1.0f) return table[count - 1];
  const float position = x * static_cast<float>(count - 1);
  const int32_t index = static_cast<int32_t>(position);
  if (index >= count - 1) return table[count - 1];
  const float fraction = position - static_cast<float>(index);
  return table[index] + (table[index + 1] - table[index]) * fraction;
}

int32_t ZREffectsResizeCurve(int32_t inCount, const float* in, int32_t outCount, float* out) {
  if (!in || !out || inCount < 2 || outCount < 2) return kZRBadArgumentErr;
  // A copy first, so that resizing in place (in == out) reads the original entries.
  const std::vector<float> source(in, in + inCount);
  for (int32_t i = 0; i < outCount; ++i) {
    const float x = static_cast<float>(i) / static_cast<float>(outCount - 1);
    out[i] = ZREffectsCurveLookup(inCount, source.data(), x);
  }
  return kZRNoErr;
}

int32_t ZREffectsConcatCurves(int32_t count, const float* first, const float* second, float* out) {
  if (!first || !second || !out || count < 2) return kZRBadArgumentErr;
  const std::vector<float> a(first, first + count);
  const std::vector<float> b(second, second + count);
  for (int32_t i = 0; i < count; ++i) out[i] = ZREffectsCurveLookup(count, b.data(), a[i]);
  return kZRNoErr;
}
