/*
 * Builds blur weights and filters float pictures with them, finds edges and samples between
 * pixels. Gaussian and box blur differ only in their weights: convolveSeparable runs these along
 * the rows and then down the columns, so the work per pixel grows with the radius and not with its
 * square. Positions outside the source are read through clampedPixel, so source and destination
 * may cover different rectangles. No state is kept between calls.
 */
#include <ZREffects/ZREffectsBlur.h>

#include <algorithm>
#include <cmath>

namespace zreffects {

int64_t gaussianOutset(double sigma) {
  if (!(sigma > 0) || !std::isfinite(sigma)) return 0;
  const double reach = std::ceil(3.0 * sigma);
  // Compared as doubles before the cast, since a huge sigma would not fit int64_t. Sigma 1.5 gives
  // a reach of 4.5, rounded up to 5.
  return reach >= double(kMaxOutset) ? kMaxOutset : static_cast<int64_t>(reach);
}

std::vector<float> gaussianKernel(double sigma) {
  const int64_t radius = gaussianOutset(sigma);
  if (radius == 0) return {1.0f};
  // The radius is capped at kMaxOutset, so sigma is held to match; otherwise the curve would be
  // cut off while still high.
  sigma = std::min(sigma, double(kMaxOutset) / 3.0);
  std::vector<double> w(static_cast<size_t>(2 * radius + 1));
  double sum = 0;
  for (int64_t k = -radius; k <= radius; ++k) {
    const double v = std::exp(-double(k * k) / (2.0 * sigma * sigma));
    w[static_cast<size_t>(k + radius)] = v;
    sum += v;
  }
  std::vector<float> out(w.size());
  // Dividing by the sum keeps flat areas at their value although the tails are cut at three sigma.
  for (size_t i = 0; i < w.size(); ++i) out[i] = static_cast<float>(w[i] / sum);
  return out;
}

// weights must hold an odd count, as entries up to 2 * radius are read. The source is read
// completely into rows before the destination is first written.
void convolveSeparable(const FloatView& source, const FloatView& destination, const std::vector<float>& weights) {
  if (source.planes != destination.planes || isEmptyRect(source.rect) || isEmptyRect(destination.rect) ||
      weights.empty())
    return;
  const int64_t radius = static_cast<int64_t>(weights.size() / 2);
  const int32_t planes = source.planes;
  // Rows of the source the columns pass reads, each filtered along the row over the
  // destination's columns.
  const int64_t sy0 = source.rect.y, sy1 = int64_t{source.rect.y} + source.rect.height - 1;
  // Only the rows the column pass needs are filtered: destination rows 10 .. 19 with radius 3 need
  // 7 .. 22, and a source ending at row 15 cuts this to 7 .. 15.
  const int64_t y0 = std::clamp<int64_t>(int64_t{destination.rect.y} - radius, sy0, sy1);
  const int64_t y1 = std::clamp<int64_t>(int64_t{destination.rect.y} + destination.rect.height - 1 + radius, sy0, sy1);
  const int64_t width = destination.rect.width, rowFloats = width * planes;
  std::vector<float> rows(static_cast<size_t>((y1 - y0 + 1) * rowFloats));
  for (int64_t y = y0; y <= y1; ++y) {
    float* h = rows.data() + (y - y0) * rowFloats;
    for (int64_t i = 0; i < width; ++i) {
      const int64_t x = destination.rect.x + i;
      float acc[8] = {0, 0, 0, 0, 0, 0, 0, 0};
      if (x - radius >= source.rect.x && x + radius < int64_t{source.rect.x} + source.rect.width) {
        // Inside the source: the same sums in the same order, without the clamping.
        const float* s = source.pixel(x - radius, y);
        for (int64_t k = -radius; k <= radius; ++k, s += planes) {
          const float w = weights[static_cast<size_t>(k + radius)];
          for (int32_t p = 0; p < planes && p < 8; ++p) acc[p] += w * s[p];
        }
      } else {
        for (int64_t k = -radius; k <= radius; ++k) {
          const float* s = clampedPixel(source, x + k, y);
          const float w = weights[static_cast<size_t>(k + radius)];
          for (int32_t p = 0; p < planes && p < 8; ++p) acc[p] += w * s[p];
        }
      }
      for (int32_t p = 0; p < planes && p < 8; ++p) h[i * planes + p] = acc[p];
    }
  }
  std::vector<float> acc(static_cast<size_t>(rowFloats));
  for (int64_t y = destination.rect.y; y < int64_t{destination.rect.y} + destination.rect.height; ++y) {
    std::fill(acc.begin(), acc.end(), 0.0f);
    // Whole rows are added up at a time; the clamp to y0 .. y1 repeats the first and last source
    // row beyond the picture's edges.
    for (int64_t k = -radius; k <= radius; ++k) {
      const float* h = rows.data() + (std::clamp<int64_t>(y + k, y0, y1) - y0) * rowFloats;
      const float w = weights[static_cast<size_t>(k + radius)];
      for (int64_t i = 0; i < rowFloats; ++i) acc[static_cast<size_t>(i)] += w * h[i];
    }
    std::copy(acc.begin(), acc.end(), destination.pixel(destination.rect.x, y));
  }
}

void boxBlur(const FloatView& source, const FloatView& destination, int64_t radius) {
  // A radius of 1 gives three weights of 1/3, and a radius of 0 or less a single weight of 1,
  // which copies.
  radius = std::clamp<int64_t>(radius, 0, kMaxOutset);
  std::vector<float> weights(static_cast<size_t>(2 * radius + 1), 1.0f / float(2 * radius + 1));
  convolveSeparable(source, destination, weights);
}

void sobelEdges(const FloatView& source, const FloatView& destination, int32_t colourPlanes) {
  if (source.planes != destination.planes) return;
  const int32_t planes = source.planes;
  for (int64_t y = destination.rect.y; y < int64_t{destination.rect.y} + destination.rect.height; ++y) {
    for (int64_t x = destination.rect.x; x < int64_t{destination.rect.x} + destination.rect.width; ++x) {
      // Neighbours are read after earlier pixels were written, so the destination must not share
      // the source's memory.
      const float* n[3][3];
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) n[dy + 1][dx + 1] = clampedPixel(source, x + dx, y + dy);
      float* d = destination.pixel(x, y);
      for (int32_t p = 0; p < planes; ++p) {
        if (p >= colourPlanes) {
          d[p] = n[1][1][p];
          continue;
        }
        const float gx = (n[0][2][p] + 2 * n[1][2][p] + n[2][2][p]) - (n[0][0][p] + 2 * n[1][0][p] + n[2][0][p]);
        const float gy = (n[2][0][p] + 2 * n[2][1][p] + n[2][2][p]) - (n[0][0][p] + 2 * n[0][1][p] + n[0][2][p]);
        // A straight step from 0 to 1 gives gx = 4, so dividing by 4 maps it to 1; diagonal edges
        // can exceed that and are held.
        const float g = std::sqrt(gx * gx + gy * gy) / 4.0f;
        d[p] = std::isfinite(g) ? std::min(g, 1.0f) : 0.0f;
      }
    }
  }
}

void sampleBilinear(const FloatView& view, double x, double y, float* out) {
  // Positions beyond any image are held to it (the edges repeat), NaN to its corner.
  x = std::isfinite(x) ? std::clamp(x, -1e15, 1e15) : 0.0;
  y = std::isfinite(y) ? std::clamp(y, -1e15, 1e15) : 0.0;
  // Pixel centres lie at halves: x 2.5 hits pixel 2 exactly, and x 3.0 gives the mean of pixels 2
  // and 3.
  const double fx = x - 0.5, fy = y - 0.5;
  const double ix = std::floor(fx), iy = std::floor(fy);
  const float tx = static_cast<float>(fx - ix), ty = static_cast<float>(fy - iy);
  const int64_t x0 = static_cast<int64_t>(ix), y0 = static_cast<int64_t>(iy);
  const float* a = clampedPixel(view, x0, y0);
  const float* b = clampedPixel(view, x0 + 1, y0);
  const float* c = clampedPixel(view, x0, y0 + 1);
  const float* d = clampedPixel(view, x0 + 1, y0 + 1);
  for (int32_t p = 0; p < view.planes; ++p) {
    const float top = a[p] + (b[p] - a[p]) * tx, bottom = c[p] + (d[p] - c[p]) * tx;
    out[p] = top + (bottom - top) * ty;
  }
}

}  // namespace zreffects
