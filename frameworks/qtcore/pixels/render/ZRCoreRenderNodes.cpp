/*
 * Builds the graph nodes that move pixels about, and the 3 x 3 map arithmetic that sizes and
 * drives the warps. Rendering pulls: Renderer::render asks a node through roiForRect which input
 * pixels a rectangle of output needs, renders those into a tile, then hands the tile to
 * renderTile. So roiForRect has to cover whatever renderTile reads, and both work from the
 * output-to-input direction of the map. A crop can skip the intermediate tile, because it reports
 * itself as a whole-pixel move. The factories at the end derive the inverse maps and extents that
 * the nodes keep unchanged from then on.
 */
#include "ZRCoreRenderNodes.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace zrrender {

PointImage::~PointImage() = default;

namespace {

// The extent starts at (0, 0) wherever the rectangle lay, and the rectangle is not clipped to the
// input. With rect {10, 5, 100, 80}, output pixel (0, 0) is input pixel (10, 5), and output pixels
// that fall beyond the input come out transparent.
class CropImage : public ZRCoreImage {
 public:
  CropImage(ZRCoreImage* input, ZRRect rect)
      : ZRCoreImage(ZRRect{0, 0, rect.width, rect.height}, {input}), mOffset{rect.x, rect.y} {}

  ZRRect roiForRect(ZRRect rect, int32_t) const override {
    return ZRRect{rect.x + mOffset.x, rect.y + mOffset.y, rect.width, rect.height};
  }
  bool mapPointFromInput(ZRPointF& p, int32_t) const override {
    p.x -= static_cast<float>(mOffset.x);
    p.y -= static_cast<float>(mOffset.y);
    return true;
  }
  bool mapPointToInput(ZRPointF& p, int32_t) const override {
    p.x += static_cast<float>(mOffset.x);
    p.y += static_cast<float>(mOffset.y);
    return true;
  }

 protected:
  const char* kind() const override { return "crop"; }
  // Renderer::render acts on this answer by shifting the output tile's rectangle by the offset and
  // rendering the input straight into the same memory. The offset must therefore agree with
  // roiForRect.
  bool translationOfInput(ZRPoint& offset) const override {
    offset = mOffset;
    return true;
  }
  int32_t renderTile(const std::vector<Tile>& inputs, Tile& out) const override {
    const Tile& in = inputs[0];
    // Pixels of the output whose input pixel exists; the rest stays transparent.
    const ZRRect wanted{out.rect.x + mOffset.x, out.rect.y + mOffset.y, out.rect.width, out.rect.height};
    const ZRRect have = zreffects::intersectRects(wanted, in.rect);
    // The whole tile is cleared first because its memory may start undefined and the copy below
    // touches only the overlap.
    for (int64_t y = 0; y < out.rect.height; ++y) std::fill(out.pixel(out.rect.x, out.rect.y + y), out.pixel(out.rect.x, out.rect.y + y) + int64_t{out.rect.width} * 4, 0.0f);
    for (int64_t y = have.y; y < int64_t{have.y} + have.height; ++y) {
      std::memcpy(out.pixel(int64_t{have.x} - mOffset.x, y - mOffset.y), in.pixel(have.x, y),
                  static_cast<size_t>(have.width) * 4 * sizeof(float));
    }
    return kZRNoErr;
  }

 private:
  ZRPoint mOffset;
};

// The forward map serves only to carry points from input to output; regions, pixels and points
// going back use the inverse. The two must belong together, which createWarpImage ensures by
// computing one from the other.
class WarpImage : public ZRCoreImage {
 public:
  WarpImage(ZRCoreImage* input, ZRRect extent, const Projective& forward, const Projective& inverse)
      : ZRCoreImage(extent, {input}), mForward(forward), mInverse(inverse) {}

  ZRRect roiForRect(ZRRect rect, int32_t) const override {
    return zreffects::sourceRectForProjective(rect, mInverse.m, 1);
  }
  bool mapPointFromInput(ZRPointF& p, int32_t) const override { return mForward.apply(p); }
  bool mapPointToInput(ZRPointF& p, int32_t) const override { return mInverse.apply(p); }

 protected:
  const char* kind() const override { return "warp"; }
  int32_t renderTile(const std::vector<Tile>& inputs, Tile& out) const override {
    if (zreffects::isEmptyRect(inputs[0].rect)) return kZRNoErr;  // already transparent
    return zreffects::resampleProjective(inputs[0], inputAt(0)->extent(), out, mInverse.m, 1, nullptr);
  }

 private:
  Projective mForward, mInverse;
};

// Radii are measured in units of mNorm, half the extent's diagonal, so one k bends images of
// different sizes alike. The forward map is a plain formula, while the way back has to be solved
// step by step in toInput, which regions and pixels both depend on.
class RadialWarpImage : public ZRCoreImage {
 public:
  RadialWarpImage(ZRCoreImage* input, double k) : ZRCoreImage(input->extent(), {input}), mK(k) {
    const ZRRect e = input->extent();
    mCx = e.x + e.width / 2.0;
    mCy = e.y + e.height / 2.0;
    // A 6 x 8 extent gives hypot(3, 4) = 5. The lower limit of 1 keeps the divisions by mNorm
    // defined when the extent is empty.
    mNorm = std::max(1.0, std::hypot(e.width / 2.0, e.height / 2.0));
  }

  // Output pixel -> input point: the inverse of r -> r (1 + k r^2) by Newton steps.
  bool toInput(double& x, double& y) const {
    const double dx = (x - mCx) / mNorm, dy = (y - mCy) / mNorm;
    const double rd = std::hypot(dx, dy);
    // The centre stays where it is, and r / rd below would divide by zero there.
    if (rd == 0.0) return true;
    double r = rd;
    // With k = 0.1 and rd = 1.1 the first step goes from 1.1 to about 1.0023, closing in on r = 1,
    // since 1 (1 + 0.1) = 1.1.
    for (int i = 0; i < 8; ++i) {
      const double f = r * (1 + mK * r * r) - rd;
      const double df = 1 + 3 * mK * r * r;
      // For negative k the slope falls to zero at r^2 = -1 / (3k), where the forward map turns
      // back on itself and a Newton step would divide by almost nothing.
      if (!(std::fabs(df) > 1e-9)) return false;
      r -= f / df;
    }
    // Written so that NaN fails too. x and y are still untouched here, so a caller keeps its point
    // when the answer is false.
    if (!(r >= 0) || !std::isfinite(r)) return false;
    x = mCx + dx * (r / rd) * mNorm;
    y = mCy + dy * (r / rd) * mNorm;
    return true;
  }

  ZRRect roiForRect(ZRRect rect, int32_t) const override {
    double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
    constexpr int kSteps = 16;
    // Seventeen points on each side of the rectangle are mapped back: sides 0 and 1 are top and
    // bottom, 2 and 3 are left and right. Points without an inverse are left out of the box.
    for (int i = 0; i <= kSteps; ++i) {
      for (int side = 0; side < 4; ++side) {
        const double t = double(i) / kSteps;
        double x = side < 2 ? rect.x + t * rect.width : (side == 2 ? rect.x : double(rect.x) + rect.width);
        double y = side < 2 ? (side == 0 ? rect.y : double(rect.y) + rect.height) : rect.y + t * rect.height;
        if (!toInput(x, y)) continue;
        minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
      }
    }
    // The starting values are still crossed only if no sampled point could be mapped; the region
    // is then empty.
    if (minX > maxX) return ZRRect{0, 0, 0, 0};
    // The map bends edges: a margin covers the bulge between the sampled points.
    const int32_t margin = 2 + static_cast<int32_t>(std::ceil(std::fabs(mK) * std::max(rect.width, rect.height) / 8.0));
    // The margin is added on both sides, hence twice in the sizes. For k = 0.1 and a 256 x 256
    // rectangle it is 2 + ceil(3.2) = 6 pixels.
    return ZRRect{static_cast<int32_t>(std::floor(minX)) - margin, static_cast<int32_t>(std::floor(minY)) - margin,
                  static_cast<int32_t>(std::ceil(maxX) - std::floor(minX)) + 2 * margin,
                  static_cast<int32_t>(std::ceil(maxY) - std::floor(minY)) + 2 * margin};
  }
  bool mapPointFromInput(ZRPointF& p, int32_t) const override {
    const double dx = (p.x - mCx) / mNorm, dy = (p.y - mCy) / mNorm;
    const double f = 1 + mK * (dx * dx + dy * dy);
    p.x = static_cast<float>(mCx + dx * f * mNorm);
    p.y = static_cast<float>(mCy + dy * f * mNorm);
    return true;
  }
  bool mapPointToInput(ZRPointF& p, int32_t) const override {
    double x = p.x, y = p.y;
    if (!toInput(x, y)) return false;
    p.x = static_cast<float>(x);
    p.y = static_cast<float>(y);
    return true;
  }

 protected:
  const char* kind() const override { return "radial"; }
  int32_t renderTile(const std::vector<Tile>& inputs, Tile& out) const override {
    const Tile& in = inputs[0];
    // Points outside this overlap come out transparent even where the input's extent has them, so
    // the result relies on roiForRect having asked for enough.
    const ZRRect valid = zreffects::intersectRects(inputAt(0)->extent(), in.rect);
    for (int64_t y = out.rect.y; y < int64_t{out.rect.y} + out.rect.height; ++y) {
      float* d = out.pixel(out.rect.x, y);
      for (int64_t x = out.rect.x; x < int64_t{out.rect.x} + out.rect.width; ++x, d += 4) {
        // The map works on continuous coordinates, in which a pixel's centre lies half a pixel in
        // from its corner.
        double sx = x + 0.5, sy = y + 0.5;
        // The empty test must come first: with nothing valid, the clamps below would have no
        // proper range and there would be no pixel to read.
        if (zreffects::isEmptyRect(valid) || !toInput(sx, sy) || sx < valid.x || sy < valid.y ||
            sx >= double(valid.x) + valid.width || sy >= double(valid.y) + valid.height) {
          std::fill(d, d + 4, 0.0f);
          continue;
        }
        // Back to a scale where whole numbers are pixel centres, so that the fractions are the
        // bilinear weights.
        sx -= 0.5;
        sy -= 0.5;
        const double fx = std::floor(sx), fy = std::floor(sy), tx = sx - fx, ty = sy - fy;
        // Clamping repeats the edge pixel instead of blending with what lies outside. With valid.x
        // = 0, a point at 0.25 becomes -0.25, its neighbours -1 and 0 both become 0, and it takes
        // the edge colour in full.
        const int64_t x0 = std::clamp<int64_t>(int64_t(fx), valid.x, int64_t{valid.x} + valid.width - 1);
        const int64_t x1 = std::clamp<int64_t>(int64_t(fx) + 1, valid.x, int64_t{valid.x} + valid.width - 1);
        const int64_t y0 = std::clamp<int64_t>(int64_t(fy), valid.y, int64_t{valid.y} + valid.height - 1);
        const int64_t y1 = std::clamp<int64_t>(int64_t(fy) + 1, valid.y, int64_t{valid.y} + valid.height - 1);
        for (int p = 0; p < 4; ++p) {
          d[p] = static_cast<float>((1 - tx) * (1 - ty) * in.pixel(x0, y0)[p] + tx * (1 - ty) * in.pixel(x1, y0)[p] +
                                    (1 - tx) * ty * in.pixel(x0, y1)[p] + tx * ty * in.pixel(x1, y1)[p]);
        }
      }
    }
    return kZRNoErr;
  }

 private:
  double mK, mCx, mCy, mNorm;
};

}  // namespace

bool Projective::apply(ZRPointF& p) const {
  // A w near zero sends the point to infinity, and p is then left as it was. A negative w passes
  // here, unlike in boundingBox and boundingRect.
  const double w = m[6] * p.x + m[7] * p.y + m[8];
  if (!(std::fabs(w) > 1e-12)) return false;
  const double x = (m[0] * p.x + m[1] * p.y + m[2]) / w;
  const double y = (m[3] * p.x + m[4] * p.y + m[5]) / w;
  if (!std::isfinite(x) || !std::isfinite(y)) return false;
  p.x = static_cast<float>(x);
  p.y = static_cast<float>(y);
  return true;
}

// The inverse is the transposed cofactors over the determinant: scale(2, 4) has determinant 8 and
// gives 4/8 = 0.5 and 2/8 = 0.25. The limit on the determinant is absolute, so a scale of 1e-8
// both ways (1e-16) counts as not invertible. The results are gathered in r first, so `inverse`
// may be the object itself.
bool Projective::inverted(Projective& inverse) const {
  const double* a = m;
  const double c0 = a[4] * a[8] - a[5] * a[7], c1 = a[5] * a[6] - a[3] * a[8], c2 = a[3] * a[7] - a[4] * a[6];
  const double det = a[0] * c0 + a[1] * c1 + a[2] * c2;
  if (!(std::fabs(det) > 1e-15) || !std::isfinite(det)) return false;
  const double r[9] = {c0, a[2] * a[7] - a[1] * a[8], a[1] * a[5] - a[2] * a[4],
                       c1, a[0] * a[8] - a[2] * a[6], a[2] * a[3] - a[0] * a[5],
                       c2, a[1] * a[6] - a[0] * a[7], a[0] * a[4] - a[1] * a[3]};
  for (int i = 0; i < 9; ++i) inverse.m[i] = r[i] / det;
  return true;
}

// The product is next times this, and order matters: translation(10, 0).then(scale(2, 2)) takes x
// to 2x + 20, the other order to 2x + 10.
Projective Projective::then(const Projective& next) const {
  Projective out;
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) {
      out.m[r * 3 + c] = next.m[r * 3] * m[c] + next.m[r * 3 + 1] * m[3 + c] + next.m[r * 3 + 2] * m[6 + c];
    }
  }
  return out;
}

Projective Projective::translation(double x, double y) { return Projective{{1, 0, x, 0, 1, y, 0, 0, 1}}; }

Projective Projective::scale(double sx, double sy) { return Projective{{sx, 0, 0, 0, sy, 0, 0, 0, 1}}; }

Projective Projective::rotation(double degrees) {
  double c = 0, s = 0;
  const double quarter = degrees / 90.0;
  if (quarter == std::round(quarter)) {
    // The remainder of a negative number is negative in C++, so 4 is added: -90 degrees gives -1,
    // then 3, the entry (0, -1).
    const int q = ((static_cast<int>(std::round(quarter)) % 4) + 4) % 4;
    const double cs[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    c = cs[q][0];
    s = cs[q][1];
  } else {
    const double radians = degrees * M_PI / 180.0;
    c = std::cos(radians);
    s = std::sin(radians);
  }
  // With y pointing down, (1, 0) turning to (c, s) is clockwise on screen.
  return Projective{{c, -s, 0, s, c, 0, 0, 0, 1}};
}

namespace {

// The exact bounding box of a rectangle's mapped corners; false through infinity.
bool boundingBox(ZRRect rect, const Projective& map, double& minX, double& minY, double& maxX, double& maxY) {
  minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
  const double xs[2] = {double(rect.x), double(rect.x) + rect.width};
  const double ys[2] = {double(rect.y), double(rect.y) + rect.height};
  for (double x : xs) {
    for (double y : ys) {
      const double w = map.m[6] * x + map.m[7] * y + map.m[8];
      // w is linear in x and y, so when it is positive at the four corners it is positive all over
      // the rectangle, and the mapped corners then bound everything in it.
      if (!(w > 1e-12)) return false;
      const double px = (map.m[0] * x + map.m[1] * y + map.m[2]) / w;
      const double py = (map.m[3] * x + map.m[4] * y + map.m[5]) / w;
      minX = std::min(minX, px), maxX = std::max(maxX, px), minY = std::min(minY, py), maxY = std::max(maxY, py);
    }
  }
  // These limits keep a width or height within 2e9, which still fits an int32_t.
  return std::fabs(minX) < 1e9 && std::fabs(minY) < 1e9 && std::fabs(maxX) < 1e9 && std::fabs(maxY) < 1e9;
}

constexpr double kSnap = 1.0 / 256;

}  // namespace

// A 4 x 5 rectangle turned a quarter about its centre (2, 2.5) spans -0.5 to 4.5 across and 0.5 to
// 4.5 down. This gives 5 x 4, where boundingRect, rounding each edge outwards, gives 6 x 5. A map
// that fails gives {0, 0}; otherwise each side is at least 1.
ZRSize boundingSize(ZRRect rect, const Projective& map) {
  double minX, minY, maxX, maxY;
  if (!boundingBox(rect, map, minX, minY, maxX, maxY)) return ZRSize{0, 0};
  return ZRSize{static_cast<int32_t>(std::max(1.0, std::ceil(maxX - minX - kSnap))),
                static_cast<int32_t>(std::max(1.0, std::ceil(maxY - minY - kSnap)))};
}

ZRRect boundingRect(ZRRect rect, const Projective& map) {
  double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
  const double xs[2] = {double(rect.x), double(rect.x) + rect.width};
  const double ys[2] = {double(rect.y), double(rect.y) + rect.height};
  for (double x : xs) {
    for (double y : ys) {
      const double w = map.m[6] * x + map.m[7] * y + map.m[8];
      if (!(w > 1e-12)) return ZRRect{0, 0, 0, 0};
      const double px = (map.m[0] * x + map.m[1] * y + map.m[2]) / w;
      const double py = (map.m[3] * x + map.m[4] * y + map.m[5]) / w;
      minX = std::min(minX, px), maxX = std::max(maxX, px), minY = std::min(minY, py), maxY = std::max(maxY, py);
    }
  }
  // Hides the constant of the same name and value that boundingSize uses; the two must change
  // together to keep the same tolerance.
  constexpr double kSnap = 1.0 / 256;
  // A left edge at 9.998 becomes 10, but one at 9.99 becomes 9; a right edge at 20.002 becomes 20,
  // but one at 20.01 becomes 21.
  const double left = std::floor(minX + kSnap), top = std::floor(minY + kSnap);
  const double right = std::ceil(maxX - kSnap), bottom = std::ceil(maxY - kSnap);
  // An image shrunk to less than the tolerance can end with right equal to left, which gives an
  // empty rectangle. The other limits keep the casts below in range.
  if (!(right > left && bottom > top) || std::fabs(left) > 1e9 || std::fabs(top) > 1e9 || right - left > 2e9 ||
      bottom - top > 2e9) {
    return ZRRect{0, 0, 0, 0};
  }
  return ZRRect{static_cast<int32_t>(left), static_cast<int32_t>(top), static_cast<int32_t>(right - left),
                static_cast<int32_t>(bottom - top)};
}

ZRCoreImage* createCropImage(ZRCoreImage* input, ZRRect rect) { return new CropImage(input, rect); }

// The inverse is found before any node is made, since a warp cannot fetch a single pixel without
// it. Callers must be ready for null.
ZRCoreImage* createWarpImage(ZRCoreImage* input, ZRRect extent, const Projective& forward) {
  Projective inverse;
  if (!forward.inverted(inverse)) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return nullptr;
  }
  return new WarpImage(input, extent, forward, inverse);
}

// A scale of 0 has no inverse, so the result is null, as in createWarpImage.
ZRCoreImage* createScaleImage(ZRCoreImage* input, double scale) {
  const Projective forward = Projective::scale(scale, scale);
  return createWarpImage(input, boundingRect(input->extent(), forward), forward);
}

ZRCoreImage* createRadialWarpImage(ZRCoreImage* input, double k) { return new RadialWarpImage(input, k); }

}  // namespace zrrender
