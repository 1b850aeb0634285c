// Internal: the tone and colour maths the develop stage and the basic enhancers share.
// Values are working-space samples (gamma 2.2); a gain in linear light g is a gain of
// g^(1 / 2.2) on them, so exposure and white balance are plain multiplications.
//
// The tone curve (ours): exposure first, then in order dehaze, blacks, whites, shadows,
// highlights, contrast and brightness, each a monotone map of 0 .. 1 that fixes its ends
// unless it moves them on purpose (blacks, whites, dehaze):
//   dehaze d > 0:  (v - h) / (1 - h), h = 0.15 d;  d < 0: v (1 - h) + h, h = 0.15 |d|
//   blacks k:      v + 0.3 k (1 - v)^3         whites w:  v + 0.3 w v^3
//   shadows s:     v + 0.9 s v (1 - v)^2       highlights h: v + 0.9 h v^2 (1 - v)
//   contrast c:    v + c (v^2 (3 - 2 v) - v)   brightness b: v^(2^-b)
// Outside 0 .. 1 the curve continues along its end slopes, so values above white keep
// their order.
#pragma once

#include "ZRCoreRenderNodes.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace zrfilters {

constexpr double kGamma = 2.2;

struct ToneSettings {
  float exposure = 0;  // stops
  float dehaze = 0, blacks = 0, whites = 0, shadows = 0, highlights = 0, contrast = 0, brightness = 0;

  bool curveIsIdentity() const {
    return dehaze == 0 && blacks == 0 && whites == 0 && shadows == 0 && highlights == 0 && contrast == 0 &&
           brightness == 0;
  }
};

// The curve of a ToneSettings (exposure aside) as a table over 0 .. 1.
class ZRQTPIXELS_EXPORT ToneCurve {
 public:
  static constexpr int32_t kSize = 4096;
  explicit ToneCurve(const ToneSettings& settings);
  static double evaluate(const ToneSettings& settings, double v);
  // The red, green and blue samples of `count` RGBA pixels through the curve (NaN counts
  // as 0; outside 0 .. 1 along the end slopes); alpha kept.
  void applyRGB(float* rgba, int64_t count) const;
  // One sample through the curve.
  float apply(float v) const {
    float c = v > 0.0f ? v : 0.0f;
    c = c < 1.0f ? c : 1.0f;
    const float position = c * kSize;
    int32_t i = static_cast<int32_t>(position);
    i = i < kSize ? i : kSize - 1;
    const float above = (v - 1.0f) * mSlope1, below = v * mSlope0;
    const float beyond = v > 1.0f ? above : (v < 0.0f ? below : 0.0f);
    const Entry& entry = mTable[static_cast<size_t>(i)];
    return entry.value + (position - static_cast<float>(i)) * entry.step + beyond;
  }

  // A table entry: the curve at i / kSize and the step to the next entry, both as floats,
  // so value + t * step is the same float as value + t * (next - value).
  struct Entry {
    float value, step;
  };
  const Entry* table() const { return mTable.data(); }
  float slope0() const { return mSlope0; }
  float slope1() const { return mSlope1; }

 private:
  std::vector<Entry> mTable;  // kSize entries
  float mSlope0 = 1, mSlope1 = 1;
};

// How many pixels the curve and the develop point operation take at a time: 8 where the
// processor has AVX2, 4 with SSE2 (every x86-64 processor), 1 elsewhere. Every width
// gives the same bits; tests set a narrower one (held to what the processor has) to
// compare them.
ZRQTPIXELS_EXPORT int32_t laneWidth();
ZRQTPIXELS_EXPORT void setLaneWidth(int32_t width);

// Colour work after the curve: saturation and vibrance (-1 .. 1) about the pixel's
// luminosity.
struct ColorSettings {
  float saturation = 0, vibrance = 0;
  bool isIdentity() const { return saturation == 0 && vibrance == 0; }
};

// Lens shading: a radial gain about the centre of `frame`: 1 + amount (r / rmax)^2 at
// the corners' distance rmax when `midpoint` is 0; the midpoint (-1 .. 1) moves where
// the fall-off starts (exponent 2^(1 + midpoint)).
struct VignetteSettings {
  float amount = 0, midpoint = 0;
  ZRRect frame = {0, 0, 0, 0};
  bool isIdentity() const { return amount == 0; }
};

// One point operation: linear-light channel gains (white balance), vignette, exposure,
// the curve, then saturation and vibrance. Null when it would change nothing: the input
// is handed on then (retained) by the callers.
ZRQTPIXELS_EXPORT ZRCoreImage* createDevelopPointImage(ZRCoreImage* input, const std::array<float, 3>& whiteBalanceGains,
                                     const VignetteSettings& vignette, const ToneSettings& tone,
                                     const ColorSettings& color);

// Local contrast: each channel moves by amount * 0.7 * (L - blur(L)) * 4 L (1 - L), with
// L the luminosity and the blur three box passes of `radius` pixels. The blur sums whole
// numbers, so a pixel's value is the same whatever tile it is rendered in.
ZRQTPIXELS_EXPORT ZRCoreImage* createClarityImage(ZRCoreImage* input, float amount, int32_t radius);

// The clarity radius at a render scale: 25 full-size pixels, at least 1.
ZRQTPIXELS_EXPORT int32_t clarityRadius(float scale);

// White balance: the effects engine's model (zreffects::whiteBalanceGains), so that its
// grey point and presets answer in the units the filters render.
ZRQTPIXELS_EXPORT std::array<float, 3> gainsForRelativeTempTint(float temperature, float tint);

}  // namespace zrfilters
