// Red-eye removal: a per-pixel correction of the red under a mask.
#include <ZREffects/ZREffectsRetouch.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRLog.h>
#include <ZRCore/ZRProgress.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace zreffects;

namespace {

int32_t bad() {
  ZR_LOG_EVENT(kZRBadArgumentErr);
  return kZRBadArgumentErr;
}

// How far above the threshold (as a share of it) the correction reaches its full weight.
constexpr float kSoftness = 0.25f;

}  // namespace

// Works on float copies of the area the rectangle and all three images share. Each corrected pixel
// is computed from `image`, never from what `after` held, and goes into a copy of `after` that is
// written back once at the end.
int32_t ZREffectsRemoveEyeColor(__ZRImage* image, __ZRImage* after, __ZRImage* mask, ZRRect rect,
                                __ZRProgress* progress, float threshold, float brightness, int32_t colorIndex) {
  if (!image || !after || !mask) return bad();
  // A threshold of at least 1 keeps the divisor of the weight below above zero, and means red must
  // exceed its reference before anything is corrected.
  if (!std::isfinite(threshold) || threshold < 1.0f || !std::isfinite(brightness) || brightness < 0.0f) return bad();
  if (colorIndex < 0 || colorIndex > 2) return bad();
  const int32_t planes = ZRImageGetNumPlanes(image);
  if (planes < 3 || planes > 8 || planes != ZRImageGetNumPlanes(after)) return bad();
  const ZRRect region = intersectRects(
      intersectRects(intersectRects(rect, ZRImageGetBounds(image)), ZRImageGetBounds(mask)), ZRImageGetBounds(after));
  if (isEmptyRect(region)) return kZRNoErr;
  if (progress && ZRProgressGetCancel(progress)) return kUserCancelledErr;

  std::vector<float> pixels(static_cast<size_t>(pixelCount(region) * planes));
  FloatView view{pixels.data(), region, planes, int64_t{region.width} * planes};
  int32_t result = readPixels(image, view);
  std::vector<float> coverage(static_cast<size_t>(pixelCount(region)));
  FloatView maskView{coverage.data(), region, 1, int64_t{region.width}};
  if (result == kZRNoErr) result = readPixels(mask, maskView);
  // What `after` holds stays where nothing is corrected.
  std::vector<float> out(pixels.size());
  FloatView outView{out.data(), region, planes, view.stride};
  if (result == kZRNoErr) result = readPixels(after, outView);
  if (result != kZRNoErr) return result;

  bool changed = false;
  for (int64_t y = region.y; y < region.y + region.height; ++y) {
    for (int64_t x = region.x; x < region.x + region.width; ++x) {
      const float c = std::clamp(*maskView.pixel(x, y), 0.0f, 1.0f);
      if (!(c > 0.0f)) continue;
      float* p = view.pixel(x, y);
      const float r = p[0], g = p[1], b = p[2];
      // The reference is what red is measured against and later replaced by: green, blue, or for
      // index 0 their mean.
      const float reference = colorIndex == 1 ? g : colorIndex == 2 ? b : 0.5f * (g + b);
      if (!(r > threshold * reference)) continue;
      // The floor keeps a black reference from dividing by zero. With threshold 2, red 0.9 and
      // green and blue 0.4, redness is 2.25 and the ramp gives 0.25 / 0.5, so half the coverage;
      // full weight comes at redness 2.5.
      const float redness = r / std::max(reference, 1.0e-4f);
      const float weight = c * std::clamp((redness - threshold) / (threshold * kSoftness), 0.0f, 1.0f);
      if (!(weight > 0.0f)) continue;
      const float corrected[3] = {std::min(1.0f, reference * brightness), std::min(1.0f, g * brightness),
                                  std::min(1.0f, b * brightness)};
      float* o = outView.pixel(x, y);
      // A blend from the photo towards the corrected colour. In the same example with brightness
      // 0.5, red aims at 0.2, and weight 0.5 leaves it at 0.55.
      for (int plane = 0; plane < 3; ++plane) o[plane] = p[plane] + (corrected[plane] - p[plane]) * weight;
      // Further planes come from the photo too, so a corrected pixel holds nothing of the old
      // `after`.
      for (int plane = 3; plane < planes; ++plane) o[plane] = p[plane];
      changed = true;
    }
  }
  if (!changed) return kZRNoErr;
  // The last chance to cancel: up to here `after` has not been written.
  if (progress && ZRProgressGetCancel(progress)) return kUserCancelledErr;
  return writePixels(after, outView);
}
