// Resampling through a projective map from destination to source coordinates. Affine
// maps (scale, rotation, translation) are the common case: their last row is (0, 0, 1).
// A right-angle turn or an integer shift maps pixel centres onto pixel centres, so the
// interpolation weights are exactly 0 and 1 and such transforms move pixels unchanged.
#include <ZREffects/ZREffectsKernels.h>

#include <ZREffects/ZREffects.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace zreffects {

namespace {

// Catmull-Rom weights, the usual bicubic of image editors.
inline void cubicWeights(double t, double w[4]) {
  // The four weights sum to 1 for samples at -1, 0, 1 and 2 around the base pixel. At t = 0 they
  // are 0, 1, 0, 0, so the base pixel passes unchanged; at t = 0.5 they are -0.0625, 0.5625,
  // 0.5625, -0.0625, and the negative outer ones cause the overshoot clamped later.
  const double t2 = t * t, t3 = t2 * t;
  w[0] = 0.5 * (-t3 + 2 * t2 - t);
  w[1] = 0.5 * (3 * t3 - 5 * t2 + 2);
  w[2] = 0.5 * (-3 * t3 + 4 * t2 + t);
  w[3] = 0.5 * (t3 - t2);
}

// Needs lo <= hi. Indexes beyond the range land on its end, which repeats the edge pixels
// outwards.
inline int64_t clampIndex(int64_t v, int64_t lo, int64_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

// How far beyond the sample point an interpolation reads, in pixels.
int32_t reach(int32_t method) { return method == kZREffectsTransformBicubic ? 2 : 1; }

}  // namespace

// Maps a three by three grid of destination points through the matrix, takes the box around the
// results and grows it by what the interpolation reads. The box is not clipped to any image, so it
// can start at negative coordinates; an empty result also stands for a map that can't be bounded.
ZRRect sourceRectForProjective(ZRRect destination, const double m[9], int32_t method) {
  if (isEmptyRect(destination)) return ZRRect{0, 0, 0, 0};
  double minX = std::numeric_limits<double>::max(), minY = minX;
  double maxX = -minX, maxY = -minX;
  // Corners and edge midpoints: exact for affine maps, a close bound for gentle perspective.
  const double xs[3] = {double(destination.x), destination.x + destination.width / 2.0,
                        double(destination.x) + destination.width};
  const double ys[3] = {double(destination.y), destination.y + destination.height / 2.0,
                        double(destination.y) + destination.height};
  for (double x : xs) {
    for (double y : ys) {
      const double w = m[6] * x + m[7] * y + m[8];
      // One point with w at or below zero, or NaN, gives up the whole rectangle: across that line
      // the projected coordinates run to infinity and a box around the grid would mean nothing.
      if (!(w > 1e-12)) return ZRRect{0, 0, 0, 0};
      const double sx = (m[0] * x + m[1] * y + m[2]) / w;
      const double sy = (m[3] * x + m[4] * y + m[5]) / w;
      minX = std::min(minX, sx);
      maxX = std::max(maxX, sx);
      minY = std::min(minY, sy);
      maxY = std::max(maxY, sy);
    }
  }
  const double limit = 1.0e9;
  // Keeps the casts below within 32 bits: even a box from -1e9 to 1e9 has a width that fits. A NaN
  // bound fails the comparisons and ends here as well.
  if (!(minX > -limit && maxX < limit && minY > -limit && maxY < limit)) return ZRRect{0, 0, 0, 0};
  const int32_t r = reach(method);
  // For a destination 10 wide at 0 and a scale of 2, the points span 0 to 20; bicubic makes that
  // -2 to 22, so the width is 24.
  const int64_t left = static_cast<int64_t>(std::floor(minX)) - r;
  const int64_t top = static_cast<int64_t>(std::floor(minY)) - r;
  const int64_t right = static_cast<int64_t>(std::ceil(maxX)) + r;
  const int64_t bottom = static_cast<int64_t>(std::ceil(maxY)) + r;
  return ZRRect{static_cast<int32_t>(left), static_cast<int32_t>(top), static_cast<int32_t>(right - left),
                static_cast<int32_t>(bottom - top)};
}

// Goes over the destination pixels and pulls each from the source through `m`, which maps
// destination to source. A point outside `valid` takes the background, or zeros when that is null;
// a point inside is interpolated with neighbours held to `valid`, so pixels outside it never bleed
// in.
int32_t resampleProjective(const FloatView& source, ZRRect valid, const FloatView& destination, const double m[9],
                           int32_t method, const float* background) {
  if (method != kZREffectsTransformNearest && method != kZREffectsTransformBilinear &&
      method != kZREffectsTransformBicubic) {
    ZR_LOG_EVENT(kZRNotSupportedErr);
    return kZRNotSupportedErr;
  }
  if (source.planes != destination.planes || destination.planes <= 0) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  const int32_t planes = destination.planes;
  // Clipping to the source's own rectangle is what keeps the clamped indexes below inside its
  // memory.
  valid = intersectRects(valid, source.rect);
  const double vx0 = valid.x, vy0 = valid.y;
  const double vx1 = double(valid.x) + valid.width, vy1 = double(valid.y) + valid.height;
  const int64_t ix0 = valid.x, iy0 = valid.y;
  // The inclusive last column and row, for clamping; vx1 and vy1 above are the exclusive ends that
  // points are tested against.
  const int64_t ix1 = int64_t{valid.x} + valid.width - 1, iy1 = int64_t{valid.y} + valid.height - 1;
  const bool haveValid = !isEmptyRect(valid);

  for (int64_t y = destination.rect.y; y < int64_t{destination.rect.y} + destination.rect.height; ++y) {
    float* out = destination.pixel(destination.rect.x, y);
    const double cy = y + 0.5;
    for (int64_t x = destination.rect.x; x < int64_t{destination.rect.x} + destination.rect.width; ++x, out += planes) {
      const double cx = x + 0.5;
      const double w = m[6] * cx + m[7] * cy + m[8];
      double sx = (m[0] * cx + m[1] * cy + m[2]) / w;
      double sy = (m[3] * cx + m[4] * cy + m[5]) / w;
      // The division above may have been by zero. Its infinities and NaNs, and points with
      // negative w, all fail these negated tests and become background, before a coordinate is
      // cast to an integer.
      if (!haveValid || !(w > 0) || !(sx >= vx0 && sx < vx1 && sy >= vy0 && sy < vy1)) {
        for (int32_t p = 0; p < planes; ++p) out[p] = background ? background[p] : 0.0f;
        continue;
      }
      if (method == kZREffectsTransformNearest) {
        const float* s = source.pixel(clampIndex(static_cast<int64_t>(std::floor(sx)), ix0, ix1),
                                      clampIndex(static_cast<int64_t>(std::floor(sy)), iy0, iy1));
        for (int32_t p = 0; p < planes; ++p) out[p] = s[p];
        continue;
      }
      // Interpolate between pixel centres.
      sx -= 0.5;
      sy -= 0.5;
      // A point at 3.7 becomes 3.2 after the half-pixel shift: base 3, fraction 0.2, so column 3
      // weighs 0.8 and column 4 weighs 0.2. Floor matters below zero: 0.2 becomes -0.3, base -1
      // and fraction 0.7, where truncation would give base 0 and a negative fraction.
      const double fx = std::floor(sx), fy = std::floor(sy);
      const double tx = sx - fx, ty = sy - fy;
      const int64_t bx = static_cast<int64_t>(fx), by = static_cast<int64_t>(fy);
      if (method == kZREffectsTransformBilinear) {
        const float* s00 = source.pixel(clampIndex(bx, ix0, ix1), clampIndex(by, iy0, iy1));
        const float* s10 = source.pixel(clampIndex(bx + 1, ix0, ix1), clampIndex(by, iy0, iy1));
        const float* s01 = source.pixel(clampIndex(bx, ix0, ix1), clampIndex(by + 1, iy0, iy1));
        const float* s11 = source.pixel(clampIndex(bx + 1, ix0, ix1), clampIndex(by + 1, iy0, iy1));
        // The products sum to 1, so a flat area keeps its value.
        const double w00 = (1 - tx) * (1 - ty), w10 = tx * (1 - ty), w01 = (1 - tx) * ty, w11 = tx * ty;
        for (int32_t p = 0; p < planes; ++p) {
          out[p] = static_cast<float>(w00 * s00[p] + w10 * s10[p] + w01 * s01[p] + w11 * s11[p]);
        }
        continue;
      }
      double wx[4], wy[4];
      cubicWeights(tx, wx);
      cubicWeights(ty, wy);
      for (int32_t p = 0; p < planes; ++p) {
        // The same weights serve all planes: each of four rows is summed across, then the row sums
        // are combined down, sixteen samples for one output sample.
        double sum = 0;
        for (int32_t j = 0; j < 4; ++j) {
          const int64_t yy = clampIndex(by - 1 + j, iy0, iy1);
          double row = 0;
          for (int32_t i = 0; i < 4; ++i) row += wx[i] * source.pixel(clampIndex(bx - 1 + i, ix0, ix1), yy)[p];
          sum += wy[j] * row;
        }
        // Catmull-Rom overshoots at hard edges; samples stay in the range they came from.
        out[p] = static_cast<float>(std::min(std::max(sum, 0.0), 1.0));
      }
    }
  }
  return kZRNoErr;
}

}  // namespace zreffects
