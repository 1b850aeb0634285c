/*
 * Checks arguments for the colour helpers, calls the shared kernels and returns an error code,
 * logging bad arguments and missing results. ZREffectsGetAvgColor yields a mean colour with a
 * weight, and the two component functions take such a pair and refuse a weight that is not above
 * 0. The white balance functions work on plain numbers and need no picture.
 */
#include <ZREffects/ZREffects.h>
#include <ZREffects/ZREffectsColor.h>
#include <ZREffects/ZREffectsKernels.h>

#include "ZREffectsBlocks.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The raw filter's relative units, measured from the working space's daylight balance.
constexpr double kMiredStep = 50.0, kTintStep = 37.5, kReferenceKelvin = 5500.0;

struct Preset {
  double kelvin, tint;
};
// Modes 2 .. 7.
constexpr Preset kPresets[] = {{5500, 10}, {6500, 10}, {7500, 10}, {2850, 0}, {3800, 21}, {5500, 0}};

int32_t bad() {
  ZR_LOG_EVENT(kZRBadArgumentErr);
  return kZRBadArgumentErr;
}

}  // namespace

int32_t ZREffectsWhiteBalanceTemperatureAndTint(__ZRColorProfile*, int32_t mode, float* temperature, float* tint) {
  // Modes 1 and 8 are accepted but leave both outputs as the caller set them.
  if (!temperature || !tint || mode < 0 || mode > 8) return bad();
  if (mode == 0) {
    *temperature = 0, *tint = 0;
  } else if (mode >= 2 && mode <= 7) {
    // Light is compared in mireds, a million divided by kelvin: mode 4 with 7500 K gives (181.8 -
    // 133.3) / 50 = 0.97, and 5500 K gives 0.
    const Preset& p = kPresets[mode - 2];
    // Warmer light (more kelvin) means a warmer rendering, as in the raw filter.
    *temperature = static_cast<float>((1.0e6 / kReferenceKelvin - 1.0e6 / p.kelvin) / kMiredStep);
    *tint = static_cast<float>(p.tint / kTintStep);
  }
  return kZRNoErr;
}

int32_t ZREffectsTemperatureAndTintForGrayWithRanges(float red, float green, float blue, float temperatureMin,
                                                     float temperatureMax, float tintMin, float tintMax,
                                                     float* temperature, float* tint) {
  if (!temperature || !tint) return bad();
  const float rgb[3] = {red, green, blue};
  float t = 0, n = 0;
  // A grey with a channel at 0 or 1 has no answer, and the caller's outputs stay untouched.
  if (!zreffects::temperatureAndTintForGray(rgb, t, n)) {
    ZR_LOG_EVENT(kZRNoResultErr);
    return kZRNoResultErr;
  }
  // Ranges given the wrong way round still bound the answer.
  const auto hold = [](float v, float a, float b) {
    const float lo = std::min(a, b), hi = std::max(a, b);
    return std::isfinite(lo) && std::isfinite(hi) ? std::min(std::max(v, lo), hi) : v;
  };
  *temperature = hold(t, temperatureMin, temperatureMax);
  *tint = hold(n, tintMin, tintMax);
  return kZRNoErr;
}

int32_t ZREffectsGetAvgColor(__ZRImage* image, __ZRImage* mask, ZRRect rect, float* rgba, float* weight) {
  if (!image || !rgba || !weight) return bad();
  *weight = 0;
  // The weight is already 0 here, so a call that fails from this point on leaves a weight the
  // component functions refuse.
  const int32_t planes = ZRImageGetNumPlanes(image);
  if (planes < 1 || planes > 4) return bad();
  const ZRRect clipped = zreffects::intersectRects(rect, ZRImageGetBounds(image));
  if (zreffects::isEmptyRect(clipped)) return bad();
  std::vector<float> pixels(static_cast<size_t>(zreffects::pixelCount(clipped) * 4));
  zreffects::FloatView view{pixels.data(), clipped, 4, int64_t{clipped.width} * 4};
  int32_t result = zreffects::readPixelsRGBA(image, planes, view);
  if (result != kZRNoErr) return result;
  std::vector<float> counts(static_cast<size_t>(zreffects::pixelCount(clipped)), 1.0f);
  if (mask) {
    // Mask pixels outside the mask's bounds count nothing.
    std::fill(counts.begin(), counts.end(), 0.0f);
    const ZRRect covered = zreffects::intersectRects(clipped, ZRImageGetBounds(mask));
    if (!zreffects::isEmptyRect(covered)) {
      std::vector<float> m(static_cast<size_t>(zreffects::pixelCount(covered)));
      zreffects::FloatView mv{m.data(), covered, 1, covered.width};
      result = zreffects::readPixels(mask, mv);
      if (result != kZRNoErr) return result;
      for (int64_t y = 0; y < covered.height; ++y) {
        for (int64_t x = 0; x < covered.width; ++x) {
          // NaN fails the comparison below and counts 0; larger values are held to 1.
          const float c = m[size_t(y * covered.width + x)];
          counts[size_t((covered.y - clipped.y + y) * clipped.width + (covered.x - clipped.x + x))] =
              c > 0.0f ? std::min(c, 1.0f) : 0.0f;
        }
      }
    }
  }
  double sums[4] = {0, 0, 0, 0}, total = 0;
  for (size_t i = 0; i < counts.size(); ++i) {
    total += counts[i];
    for (int p = 0; p < 4; ++p) sums[p] += double(pixels[i * 4 + size_t(p)]) * counts[i];
  }
  // A mask that covers nothing has no mean colour; leaving here also avoids dividing by 0, and
  // rgba is not written.
  if (!(total > 0)) {
    ZR_LOG_EVENT(kZRNoResultErr);
    return kZRNoResultErr;
  }
  // Two pixels of 0.2 and 0.8 with counts 1 and 0.5 give 0.6 / 1.5 = 0.4, and the weight becomes
  // the mean count 0.75.
  for (int p = 0; p < 4; ++p) rgba[p] = static_cast<float>(sums[p] / total);
  *weight = static_cast<float>(total / double(counts.size()));
  return kZRNoErr;
}

int32_t ZREffectsGetColorComponents(const float* rgba, float weight, float* components) {
  if (!rgba || !components) return bad();
  if (!(weight > 0)) {
    ZR_LOG_EVENT(kZRNoResultErr);
    return kZRNoResultErr;
  }
  zreffects::colorComponents6(rgba, components);
  return kZRNoErr;
}

// components must have room for nine floats here, against six in the plain form.
int32_t ZREffectsGetColorComponentsForTuneColors(const float* rgba, float weight, float* components) {
  if (!rgba || !components) return bad();
  if (!(weight > 0)) {
    ZR_LOG_EVENT(kZRNoResultErr);
    return kZRNoResultErr;
  }
  zreffects::colorComponents9(rgba, components);
  return kZRNoErr;
}

int32_t ZREffectsGetReverseBlendMode(int32_t mode) {
  using zreffects::fourCC;
  // Overlay and hard light are one formula with the pictures exchanged, so swapping the layers
  // swaps these two keys; other keys come back unchanged.
  switch (mode) {
    case fourCC("over"): return fourCC("hLit");
    case fourCC("hLit"): return fourCC("over");
    default: return mode;
  }
}
