/*
 * Blurs a mask in place under one dab at a time. DrawBrushStroke clips the dab's square to the
 * target, saves the old pixels when asked, and calls BlurCircle first on the separate stroke
 * image, if there is one, and then on the target. BlurCircle reads the pixels as floats, runs a
 * rows pass into mScratch and a columns pass over that, and writes the rectangle back. Each dab
 * reads what earlier ones left, so passing over a spot again blurs it again.
 */
#include "KLBlurBrush.h"

#include <ZREffects/ZREffectsKernels.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRLog.h>

#include <algorithm>
#include <cmath>

using zreffects::FloatView;

// A NaN or infinite amount becomes full strength; std::clamp alone would let NaN through.
void KLBlurBrush::SetBlurAmount(float amount) {
  mBlurAmount = std::isfinite(amount) ? std::clamp(amount, 0.01f, 1.0f) : 1.0f;
}

int32_t KLBlurBrush::GetBlendingMode() const {
  if (mMode == kZRBrushModePaintOut) return 3;
  if (mMode == kZRBrushModePaintIn) return 2;
  return 1;
}

// The dab's radius is applied last, so a tiny dab can go below 1: amount 0.3 with radius 20 gives
// 3, amount 0.05 with radius 20 gives 1, and radius 0.5 gives 0.5 whatever the amount.
float KLBlurBrush::BlurRadius(float radius) const {
  const float s = std::clamp(10.0f * mBlurAmount, 1.0f, 10.0f);
  return std::min(s, radius);
}

// Assigning a new vector gives the memory back, which clear() would not.
void KLBlurBrush::ResetBrush() { mScratch = std::vector<float>(); }

std::vector<float> KLBlurBrush::TapWeights(float sigma) {
  std::vector<float> weights;
  // Also taken for NaN. A lone centre tap makes the blur return its input, as does a sigma below
  // 0.4, where int(2.5 sigma) is 0.
  if (!(sigma > 0.0f)) return {1.0f};
  const int32_t taps = static_cast<int32_t>(2.5f * sigma);
  // The same recurrence as the weights' exponentials: g_i = g_{i-1} * g1, g1 *= g1^2 each step.
  float g = 1.0f, g1 = std::exp(-1.0f / (2.0f * sigma * sigma));
  const float g2 = g1 * g1;
  weights.push_back(1.0f);
  // The exponents grow by the odd numbers: with sigma 2 the steps multiply by exp(-1/8), exp(-3/8)
  // and exp(-5/8), giving exp(-1/8), exp(-4/8) and exp(-9/8), that is i^2 / 8.
  for (int32_t i = 1; i <= taps; ++i) {
    g *= g1;
    g1 *= g2;
    weights.push_back(g);
  }
  return weights;
}

int32_t KLBlurBrush::DrawBrushStroke(__ZRImage** out1, __ZRImage** out2, __ZRImage** out3, __ZRImage** out4,
                                     ZRRect* rect) {
  for (__ZRImage** out : {out1, out2, out3, out4})
    if (out != nullptr) *out = nullptr;
  if (rect != nullptr) *rect = ZRRect{0, 0, 0, 0};
  __ZRImage* target = mImages[2];
  if (target == nullptr) return kZRNoErr;
  const int32_t depth = ZRImageGetDepth(target);
  if (depth != 8 && depth != 16 && depth != 32) {
    ZR_LOG_EVENT(kZRUnsupportedDepthAppErr);
    return kZRUnsupportedDepthAppErr;
  }
  if (mNumPoints == 0) return kZRNoErr;
  HBXBrushRec dab = mCurrentRec;
  dab.SetMag(1.0f);
  mFirstSegment = false;
  if (!(dab.radius > 0.0f)) return kZRNoErr;
  const ZRRect bounds = ZRImageGetBounds(target);
  // Runs from floor to ceil so that partly covered pixels count: x 10.3 with radius 2 spans 8.3 to
  // 12.3, which gives x 8 and width 5.
  const ZRRect circle{static_cast<int32_t>(std::floor(dab.x - dab.radius)),
                      static_cast<int32_t>(std::floor(dab.y - dab.radius)),
                      static_cast<int32_t>(std::ceil(dab.x + dab.radius) - std::floor(dab.x - dab.radius)),
                      static_cast<int32_t>(std::ceil(dab.y + dab.radius) - std::floor(dab.y - dab.radius))};
  const ZRRect changed = zreffects::intersectRects(circle, bounds);
  if (zreffects::isEmptyRect(changed)) return kZRNoErr;

  ZRImageCreateParams params{};
  if (out2 != nullptr || out4 != nullptr) ZRImageGetCreateParams(target, &params);
  params.bounds = changed;
  // Copied before any blurring; if that fails the caller gets null and the stroke still goes on.
  if (out2 != nullptr && ZRImageCreateWithParams3(&params, out2) == kZRNoErr &&
      ZRImageGetImage(target, changed, *out2) != kZRNoErr) {
    ZRImageRelease(*out2);
    *out2 = nullptr;
  }
  if (out4 != nullptr) ZRImageCreateWithParams3(&params, out4);
  if (rect != nullptr) *rect = changed;

  const float sigma = BlurRadius(dab.radius);
  int32_t result = kZRNoErr;
  // The stroke image the framework keeps is blurred plainly; the mask by the brush mode.
  if (__ZRImage* strokeImage = mImages[1]; strokeImage != nullptr && strokeImage != target) {
    const ZRRect strokePart = zreffects::intersectRects(changed, ZRImageGetBounds(strokeImage));
    if (!zreffects::isEmptyRect(strokePart))
      result = BlurCircle(strokeImage, strokePart, dab.x, dab.y, dab.radius, sigma, 1);
  }
  if (result == kZRNoErr) result = BlurCircle(target, changed, dab.x, dab.y, dab.radius, sigma, GetBlendingMode());
  return result;
}

int32_t KLBlurBrush::BlurCircle(__ZRImage* image, ZRRect rect, float cx, float cy, float radius, float sigma,
                                int32_t blending) {
  const std::vector<float> weights = TapWeights(sigma);
  const int32_t taps = static_cast<int32_t>(weights.size()) - 1;
  // The side taps count twice, once per direction. Dividing by this sum keeps a flat area
  // unchanged: for sigma 1 it is 1 + 2 * (0.607 + 0.135), about 2.48.
  float sum = 1.0f;
  for (int32_t i = 1; i <= taps; ++i) sum += 2.0f * weights[size_t(i)];
  const ZRRect bounds = ZRImageGetBounds(image);
  // What the taps read: the rectangle grown by their reach, within the image.
  const ZRRect area = zreffects::intersectRects(
      ZRRect{rect.x - taps, rect.y - taps, rect.width + 2 * taps, rect.height + 2 * taps}, bounds);
  const int64_t w = area.width, h = area.height;
  std::vector<float> original(static_cast<size_t>(w * h));
  FloatView view{original.data(), area, 1, w};
  int32_t result = zreffects::readPixels(image, view);
  if (result != kZRNoErr) return result;
  auto inside = [&](int64_t x, int64_t y) {
    const float dx = static_cast<float>(x) + 0.5f - cx, dy = static_cast<float>(y) + 0.5f - cy;
    return dx * dx + dy * dy <= radius * radius;
  };
  // The clamp also keeps the index in range: `area` holds every image pixel within the taps' reach
  // of `rect`, and `rect` must lie inside the image.
  auto at = [&](const std::vector<float>& buffer, int64_t x, int64_t y) {
    // Beyond the image the edge repeats.
    x = std::clamp<int64_t>(x, bounds.x, int64_t{bounds.x} + bounds.width - 1);
    y = std::clamp<int64_t>(y, bounds.y, int64_t{bounds.y} + bounds.height - 1);
    return buffer[static_cast<size_t>((y - area.y) * w + (x - area.x))];
  };
  // Rows pass over every row the columns pass reads: the blurred row inside the circle, the
  // original outside it.
  mScratch.assign(original.size(), 0.0f);
  for (int64_t y = area.y; y < int64_t{area.y} + h; ++y) {
    // Only the columns of `rect`, as the columns pass never looks sideways.
    for (int64_t x = rect.x; x < int64_t{rect.x} + rect.width; ++x) {
      const float v = at(original, x, y);
      float out = v;
      if (inside(x, y)) {
        float s = v;
        for (int32_t i = 1; i <= taps; ++i) s += (at(original, x - i, y) + at(original, x + i, y)) * weights[size_t(i)];
        out = s / sum;
      }
      mScratch[static_cast<size_t>((y - area.y) * w + (x - area.x))] = out;
    }
  }
  std::vector<float> blurred(static_cast<size_t>(int64_t{rect.width} * rect.height));
  for (int64_t y = rect.y; y < int64_t{rect.y} + rect.height; ++y) {
    for (int64_t x = rect.x; x < int64_t{rect.x} + rect.width; ++x) {
      const float orig = at(original, x, y);
      float out = orig;
      if (inside(x, y)) {
        float s = at(mScratch, x, y);
        for (int32_t i = 1; i <= taps; ++i) s += (at(mScratch, x, y - i) + at(mScratch, x, y + i)) * weights[size_t(i)];
        const float blur = s / sum;
        // With an original of 0.8 and a blur of 0.6, paint-out writes 0.6 and paint-in keeps 0.8.
        out = blending == 3 ? std::min(blur, orig) : (blending == 2 ? std::max(blur, orig) : blur);
      }
      blurred[static_cast<size_t>((y - rect.y) * rect.width + (x - rect.x))] = out;
    }
  }
  FloatView outView{blurred.data(), rect, 1, rect.width};
  return zreffects::writePixels(image, outView);
}
