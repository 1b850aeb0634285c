// What the tone, colour, black-and-white and look filters share. Point operations built
// from a function object, operations over two or three inputs that line up pixel for
// pixel, the levels-and-curve tone stage and position-seeded grain.
#pragma once

#include <ZRQtPixels/ZRCoreImage.h>

#include <ZREffects/ZREffectsColor.h>
#include <ZREffects/ZREffectsKernels.h>

#include "ZRCoreRenderNodes.h"
#include "ZRCoreToneOps.h"

#include <ZRCore/ZRImageTypes.h>

#include <algorithm>
#include <array>
#include <functional>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

namespace zrfilters {

inline float clamp01(float v) { return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f; }
inline float smoothstep(float a, float b, float v) {
  const float t = clamp01((v - a) / (b - a));
  return t * t * (3 - 2 * t);
}
inline float mix(float a, float b, float t) { return a + (b - a) * t; }

// A point operation whose work is `op(rgba, count, x, y)` over a row chunk; the op is
// copied into the node, so the node does not change when the filter does.
template <class Op>
class OpPointImage : public zrrender::PointImage {
 public:
  OpPointImage(ZRCoreImage* input, const char* kind, Op op) : PointImage(input), mKind(kind), mOp(std::move(op)) {}

 protected:
  const char* kind() const override { return mKind; }
  void processRow(float* rgba, int64_t count, int64_t x, int64_t y) const override { mOp(rgba, count, x, y); }

 private:
  const char* mKind;
  Op mOp;
};

template <class Op>
ZRCoreImage* makePointImage(ZRCoreImage* input, const char* kind, Op op) {
  return new OpPointImage<Op>(input, kind, std::move(op));
}

// An operation over up to three inputs that line up pixel for pixel, extent of input 0:
// `op(out, first, second, third, x, y)` per pixel; `first` is input 0's pixel, `second`
// and `third` are null where that input has no pixel (beyond its extent, or not given).
using MixOp = std::function<void(float*, const float*, const float*, const float*, int64_t, int64_t)>;
ZRQTPIXELS_EXPORT ZRCoreImage* makeMixImage(ZRCoreImage* first, ZRCoreImage* second, ZRCoreImage* third, const char* kind,
                                          MixOp op);

// The tone stage of the tone enhancer and of black and white: the develop curve
// (contrast, brightness, shadows, highlights) and then levels: blacks move the black
// point (-1 takes 0.4 to black, +1 lifts black to 0.4 of the way up), whites the white
// point (+1 takes 0.6 to white, -1 lowers white to 1 / 1.4).
struct ZRQTPIXELS_EXPORT ToneStage {
  ToneSettings curveSettings;  // exposure, blacks and whites unused
  float blackPoint = 0, whitePoint = 1;
  bool curveOn = false;
  std::shared_ptr<const ToneCurve> curve;

  ToneStage(float contrast, float brightness, float shadows, float highlights, float blacks, float whites);
  bool isIdentity() const { return !curveOn && blackPoint == 0 && whitePoint == 1; }
  float levels(float v) const { return (v - blackPoint) / (whitePoint - blackPoint); }
};

// Grain of `amount` and `size` (full-size pixels, the grain's cell) at render pixel (x, y)
// of a render at `scale`: value noise over a lattice seeded by the position alone, in
// -0.5 .. 0.5.
ZRQTPIXELS_EXPORT float grainAt(int64_t x, int64_t y, float size, float scale, uint32_t seed);
// Adds grain to a row chunk: most in the midtones.
ZRQTPIXELS_EXPORT void addGrain(float* rgba, int64_t count, int64_t x, int64_t y, float amount, float size, float scale,
                              uint32_t seed);

// Curve tables of 256 entries for red, green and blue (one channel after the other),
// shared by the nodes made from them.
using RGBCurves = std::array<float, 256 * 3>;
ZRQTPIXELS_EXPORT bool isIdentity(const RGBCurves& curves);
// From 256 interleaved (red, green, blue) entries, each held to 0 .. 1 (NaN as 0).
ZRQTPIXELS_EXPORT std::shared_ptr<const RGBCurves> curvesFrom(const float* interleaved);
inline void applyCurves(const RGBCurves& curves, float* p) {
  for (int c = 0; c < 3; ++c) p[c] = zreffects::curveLookup(curves.data() + c * 256, 256, p[c]);
}

// Hands out the input itself (retained) as a filter's output.
inline int32_t handOn(ZRCoreImage* input, ZRCoreImage*& out) {
  input->AddRef();
  out = input;
  return 0;
}

// The whole of an image as RGBA floats (the automatic computations read small mips).
// 0; 1005 for a null image or one of more than four planes; codes of the image store.
ZRQTPIXELS_EXPORT int32_t readImageRGBA(__ZRImage* image, std::vector<float>& rgba);

}  // namespace zrfilters
