#include "ZRCoreDefringeOps.h"

#include "ZRCoreNeighbourhoodOps.h"

#include <ZREffects/ZREffectsColor.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace zrfilters {

namespace {

// How far from an edge a fringe reaches, in full-size pixels.
constexpr double kReach = 4.0;
// The luminosity step across the reach that counts as a high-contrast edge (fading in
// from the first to the second).
constexpr float kEdgeLow = 0.12f, kEdgeHigh = 0.35f;
// Pixels with less colour than this (the spread of their channels) have none to lose.
constexpr float kChromaLow = 0.03f, kChromaHigh = 0.12f;

struct Band {
  float centre, half, soft;  // degrees of hue: full inside centre ± half, none past soft more
  float weight(float hue) const {
    float d = std::fabs(hue - centre);
    if (d > 180.0f) d = 360.0f - d;
    return 1.0f - smoothstep(half, half + soft, d);
  }
};
constexpr Band kPurple{280.0f, 30.0f, 20.0f};
constexpr Band kGreen{120.0f, 35.0f, 20.0f};

inline float luma(const float* p) { return zreffects::luminosity(p[0], p[1], p[2]); }

}  // namespace

ZRCoreImage* createDefringedImage(ZRCoreImage* input, const DefringeSettings& s, float scale) {
  if (s.isIdentity()) return nullptr;
  const float purple = clamp01(s.purple), green = clamp01(s.green);
  const int64_t radius = std::max<int64_t>(1, renderPixels(kReach, scale));
  return makeKernelImage(input, radius, "defringe", [=](const zreffects::FloatView& in, const zreffects::FloatView& out) {
    // The luminosity's smallest and largest value within the reach of each output pixel:
    // along the rows over the input tile, then down the columns.
    const int64_t x0 = out.rect.x, y0 = out.rect.y, w = out.rect.width, h = out.rect.height;
    const int64_t rows = h + 2 * radius;
    std::vector<float> rowMin(static_cast<size_t>(rows * w)), rowMax(rowMin.size());
    for (int64_t j = 0; j < rows; ++j) {
      const int64_t y = y0 - radius + j;
      for (int64_t i = 0; i < w; ++i) {
        float lo = 1e9f, hi = -1e9f;
        for (int64_t dx = -radius; dx <= radius; ++dx) {
          const float l = luma(zreffects::clampedPixel(in, x0 + i + dx, y));
          lo = std::min(lo, l), hi = std::max(hi, l);
        }
        rowMin[static_cast<size_t>(j * w + i)] = lo;
        rowMax[static_cast<size_t>(j * w + i)] = hi;
      }
    }
    for (int64_t j = 0; j < h; ++j) {
      for (int64_t i = 0; i < w; ++i) {
        float lo = 1e9f, hi = -1e9f;
        for (int64_t dy = 0; dy <= 2 * radius; ++dy) {
          lo = std::min(lo, rowMin[static_cast<size_t>((j + dy) * w + i)]);
          hi = std::max(hi, rowMax[static_cast<size_t>((j + dy) * w + i)]);
        }
        const float* p = zreffects::clampedPixel(in, x0 + i, y0 + j);
        float* o = out.pixel(x0 + i, y0 + j);
        o[0] = p[0], o[1] = p[1], o[2] = p[2], o[3] = p[3];
        const float edge = smoothstep(kEdgeLow, kEdgeHigh, hi - lo);
        if (edge <= 0) continue;
        const float chroma = std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]});
        const float coloured = smoothstep(kChromaLow, kChromaHigh, chroma);
        if (coloured <= 0) continue;
        const float hue = zreffects::rgbToHSV(p[0], p[1], p[2]).h;
        const float reduce = std::min(1.0f, purple * kPurple.weight(hue) + green * kGreen.weight(hue)) * edge * coloured;
        if (reduce <= 0) continue;
        const float l = luma(p);
        for (int c = 0; c < 3; ++c) o[c] = l + (1 - reduce) * (p[c] - l);
      }
    }
  });
}

}  // namespace zrfilters
