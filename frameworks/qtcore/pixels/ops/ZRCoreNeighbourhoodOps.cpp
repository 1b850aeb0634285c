/*
 * Turns neighbourhood filters into nodes that pair a tile function with the distance it reads.
 * Each factory settles radius, weights and taps once and captures them in the function, so
 * rendering a tile only applies them. The node widens the requested rectangle by the same
 * distance, so a kernel must never read further than the outset it was created with. Gaussian, box
 * and bilateral factories return null, not a node, when there is nothing to do, and callers have
 * to handle that.
 */
#include "ZRCoreNeighbourhoodOps.h"

#include <ZRCore/ZRErrors.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace zrfilters {

namespace {

class KernelImage : public ZRCoreImage {
 public:
  KernelImage(ZRCoreImage* input, int64_t outset, const char* kind, TileKernel kernel)
      : ZRCoreImage(input->extent(), {input}),
        mOutset(static_cast<int32_t>(std::clamp<int64_t>(outset, 0, zreffects::kMaxOutset))),
        mKind(kind),
        mKernel(std::move(kernel)) {}

  // With a smaller request, clampedPixel would repeat the tile's edge in place of real neighbours
  // and seams would show.
  ZRRect roiForRect(ZRRect rect, int32_t) const override { return zrrender::outsetRect(rect, mOutset); }

 protected:
  const char* kind() const override { return mKind; }
  int32_t renderTile(const std::vector<zrrender::Tile>& inputs, zrrender::Tile& out) const override {
    if (zreffects::isEmptyRect(inputs[0].rect)) return kZRNoErr;
    mKernel(inputs[0], out);
    return kZRNoErr;
  }

 private:
  int32_t mOutset;
  const char* mKind;
  TileKernel mKernel;
};

}  // namespace

ZRCoreImage* makeKernelImage(ZRCoreImage* input, int64_t outset, const char* kind, TileKernel kernel) {
  return new KernelImage(input, outset, kind, std::move(kernel));
}

ZRCoreImage* createGaussianImage(ZRCoreImage* input, double sigma) {
  const int64_t outset = zreffects::gaussianOutset(sigma);
  if (outset == 0) return nullptr;
  // The shared pointer keeps the weights alive as long as the node and lets copies of the function
  // share them.
  auto weights = std::make_shared<const std::vector<float>>(zreffects::gaussianKernel(sigma));
  return makeKernelImage(input, outset, "gaussian blur",
                         [weights](const zreffects::FloatView& in, const zreffects::FloatView& out) {
                           zreffects::convolveSeparable(in, out, *weights);
                         });
}

ZRCoreImage* createBoxImage(ZRCoreImage* input, int64_t radius) {
  radius = std::clamp<int64_t>(radius, 0, zreffects::kMaxOutset);
  if (radius == 0) return nullptr;
  return makeKernelImage(input, radius, "box blur", [radius](const zreffects::FloatView& in, const zreffects::FloatView& out) {
    zreffects::boxBlur(in, out, radius);
  });
}

ZRCoreImage* createBilateralImage(ZRCoreImage* input, int64_t radius, float range, int64_t step) {
  radius = std::clamp<int64_t>(radius, 0, zreffects::kMaxOutset);
  // The window is not separable, so its cost grows with the square of the radius: past 32
  // taps a side it is sampled, which keeps a large radius from a preset or an archive to
  // a few thousand taps a pixel instead of millions.
  constexpr int64_t kMaxTapsPerSide = 32;
  // Radius 40 gives (40 + 31) / 32 = 2, so offsets run from -40 to 40 in twos, 41 a side; up to
  // radius 32 every neighbour is read unless the caller asks for a larger step.
  step = std::clamp<int64_t>(std::max(step, (radius + kMaxTapsPerSide - 1) / kMaxTapsPerSide), 1,
                             std::max<int64_t>(1, radius));
  if (radius == 0 || !(range > 0)) return nullptr;
  // Taps of the window (offset and spatial weight), the same for every pixel.
  struct Tap {
    int32_t dx, dy;
    float weight;
  };
  auto taps = std::make_shared<std::vector<Tap>>();
  const double sigma = std::max(0.5, radius / 2.0);
  for (int64_t dy = -radius; dy <= radius; dy += step)
    for (int64_t dx = -radius; dx <= radius; dx += step) {
      const double d2 = double(dx * dx + dy * dy);
      // Keeps a disc, not a square: at radius 2 the corner (2, 2) has d2 = 8 > 4 and is dropped,
      // leaving 13 taps.
      if (d2 > double(radius * radius)) continue;
      taps->push_back({int32_t(dx), int32_t(dy), float(std::exp(-d2 / (2 * sigma * sigma)))});
    }
  // For range 0.06, a neighbour 0.06 away in luminosity keeps 61% of its weight and one 0.24 away
  // about 0.03%, which is what preserves edges.
  const float inv = 1.0f / (2.0f * range * range);
  return makeKernelImage(input, radius, "bilateral", [taps, inv](const zreffects::FloatView& in, const zreffects::FloatView& out) {
    for (int64_t y = out.rect.y; y < int64_t{out.rect.y} + out.rect.height; ++y) {
      for (int64_t x = out.rect.x; x < int64_t{out.rect.x} + out.rect.width; ++x) {
        const float* c = zreffects::clampedPixel(in, x, y);
        const float l = zreffects::luminosity(c[0], c[1], c[2]);
        double sum = 0, weights = 0;
        for (const Tap& t : *taps) {
          const float* n = zreffects::clampedPixel(in, x + t.dx, y + t.dy);
          const float d = zreffects::luminosity(n[0], n[1], n[2]) - l;
          const float w = t.weight * std::exp(-d * d * inv);
          // Summing differences from the centre makes the weighted mean the shift itself.
          sum += double(w) * d;
          weights += w;
        }
        // The total can be 0 when every weight underflows, or NaN when a tap is NaN; both fail the
        // test and leave the pixel unchanged.
        const float shift = weights > 0 ? static_cast<float>(sum / weights) : 0.0f;
        float* o = out.pixel(x, y);
        o[0] = c[0] + shift, o[1] = c[1] + shift, o[2] = c[2] + shift, o[3] = c[3];
      }
    }
  });
}

double renderLength(double fullSizePixels, float scale) {
  const double v = fullSizePixels * double(scale);
  // Zero, negative, NaN and infinite lengths all become 0, which the blur factories treat as no
  // blur; only large finite ones are held to kMaxOutset.
  if (!(v > 0) || !std::isfinite(v)) return 0;
  return std::min(v, double(zreffects::kMaxOutset));
}

}  // namespace zrfilters
