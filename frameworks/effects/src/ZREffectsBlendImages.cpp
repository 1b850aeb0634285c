// Blending two pictures with opacities and masks: what merging layers, the watermark and
// the layer thumbnails draw with. The blend functions are the usual ones of layered image
// editors, written for samples 0 .. 1; compositing follows the separable form
// c = as (1 - ab) cs + as ab B(cb, cs) + (1 - as) ab cb over the combined coverage.
#include <ZREffects/ZREffects.h>

#include "ZREffectsBlocks.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace zreffects;

namespace {

enum class Mode {
  Normal, Dissolve, Darken, Multiply, ColorBurn, LinearBurn, DarkerColor, Lighten, Screen, ColorDodge,
  LinearDodge, LighterColor, Overlay, SoftLight, HardLight, VividLight, LinearLight, PinLight, HardMix,
  Difference, Exclusion, Subtract, Divide, Hue, Saturation, Color, Luminosity, None
};

// Looks the four-character key up in a table. Keys may share a formula: "pass" and "norm" both
// give Normal, "lLit" and "llit" both LinearLight. A key that is not listed gives None, which the
// blending functions refuse.
Mode modeOf(ZRBlendMode key) {
  struct Entry {
    uint32_t key;
    Mode mode;
  };
  static const Entry kModes[] = {
      {ZRFourCharCode("pass"), Mode::Normal},      {ZRFourCharCode("norm"), Mode::Normal},
      {ZRFourCharCode("diss"), Mode::Dissolve},    {ZRFourCharCode("dark"), Mode::Darken},
      {ZRFourCharCode("mul "), Mode::Multiply},    {ZRFourCharCode("idiv"), Mode::ColorBurn},
      {ZRFourCharCode("lbrn"), Mode::LinearBurn},  {ZRFourCharCode("dkCl"), Mode::DarkerColor},
      {ZRFourCharCode("lite"), Mode::Lighten},     {ZRFourCharCode("scrn"), Mode::Screen},
      {ZRFourCharCode("div "), Mode::ColorDodge},  {ZRFourCharCode("lddg"), Mode::LinearDodge},
      {ZRFourCharCode("lgCl"), Mode::LighterColor}, {ZRFourCharCode("over"), Mode::Overlay},
      {ZRFourCharCode("sLit"), Mode::SoftLight},   {ZRFourCharCode("hLit"), Mode::HardLight},
      {ZRFourCharCode("vLit"), Mode::VividLight},  {ZRFourCharCode("lLit"), Mode::LinearLight},
      {ZRFourCharCode("llit"), Mode::LinearLight}, {ZRFourCharCode("pLit"), Mode::PinLight},
      {ZRFourCharCode("hMix"), Mode::HardMix},     {ZRFourCharCode("diff"), Mode::Difference},
      {ZRFourCharCode("smud"), Mode::Exclusion},   {ZRFourCharCode("fsub"), Mode::Subtract},
      {ZRFourCharCode("fdiv"), Mode::Divide},      {ZRFourCharCode("hue "), Mode::Hue},
      {ZRFourCharCode("sat "), Mode::Saturation},  {ZRFourCharCode("colr"), Mode::Color},
      {ZRFourCharCode("lum "), Mode::Luminosity},
  };
  for (const Entry& entry : kModes)
    if (entry.key == static_cast<uint32_t>(key)) return entry.mode;
  return Mode::None;
}

// These modes weigh the channels of a pixel against each other, so they cannot be computed sample
// by sample and go through blendPixel, or blendGrey for one colour plane.
bool wholePixelMode(Mode mode) {
  return mode == Mode::DarkerColor || mode == Mode::LighterColor || mode == Mode::Hue || mode == Mode::Saturation ||
         mode == Mode::Color || mode == Mode::Luminosity;
}

// The order of the tests decides the corner: a lower value of 1 stays 1 even under an upper 0, and
// the second test keeps the division away from 0. With cb 0.8 and cs 0.5 the result is 1 - 0.2 /
// 0.5 = 0.6.
float colorBurn(float cb, float cs) {
  if (cb >= 1.0f) return 1.0f;
  if (cs <= 0.0f) return 0.0f;
  return 1.0f - std::min(1.0f, (1.0f - cb) / cs);
}

// Mirror image of colorBurn: a lower 0 stays 0 even under an upper 1, and past the second test the
// divisor is above 0.
float colorDodge(float cb, float cs) {
  if (cb <= 0.0f) return 0.0f;
  if (cs >= 1.0f) return 1.0f;
  return std::min(1.0f, cb / (1.0f - cs));
}

float screen(float cb, float cs) { return cb + cs - cb * cs; }

// Multiplies in the dark half of cs and screens in the light half; both give cb at cs 0.5, so
// there is no step. With cb 0.4, cs 0.25 gives 0.2 and cs 0.75 gives screen(0.4, 0.5) = 0.7.
float hardLight(float cb, float cs) { return cs <= 0.5f ? cb * 2.0f * cs : screen(cb, 2.0f * cs - 1.0f); }

float softLight(float cb, float cs) {
  if (cs <= 0.5f) return cb - (1.0f - 2.0f * cs) * cb * (1.0f - cb);
  // The polynomial replaces the root near black, where the root's slope grows without bound; at cb
  // 0.25 both give 0.5, so the curve has no jump.
  const float d = cb <= 0.25f ? ((16.0f * cb - 12.0f) * cb + 4.0f) * cb : std::sqrt(cb);
  return cb + (2.0f * cs - 1.0f) * (d - cb);
}

// The blend function of one sample; cb the lower picture, cs the upper.
float blendSample(Mode mode, float cb, float cs) {
  switch (mode) {
    case Mode::Darken: return std::min(cb, cs);
    case Mode::Multiply: return cb * cs;
    case Mode::ColorBurn: return colorBurn(cb, cs);
    case Mode::LinearBurn: return std::max(0.0f, cb + cs - 1.0f);
    case Mode::Lighten: return std::max(cb, cs);
    case Mode::Screen: return screen(cb, cs);
    case Mode::ColorDodge: return colorDodge(cb, cs);
    case Mode::LinearDodge: return std::min(1.0f, cb + cs);
    // Overlay is hard light with the arguments exchanged: the lower picture picks between
    // multiplying and screening.
    case Mode::Overlay: return hardLight(cs, cb);
    case Mode::SoftLight: return softLight(cb, cs);
    case Mode::HardLight: return hardLight(cb, cs);
    case Mode::VividLight: return cs <= 0.5f ? colorBurn(cb, 2.0f * cs) : colorDodge(cb, 2.0f * cs - 1.0f);
    case Mode::LinearLight: return std::clamp(cb + 2.0f * cs - 1.0f, 0.0f, 1.0f);
    case Mode::PinLight: return cs <= 0.5f ? std::min(cb, 2.0f * cs) : std::max(cb, 2.0f * cs - 1.0f);
    case Mode::HardMix: return cb + cs >= 1.0f ? 1.0f : 0.0f;
    case Mode::Difference: return std::fabs(cb - cs);
    case Mode::Exclusion: return cb + cs - 2.0f * cb * cs;
    case Mode::Subtract: return std::max(0.0f, cb - cs);
    case Mode::Divide:
      if (cs <= 0.0f) return cb <= 0.0f ? 0.0f : 1.0f;
      return std::min(1.0f, cb / cs);
    // Normal and Dissolve end here; Dissolve differs only in the coverage its callers pass to
    // compositePixel.
    default: return cs;
  }
}

struct RGB {
  float c[3];
};

float lum(const RGB& p) { return luminosity(p.c[0], p.c[1], p.c[2]); }

// Pulls the channels towards the luminosity l until they fit 0 .. 1. l, n and x are measured
// before the loops, since the loops change p. With l 0.5 and n -0.5 the distances are halved,
// which takes the lowest channel to 0.5 - 1 * 0.5 = 0.
RGB clipColor(RGB p) {
  const float l = lum(p);
  const float n = std::min({p.c[0], p.c[1], p.c[2]});
  const float x = std::max({p.c[0], p.c[1], p.c[2]});
  for (float& v : p.c) {
    if (n < 0.0f && l - n > 0.0f) v = l + (v - l) * l / (l - n);
  }
  for (float& v : p.c) {
    if (x > 1.0f && x - l > 0.0f) v = l + (v - l) * (1.0f - l) / (x - l);
  }
  return p;
}

RGB setLum(RGB p, float l) {
  const float d = l - lum(p);
  for (float& v : p.c) v += d;
  return clipColor(p);
}

float sat(const RGB& p) { return std::max({p.c[0], p.c[1], p.c[2]}) - std::min({p.c[0], p.c[1], p.c[2]}); }

RGB setSat(RGB p, float s) {
  int mx = 0, mn = 0;
  for (int i = 1; i < 3; ++i) {
    if (p.c[i] > p.c[mx]) mx = i;
    if (p.c[i] < p.c[mn]) mn = i;
  }
  // With strict comparisons the two indices stay equal only when the channels are equal; returning
  // here also avoids dividing by a range of 0.
  if (mx == mn) return RGB{{0.0f, 0.0f, 0.0f}};
  const int mid = 3 - mx - mn;
  const float range = p.c[mx] - p.c[mn];
  RGB out{};
  out.c[mid] = (p.c[mid] - p.c[mn]) * s / range;
  out.c[mx] = s;
  out.c[mn] = 0.0f;
  return out;
}

// Saturation is set before luminosity, because setSat moves the smallest channel to 0 and would
// undo a luminosity set earlier. On equal luminosity the two comparing modes keep the lower
// colour.
RGB blendPixel(Mode mode, const RGB& b, const RGB& s) {
  switch (mode) {
    case Mode::DarkerColor: return lum(s) < lum(b) ? s : b;
    case Mode::LighterColor: return lum(s) > lum(b) ? s : b;
    case Mode::Hue: return setLum(setSat(s, sat(b)), lum(b));
    case Mode::Saturation: return setLum(setSat(b, sat(s)), lum(b));
    case Mode::Color: return setLum(s, lum(b));
    case Mode::Luminosity: return setLum(b, lum(s));
    default: return s;
  }
}

// Grey pictures have no hue: the whole-pixel modes reduce to comparisons of one value.
float blendGrey(Mode mode, float cb, float cs) {
  switch (mode) {
    case Mode::DarkerColor: return std::min(cb, cs);
    case Mode::LighterColor: return std::max(cb, cs);
    case Mode::Luminosity: return cs;
    case Mode::Hue:
    case Mode::Saturation:
    case Mode::Color: return cb;
    default: return blendSample(mode, cb, cs);
  }
}

// A fixed pattern in [0, 1) of the pixel's coordinates for dissolve.
float dissolveThreshold(int64_t x, int64_t y) {
  // The casts to unsigned make negative coordinates wrap in a defined way, and the same
  // coordinates give the same threshold in each call, whatever block they lie in.
  uint64_t z = static_cast<uint64_t>(x) * 0x9E3779B97F4A7C15ull ^ (static_cast<uint64_t>(y) + 0x632BE59BD9B4E019ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  // The top 24 bits fit a float exactly, so the largest result is 16777215 / 16777216: a coverage
  // of 1 passes everywhere and a coverage of 0 nowhere.
  return static_cast<float>(z >> 40) / static_cast<float>(1ull << 24);
}

// One pixel: the upper colour cs with coverage as over the lower colour cb with coverage
// ab, `colors` colour samples each; writes the colours (laid over black without
// `alphaOut`) and, with it, the combined coverage after them. `o` may be `cb`: every
// sample of the lower pixel is read before it is written.
inline void compositePixel(Mode mode, int32_t colors, const float* cs, float as, const float* cb, float ab,
                           bool alphaOut, float* o) {
  // Half coverage over an opaque lower pixel: as 0.5 and ab 1 give a = 1; Multiply of cb 0.8 and
  // cs 0.5 gives bm 0.4, and the colour becomes 0.5 * 0.4 + 0.5 * 0.8 = 0.6.
  const float a = as + ab * (1.0f - as);
  // The colours are divided by a further down, so a pixel that neither picture covers has to be
  // handled apart.
  if (a > 0.0f) {
    float mixed[4] = {0, 0, 0, 0};
    // The whole-pixel result is worked out before the loop below starts to write, because o may
    // overwrite cb.
    if (colors == 3 && wholePixelMode(mode)) {
      const RGB b{{cb[0], cb[1], cb[2]}}, s{{cs[0], cs[1], cs[2]}};
      const RGB m = blendPixel(mode, b, s);
      for (int p = 0; p < 3; ++p) mixed[p] = m.c[p];
    }
    for (int32_t p = 0; p < colors; ++p) {
      float bm;
      if (colors == 3 && wholePixelMode(mode)) bm = mixed[p];
      else if (colors == 1) bm = blendGrey(mode, cb[p], cs[p]);
      else bm = blendSample(mode, cb[p], cs[p]);
      const float c = (as * (1.0f - ab) * cs[p] + as * ab * bm + (1.0f - as) * ab * cb[p]) / a;
      o[p] = alphaOut ? c : c * a;
    }
  } else {
    for (int32_t p = 0; p < colors; ++p) o[p] = 0.0f;
  }
  if (alphaOut) o[colors] = a;
}

int32_t colorPlanes(__ZRImage* image) {
  return ZRImageGetNumPlanes(image) - (ZRImageGetTransparency(image) != 0 ? 1 : 0);
}

// The part of `block` inside the image read into a zeroed buffer laid out like the block;
// `present` is false where the image has no pixels.
int32_t readInto(__ZRImage* image, int32_t planes, ZRRect block, std::vector<float>& buffer,
                 std::vector<uint8_t>* present) {
  const int64_t stride = int64_t{block.width} * planes;
  buffer.assign(static_cast<size_t>(stride * block.height), 0.0f);
  if (present) present->assign(static_cast<size_t>(pixelCount(block)), 0);
  // A null image is a success with nothing present, which lets callers pass optional pictures
  // straight through.
  if (!image) return kZRNoErr;
  const ZRRect part = intersectRects(block, ZRImageGetBounds(image));
  if (isEmptyRect(part)) return kZRNoErr;
  FloatView view;
  view.rect = part;
  view.planes = planes;
  view.stride = stride;
  // Points at the sample of the block where the covered part starts: a part 10 columns in with 4
  // planes begins 40 floats into its row.
  view.data = buffer.data() + (int64_t{part.y} - block.y) * stride + (int64_t{part.x} - block.x) * planes;
  const int32_t result = readPixels(image, view);
  if (result != kZRNoErr) return result;
  if (present) {
    for (int64_t y = part.y; y < int64_t{part.y} + part.height; ++y)
      for (int64_t x = part.x; x < int64_t{part.x} + part.width; ++x)
        (*present)[static_cast<size_t>((y - block.y) * block.width + (x - block.x))] = 1;
  }
  return kZRNoErr;
}

}  // namespace

// Says only that the key is known; a whole-pixel mode is still refused for pictures with other
// than 1 or 3 colour planes.
bool ZREffectsIsBlendModeSupported(ZRBlendMode mode) { return modeOf(mode) != Mode::None; }

// Lays source0 with mask0 and opacity0 over source1 with mask1 and opacity1, inside the part of
// rect that the destination has. A null source covers nothing, and a null mask hides nothing. A
// failure while reading or writing a block ends the loop and leaves the earlier blocks written.
int32_t ZREffectsBlendImagesWithOpacitiesAndMasks(__ZRImage* source0, __ZRImage* mask0, __ZRImage* source1,
                                                  __ZRImage* mask1, __ZRImage* destination, ZRBlendMode blendMode,
                                                  float opacity0, float opacity1, ZRRect rect) {
  if (!destination) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  const Mode mode = modeOf(blendMode);
  if (mode == Mode::None) {
    ZR_LOG_EVENT(kZRNotSupportedErr);
    return kZRNotSupportedErr;
  }
  const int32_t colors = colorPlanes(destination);
  if (colors <= 0 || (source0 && colorPlanes(source0) != colors) || (source1 && colorPlanes(source1) != colors) ||
      (mask0 && ZRImageGetNumPlanes(mask0) < 1) || (mask1 && ZRImageGetNumPlanes(mask1) < 1)) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  // blendPixel needs three colours and blendGrey one; the sample-wise modes take other counts.
  if (wholePixelMode(mode) && colors != 1 && colors != 3) {
    ZR_LOG_EVENT(kZRNotSupportedErr);
    return kZRNotSupportedErr;
  }
  ZRRect clipped;
  int32_t result = clipToDestination(destination, rect, &clipped);
  if (result != kZRNoErr) return result;
  // std::clamp hands NaN through, so NaN is made 0 first.
  const float o0 = std::clamp(std::isnan(opacity0) ? 0.0f : opacity0, 0.0f, 1.0f);
  const float o1 = std::clamp(std::isnan(opacity1) ? 0.0f : opacity1, 0.0f, 1.0f);
  const bool alpha0 = source0 && ZRImageGetTransparency(source0) != 0;
  const bool alpha1 = source1 && ZRImageGetTransparency(source1) != 0;
  const bool alphaOut = ZRImageGetTransparency(destination) != 0;
  const int32_t planes0 = colors + (alpha0 ? 1 : 0), planes1 = colors + (alpha1 ? 1 : 0);
  const int32_t planesOut = colors + (alphaOut ? 1 : 0);

  std::vector<float> upper, lower, m0, m1, out;
  std::vector<uint8_t> in0, in1, inM0, inM1;
  return forEachBlock(clipped, [&](ZRRect block) {
    int32_t r = readInto(source0, planes0, block, upper, &in0);
    if (r == kZRNoErr) r = readInto(source1, planes1, block, lower, &in1);
    if (r == kZRNoErr) r = readInto(mask0, 1, block, m0, &inM0);
    if (r == kZRNoErr) r = readInto(mask1, 1, block, m1, &inM1);
    if (r != kZRNoErr) return r;
    const int64_t count = pixelCount(block);
    out.assign(static_cast<size_t>(count * planesOut), 0.0f);
    for (int64_t i = 0; i < count; ++i) {
      const float* cs = upper.data() + i * planes0;
      const float* cb = lower.data() + i * planes1;
      // Outside its own bounds a source covers nothing, while a mask lets everything through
      // there. Alpha 0.8, opacity 0.5 and mask 0.5 multiply to 0.2.
      float as = in0[i] ? (alpha0 ? cs[colors] : 1.0f) * o0 * (mask0 && inM0[i] ? m0[i] : 1.0f) : 0.0f;
      const float ab = in1[i] ? (alpha1 ? cb[colors] : 1.0f) * o1 * (mask1 && inM1[i] ? m1[i] : 1.0f) : 0.0f;
      if (mode == Mode::Dissolve) {
        // Coordinates of the picture, not of the block, so the pattern runs on across block
        // borders.
        const int64_t x = block.x + i % block.width, y = block.y + i / block.width;
        as = as > dissolveThreshold(x, y) ? 1.0f : 0.0f;
      }
      compositePixel(mode, colors, cs, as, cb, ab, alphaOut, out.data() + i * planesOut);
    }
    FloatView view{out.data(), block, planesOut, int64_t{block.width} * planesOut};
    return writePixels(destination, view);
  });
}

namespace zreffects {

// The same blend on packed buffers of four floats a pixel, with lower both input and result; rect
// gives the pixel count and the coordinates for dissolve. Errors are returned without being
// logged.
int32_t blendOverRGBA(const float* upper, const float* mask, float* lower, ZRRect rect, int32_t blendMode,
                      float opacity) {
  const Mode mode = modeOf(blendMode);
  if (mode == Mode::None) return kZRNotSupportedErr;
  if (!upper || !lower) return kZRBadArgumentErr;
  const float o0 = std::clamp(std::isnan(opacity) ? 0.0f : opacity, 0.0f, 1.0f);
  const int64_t count = pixelCount(rect);
  for (int64_t i = 0; i < count; ++i) {
    const float* cs = upper + i * 4;
    float* cb = lower + i * 4;
    // As the image form computes them: the lower picture at opacity 1 without a mask.
    float as = cs[3] * o0 * (mask ? mask[i] : 1.0f);
    const float ab = cb[3] * 1.0f * 1.0f;
    if (mode == Mode::Dissolve) {
      const int64_t x = rect.x + i % rect.width, y = rect.y + i / rect.width;
      as = as > dissolveThreshold(x, y) ? 1.0f : 0.0f;
    }
    compositePixel(mode, 3, cs, as, cb, ab, true, cb);
  }
  return kZRNoErr;
}

}  // namespace zreffects
