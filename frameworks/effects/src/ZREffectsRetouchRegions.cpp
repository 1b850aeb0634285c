// The region kernels of the retouch functions: a pyramid fill of holes (each filled value
// a weighted mean of the pixels around the hole), texture for blemishes, and cloning.
#include <ZREffects/ZREffectsRetouch.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace zreffects {

namespace {

// Smoothing passes over the hole after the pyramid fill: they take out the blocks of the
// coarse levels and keep every value a mean of known ones.
constexpr int32_t kRelaxPasses = 24;

// Clips rect to bounds first, then grows it on each side and clips again, so a hole partly outside
// the image grows from its visible part only. The sums run in 64 bits, as a rectangle near the
// int32 limits would overflow. A hole that misses the bounds gives an empty rectangle.
ZRRect growInside(ZRRect rect, int64_t by, ZRRect bounds) {
  const ZRRect hole = intersectRects(rect, bounds);
  if (isEmptyRect(hole)) return ZRRect{0, 0, 0, 0};
  const int64_t x0 = std::max<int64_t>(int64_t{hole.x} - by, bounds.x);
  const int64_t y0 = std::max<int64_t>(int64_t{hole.y} - by, bounds.y);
  const int64_t x1 = std::min<int64_t>(int64_t{hole.x} + hole.width + by, int64_t{bounds.x} + bounds.width);
  const int64_t y1 = std::min<int64_t>(int64_t{hole.y} + hole.height + by, int64_t{bounds.y} + bounds.height);
  return ZRRect{static_cast<int32_t>(x0), static_cast<int32_t>(y0), static_cast<int32_t>(x1 - x0),
                static_cast<int32_t>(y1 - y0)};
}

// One level of the fill pyramid: values (planes per pixel) and how much of each pixel is
// known (0 .. 1).
struct Level {
  int64_t width = 0, height = 0;
  std::vector<float> value, weight;
};

// The bounding rectangle (in the view's coordinates) of the pixels with coverage above 0.
ZRRect holeBounds(ZRRect rect, const float* coverage) {
  // The start values are crossed over, so x0 stays above x1 when no pixel is covered, which the
  // test after the loops turns into an empty rectangle.
  int64_t x0 = INT64_MAX, y0 = INT64_MAX, x1 = INT64_MIN, y1 = INT64_MIN;
  for (int64_t y = 0; y < rect.height; ++y) {
    const float* row = coverage + y * rect.width;
    for (int64_t x = 0; x < rect.width; ++x) {
      if (row[x] > 0.0f) {
        x0 = std::min(x0, x), x1 = std::max(x1, x);
        y0 = std::min(y0, y), y1 = std::max(y1, y);
      }
    }
  }
  if (x0 > x1) return ZRRect{0, 0, 0, 0};
  return ZRRect{static_cast<int32_t>(rect.x + x0), static_cast<int32_t>(rect.y + y0),
                static_cast<int32_t>(x1 - x0 + 1), static_cast<int32_t>(y1 - y0 + 1)};
}

// Fills every pixel of `filled` (width x height x planes, row by row) whose coverage is
// above 0 from the others. 1005 when none is known.
int32_t pyramidFill(const FloatView& pixels, const float* coverage, const CancelCheck& cancel,
                    std::vector<float>& filled) {
  const int64_t width = pixels.rect.width, height = pixels.rect.height;
  const int32_t planes = pixels.planes;
  std::vector<Level> levels(1);
  Level& base = levels[0];
  base.width = width, base.height = height;
  base.value.resize(static_cast<size_t>(width * height * planes));
  base.weight.resize(static_cast<size_t>(width * height));
  bool anyKnown = false;
  for (int64_t y = 0; y < height; ++y) {
    for (int64_t x = 0; x < width; ++x) {
      const int64_t i = y * width + x;
      // Even the faintest coverage makes a pixel unknown, so a half masked pixel does not leak its
      // old colour into the fill. Weight 0 keeps it out of the sums below.
      const bool known = !(coverage[i] > 0.0f);
      anyKnown = anyKnown || known;
      base.weight[i] = known ? 1.0f : 0.0f;
      const float* px = pixels.data + y * pixels.stride + x * planes;
      for (int32_t p = 0; p < planes; ++p) base.value[i * planes + p] = known ? px[p] : 0.0f;
    }
  }
  if (!anyKnown) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  // Push: each coarser pixel is the weighted mean of the known part of its 2 x 2 block.
  while (levels.back().width > 1 || levels.back().height > 1) {
    if (cancel()) return kUserCancelledErr;
    const Level& fine = levels.back();
    Level coarse;
    // Sizes round up so that an odd last row or column gets a coarse pixel of its own: 5 x 3
    // becomes 3 x 2, then 2 x 1, then 1 x 1.
    coarse.width = (fine.width + 1) / 2, coarse.height = (fine.height + 1) / 2;
    coarse.value.assign(static_cast<size_t>(coarse.width * coarse.height * planes), 0.0f);
    coarse.weight.assign(static_cast<size_t>(coarse.width * coarse.height), 0.0f);
    for (int64_t y = 0; y < coarse.height; ++y) {
      for (int64_t x = 0; x < coarse.width; ++x) {
        const int64_t c = y * coarse.width + x;
        float sum = 0.0f;
        float acc[8] = {0, 0, 0, 0, 0, 0, 0, 0};
        for (int64_t dy = 0; dy < 2; ++dy) {
          for (int64_t dx = 0; dx < 2; ++dx) {
            const int64_t fx = 2 * x + dx, fy = 2 * y + dy;
            if (fx >= fine.width || fy >= fine.height) continue;
            const int64_t f = fy * fine.width + fx;
            const float w = fine.weight[f];
            if (!(w > 0.0f)) continue;
            sum += w;
            for (int32_t p = 0; p < planes && p < 8; ++p) acc[p] += w * fine.value[f * planes + p];
          }
        }
        if (sum > 0.0f) {
          for (int32_t p = 0; p < planes && p < 8; ++p) coarse.value[c * planes + p] = acc[p] / sum;
        }
        // One known pixel is enough for full weight: a block with a single known 0.8 has sum 1 and
        // value 0.8, and one with three known pixels has sum 3, capped to 1. As the base holds
        // only 0 and 1, so does each coarser level, and the top pixel is known because anyKnown
        // was checked.
        coarse.weight[c] = std::min(1.0f, sum);
      }
    }
    levels.push_back(std::move(coarse));
  }
  // Pull: from the coarsest level down, the unknown part of each pixel takes the level
  // below it, sampled between its pixels' centres (all of them filled by then).
  for (size_t l = levels.size() - 1; l-- > 0;) {
    if (cancel()) return kUserCancelledErr;
    Level& fine = levels[l];
    const Level& coarse = levels[l + 1];
    for (int64_t y = 0; y < fine.height; ++y) {
      // Maps the fine pixel's centre into the coarse grid: y = 1 gives 1.5 / 2 - 0.5 = 0.25, a
      // quarter of the way from coarse row 0 to row 1. y = 0 gives -0.25, which the clamp brings
      // to 0.
      const double cy = std::clamp((y + 0.5) / 2.0 - 0.5, 0.0, double(coarse.height - 1));
      const int64_t y0 = static_cast<int64_t>(cy), y1 = std::min(y0 + 1, coarse.height - 1);
      const float fy = static_cast<float>(cy - y0);
      for (int64_t x = 0; x < fine.width; ++x) {
        const int64_t f = y * fine.width + x;
        const float w = fine.weight[f];
        if (w >= 1.0f) continue;
        const double cx = std::clamp((x + 0.5) / 2.0 - 0.5, 0.0, double(coarse.width - 1));
        const int64_t x0 = static_cast<int64_t>(cx), x1 = std::min(x0 + 1, coarse.width - 1);
        const float fx = static_cast<float>(cx - x0);
        for (int32_t p = 0; p < planes; ++p) {
          const float a = coarse.value[(y0 * coarse.width + x0) * planes + p];
          const float b = coarse.value[(y0 * coarse.width + x1) * planes + p];
          const float c = coarse.value[(y1 * coarse.width + x0) * planes + p];
          const float d = coarse.value[(y1 * coarse.width + x1) * planes + p];
          const float up = (a * (1 - fx) + b * fx) * (1 - fy) + (c * (1 - fx) + d * fx) * fy;
          float& v = fine.value[f * planes + p];
          v = w * v + (1.0f - w) * up;
        }
        fine.weight[f] = 1.0f;
      }
    }
  }
  filled = std::move(levels[0].value);
  // Relax: hole pixels become the mean of their four neighbours (inside the area).
  std::vector<float> next(filled);
  // Each pass reads filled and writes next, so the result does not depend on the scan order.
  for (int32_t pass = 0; pass < kRelaxPasses; ++pass) {
    if (cancel()) return kUserCancelledErr;
    for (int64_t y = 0; y < height; ++y) {
      for (int64_t x = 0; x < width; ++x) {
        const int64_t i = y * width + x;
        if (!(coverage[i] > 0.0f)) continue;
        int32_t n = 0;
        float acc[8] = {0, 0, 0, 0, 0, 0, 0, 0};
        const int64_t nx[4] = {x - 1, x + 1, x, x}, ny[4] = {y, y, y - 1, y + 1};
        for (int32_t k = 0; k < 4; ++k) {
          // Neighbours beyond the area are left out of the mean. At least one remains, since an
          // area of a single covered pixel has already been refused for want of a known one, so n
          // is not 0 in the division.
          if (nx[k] < 0 || ny[k] < 0 || nx[k] >= width || ny[k] >= height) continue;
          const int64_t j = ny[k] * width + nx[k];
          for (int32_t p = 0; p < planes && p < 8; ++p) acc[p] += filled[j * planes + p];
          ++n;
        }
        for (int32_t p = 0; p < planes && p < 8; ++p) next[i * planes + p] = acc[p] / static_cast<float>(n);
      }
    }
    // Pixels outside the hole are never written: both buffers keep their values.
    filled.swap(next);
  }
  return kZRNoErr;
}

// The limit of 8 planes matches the fixed accumulators in pyramidFill. Both views must cover the
// same rectangle because one position walks coverage, pixels and out together. coverage has no
// stride and must hold width x height values.
bool checkRegion(const FloatView& pixels, const float* coverage, const FloatView& out) {
  return pixels.data && coverage && out.data && pixels.planes > 0 && pixels.planes <= 8 &&
         out.planes == pixels.planes && out.rect.x == pixels.rect.x && out.rect.y == pixels.rect.y &&
         out.rect.width == pixels.rect.width && out.rect.height == pixels.rect.height &&
         !isEmptyRect(pixels.rect);
}

}  // namespace

// The margin grows with the hole: 20 x 10 pixels away from the image edges get 8 + 20 / 2 = 18
// more per side, a 56 x 46 area.
ZRRect inpaintWorkArea(ZRRect holeRect, ZRRect imageBounds) {
  const int64_t side = std::max<int64_t>(holeRect.width, holeRect.height);
  return growInside(holeRect, 8 + side / 2, imageBounds);
}

ZRRect blemishWorkArea(ZRRect holeRect, ZRRect imageBounds, int32_t textureSize) {
  // Room for the fill and for the patch of texture beside the hole (one hole's side and a
  // texture's size away), with the texture's blur around it.
  const int64_t side = std::max<int64_t>(holeRect.width, holeRect.height);
  const int64_t texture = std::max<int64_t>(1, textureSize);
  // A 20 x 20 hole with texture size 4 gets 8 + 20 + 8 = 36 pixels per side. blemishRegion looks
  // 20 + 4 = 24 pixels away and 2 further for the blur, so the patch fits unless the image edge
  // cuts the area. Keep this margin in step with the distance and radius used there.
  return growInside(holeRect, 8 + side + 2 * texture, imageBounds);
}

// The fill is finished before the first output pixel is written, so an error or a cancel leaves
// out untouched.
int32_t inpaintRegion(const FloatView& pixels, const float* coverage, int32_t colourPlanes, const CancelCheck& cancel,
                      const FloatView& out) {
  if (!checkRegion(pixels, coverage, out) || colourPlanes <= 0 || colourPlanes > pixels.planes) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  std::vector<float> filled;
  const int32_t result = pyramidFill(pixels, coverage, cancel, filled);
  if (result != kZRNoErr) return result;
  const int64_t width = pixels.rect.width;
  const int32_t planes = pixels.planes;
  for (int64_t y = 0; y < pixels.rect.height; ++y) {
    for (int64_t x = 0; x < width; ++x) {
      const int64_t i = y * width + x;
      const float c = std::clamp(coverage[i], 0.0f, 1.0f);
      const float* s = pixels.data + y * pixels.stride + x * planes;
      float* d = out.data + y * out.stride + x * planes;
      // Coverage acts as the mix: source 0.2, fill 0.6 and coverage 0.25 give 0.2 + 0.25 x 0.4 =
      // 0.3.
      for (int32_t p = 0; p < planes; ++p) d[p] = c > 0.0f ? s[p] + c * (filled[i * planes + p] - s[p]) : s[p];
    }
  }
  return kZRNoErr;
}

// Takes the tone from the pyramid fill and the grain from a nearby uncovered patch, then mixes the
// two in by coverage times opacity. If no patch fits, the smooth fill is used alone and the call
// still succeeds.
int32_t blemishRegion(const FloatView& pixels, const float* coverage, int32_t colourPlanes, int32_t textureSize,
                      float opacity, const FloatView& out) {
  if (!checkRegion(pixels, coverage, out) || colourPlanes <= 0 || colourPlanes > pixels.planes || textureSize < 1 ||
      !std::isfinite(opacity)) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  opacity = std::clamp(opacity, 0.0f, 1.0f);
  std::vector<float> filled;
  const int32_t result = pyramidFill(pixels, coverage, CancelCheck{}, filled);
  if (result != kZRNoErr) return result;
  const ZRRect rect = pixels.rect;
  const int64_t width = rect.width, height = rect.height;
  const int32_t planes = pixels.planes;

  // Texture: the detail (the photo less its blur over the texture size) of a patch beside
  // the hole that the mask leaves whole, in the first direction that has one.
  const ZRRect hole = holeBounds(rect, coverage);
  // The patch and its blur margin stay clear of the hole's bounds. A 12 x 8 hole with texture size
  // 6 gives distance 18 and radius 3: along x the patch starts 6 pixels beyond the hole, and the
  // margin takes 3 of them.
  const int64_t distance = std::max<int64_t>(hole.width, hole.height) + textureSize;
  const int64_t shifts[4][2] = {{distance, 0}, {-distance, 0}, {0, distance}, {0, -distance}};
  const int64_t radius = std::max<int64_t>(1, textureSize / 2);
  bool haveShift = false;
  int64_t sx = 0, sy = 0;
  for (const auto& shift : shifts) {
    const int64_t x0 = hole.x + shift[0] - radius, y0 = hole.y + shift[1] - radius;
    const int64_t x1 = int64_t{hole.x} + hole.width + shift[0] + radius;
    const int64_t y1 = int64_t{hole.y} + hole.height + shift[1] + radius;
    // The coverage lookup below and the shifted reads in the last loop have no bounds check of
    // their own, so the patch must lie wholly inside the area.
    if (x0 < rect.x || y0 < rect.y || x1 > int64_t{rect.x} + width || y1 > int64_t{rect.y} + height) continue;
    bool whole = true;
    for (int64_t y = y0; y < y1 && whole; ++y) {
      for (int64_t x = x0; x < x1; ++x) {
        if (coverage[(y - rect.y) * width + (x - rect.x)] > 0.0f) {
          whole = false;
          break;
        }
      }
    }
    if (whole) {
      haveShift = true, sx = shift[0], sy = shift[1];
      break;
    }
  }
  // Sums over the area per colour plane, for the box means of the texture's blur.
  std::vector<double> integral;
  if (haveShift) {
    // The extra row and column of zeros let a window start at index 0 without a special case.
    // Entry (x, y) sums the samples left of x and above y, in double because differences of large
    // sums would lose fine detail in float.
    integral.assign(static_cast<size_t>((width + 1) * (height + 1) * colourPlanes), 0.0);
    for (int64_t y = 0; y < height; ++y) {
      for (int64_t x = 0; x < width; ++x) {
        const float* s = pixels.data + y * pixels.stride + x * planes;
        for (int32_t p = 0; p < colourPlanes; ++p) {
          const size_t at = static_cast<size_t>(((y + 1) * (width + 1) + (x + 1)) * colourPlanes + p);
          integral[at] = s[p] + integral[static_cast<size_t>((y * (width + 1) + (x + 1)) * colourPlanes + p)] +
                         integral[static_cast<size_t>(((y + 1) * (width + 1) + x) * colourPlanes + p)] -
                         integral[static_cast<size_t>((y * (width + 1) + x) * colourPlanes + p)];
        }
      }
    }
  }
  // Mean over a window of 2 x radius + 1 pixels a side, centred on a position within the area, not
  // in the view's coordinates. The window is cut at the edges and divided by what remains: radius
  // 3 gives 49 pixels inside and 16 at a corner. Call it only when haveShift is true, since the
  // table is empty otherwise.
  auto boxMean = [&](int64_t cx, int64_t cy, int32_t p) {
    const int64_t x0 = std::max<int64_t>(0, cx - radius), y0 = std::max<int64_t>(0, cy - radius);
    const int64_t x1 = std::min<int64_t>(width, cx + radius + 1), y1 = std::min<int64_t>(height, cy + radius + 1);
    auto at = [&](int64_t x, int64_t y) { return integral[static_cast<size_t>((y * (width + 1) + x) * colourPlanes + p)]; };
    const double sum = at(x1, y1) - at(x0, y1) - at(x1, y0) + at(x0, y0);
    return static_cast<float>(sum / double((x1 - x0) * (y1 - y0)));
  };
  for (int64_t y = 0; y < height; ++y) {
    for (int64_t x = 0; x < width; ++x) {
      const int64_t i = y * width + x;
      const float c = std::clamp(coverage[i], 0.0f, 1.0f) * opacity;
      const float* s = pixels.data + y * pixels.stride + x * planes;
      float* d = out.data + y * out.stride + x * planes;
      if (!(c > 0.0f)) {
        for (int32_t p = 0; p < planes; ++p) d[p] = s[p];
        continue;
      }
      for (int32_t p = 0; p < planes; ++p) {
        float patched = filled[i * planes + p];
        if (haveShift && p < colourPlanes) {
          const int64_t tx = x + sx, ty = y + sy;
          // A patch pixel of 0.52 over a local mean of 0.50 adds 0.02, so a fill of 0.60 becomes
          // 0.62: the patch lends its detail but not its brightness.
          patched += pixels.data[ty * pixels.stride + tx * planes + p] - boxMean(tx, ty, p);
        }
        d[p] = s[p] + c * (patched - s[p]);
      }
    }
  }
  return kZRNoErr;
}

// Paints into out, which must already hold the pixels to paint over, as skipped ones stay as they
// are and partial ones are mixed. coverage and sources have one entry per out pixel, row by row,
// and the source points use the coordinates of source.rect.
int32_t cloneRegion(const FloatView& source, ZRRect valid, const float* coverage, const ZRPointF* sources,
                    float opacity, const FloatView& out) {
  if (!source.data || !out.data || !coverage || !sources || source.planes != out.planes || out.planes <= 0 ||
      !std::isfinite(opacity)) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  // Limits reading to what the buffer holds, so the tap test below guards memory as well as the
  // photo's edge.
  valid = intersectRects(valid, source.rect);
  opacity = std::clamp(opacity, 0.0f, 1.0f);
  const int32_t planes = out.planes;
  const int64_t vx0 = valid.x, vy0 = valid.y;
  const int64_t vx1 = int64_t{valid.x} + valid.width, vy1 = int64_t{valid.y} + valid.height;
  for (int64_t y = 0; y < out.rect.height; ++y) {
    for (int64_t x = 0; x < out.rect.width; ++x) {
      const int64_t i = y * out.rect.width + x;
      const float c = std::clamp(coverage[i], 0.0f, 1.0f) * opacity;
      if (!(c > 0.0f)) continue;
      // Pixel centres sit at half steps: a whole-pixel offset reads one pixel exactly.
      const double px = double(sources[i].x) - 0.5, py = double(sources[i].y) - 0.5;
      // The bound keeps the conversion to an integer defined for non-finite or huge points.
      if (!std::isfinite(px) || !std::isfinite(py) || std::fabs(px) > 1e9 || std::fabs(py) > 1e9) continue;
      const int64_t x0 = static_cast<int64_t>(std::floor(px)), y0 = static_cast<int64_t>(std::floor(py));
      const float fx = static_cast<float>(px - x0), fy = static_cast<float>(py - y0);
      // A source point of (10.5, 4.5) gives px = 10, so only column 10 is read; (11, 4.5) gives
      // 10.5, half each of columns 10 and 11. Folding the second tap onto the first lets a
      // whole-pixel offset read the photo's last column and row, which the edge test would
      // otherwise refuse.
      const bool oneColumn = fx < 1e-6f, oneRow = fy < 1e-6f;
      const int64_t x1 = oneColumn ? x0 : x0 + 1, y1 = oneRow ? y0 : y0 + 1;
      // The source is clipped: a pixel whose taps leave the photo keeps its value.
      if (x0 < vx0 || y0 < vy0 || x1 >= vx1 || y1 >= vy1) continue;
      const float* a = source.pixel(x0, y0);
      const float* b = source.pixel(x1, y0);
      const float* cc = source.pixel(x0, y1);
      const float* d = source.pixel(x1, y1);
      float* o = out.data + y * out.stride + x * planes;
      for (int32_t p = 0; p < planes; ++p) {
        const float v = oneColumn && oneRow ? a[p]
                                            : (a[p] * (1 - fx) + b[p] * fx) * (1 - fy) + (cc[p] * (1 - fx) + d[p] * fx) * fy;
        // Full coverage assigns the value directly, so a whole-pixel clone is exact and escapes
        // the rounding of the mix.
        o[p] = c >= 1.0f ? v : o[p] + c * (v - o[p]);
      }
    }
  }
  return kZRNoErr;
}

}  // namespace zreffects
