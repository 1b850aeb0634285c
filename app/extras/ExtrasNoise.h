// The drawing tools of the extras pictures: a hash of whole coordinates, value noise and
// fractal sums of it that repeat over a period (so a texture tiles without a seam), soft
// strokes and spots drawn onto a float canvas that wraps at its edges (or clips), and the
// canvas itself. Everything is computed from integers and the seeds given, so each run
// draws the same pictures.
#pragma once

#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace extras {

inline uint32_t hash(int64_t x, int64_t y, uint32_t seed) {
  uint64_t h = static_cast<uint64_t>(x) * 0x9E3779B97F4A7C15ull ^ static_cast<uint64_t>(y) * 0xC2B2AE3D27D4EB4Full ^
               (static_cast<uint64_t>(seed) << 17) ^ seed;
  h ^= h >> 33;
  h *= 0xFF51AFD7ED558CCDull;
  h ^= h >> 33;
  h *= 0xC4CEB9FE1A85EC53ull;
  h ^= h >> 33;
  return static_cast<uint32_t>(h);
}

// 0 .. 1 from a hash.
inline float unit(uint32_t h) { return static_cast<float>(h >> 8) / 16777216.0f; }

// A stream of numbers 0 .. 1 for placing strokes and spots.
class Random {
 public:
  explicit Random(uint32_t seed) : mSeed(seed) {}
  float next() { return unit(hash(mCount++, 0x5151, mSeed)); }
  float range(float lo, float hi) { return lo + (hi - lo) * next(); }

 private:
  uint32_t mSeed;
  int64_t mCount = 0;
};

inline float smooth(float t) { return t * t * (3 - 2 * t); }
inline float smoothstep(float a, float b, float x) { return smooth(std::clamp((x - a) / (b - a), 0.0f, 1.0f)); }
inline int64_t wrap(int64_t v, int64_t period) { return ((v % period) + period) % period; }

// Value noise 0 .. 1 at (x, y) in lattice cells, repeating every `period` cells.
inline float valueNoise(float x, float y, int64_t period, uint32_t seed) {
  const float fx = std::floor(x), fy = std::floor(y);
  const int64_t ix = static_cast<int64_t>(fx), iy = static_cast<int64_t>(fy);
  const float tx = smooth(x - fx), ty = smooth(y - fy);
  auto at = [&](int64_t dx, int64_t dy) { return unit(hash(wrap(ix + dx, period), wrap(iy + dy, period), seed)); };
  const float top = at(0, 0) + (at(1, 0) - at(0, 0)) * tx;
  const float bottom = at(0, 1) + (at(1, 1) - at(0, 1)) * tx;
  return top + (bottom - top) * ty;
}

// A fractal sum of `octaves` noises at (u, v) in 0 .. 1 of the picture, `cells` lattice
// cells across at the coarsest: about 0 .. 1, repeating over the picture.
inline float fbm(float u, float v, int64_t cells, int octaves, uint32_t seed, float falloff = 0.5f) {
  float sum = 0, weight = 1, total = 0;
  int64_t period = cells;
  for (int o = 0; o < octaves; ++o) {
    sum += weight * valueNoise(u * static_cast<float>(period), v * static_cast<float>(period), period, seed + 977u * o);
    total += weight;
    weight *= falloff;
    period *= 2;
  }
  return sum / total;
}

// An RGBA float canvas. Drawing wraps at the edges when `tiles` is set, else clips.
struct Canvas {
  int width, height;
  bool tiles;
  std::vector<float> rgba;

  Canvas(int w, int h, bool tile) : width(w), height(h), tiles(tile), rgba(static_cast<size_t>(w) * h * 4, 0.0f) {}

  float* at(int64_t x, int64_t y) {
    if (tiles) {
      x = wrap(x, width), y = wrap(y, height);
    } else if (x < 0 || y < 0 || x >= width || y >= height) {
      return nullptr;
    }
    return rgba.data() + (static_cast<size_t>(y) * width + static_cast<size_t>(x)) * 4;
  }

  // Every pixel from `paint(x, y, pixel)`.
  template <typename Paint>
  void fill(Paint paint) {
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) paint(x, y, at(x, y));
  }

  // Mixes `colour` (RGB, with coverage `alpha`) into the pixel, alpha included.
  void blend(int64_t x, int64_t y, const float colour[3], float alpha) {
    float* p = at(x, y);
    if (p == nullptr || alpha <= 0) return;
    alpha = std::min(alpha, 1.0f);
    for (int c = 0; c < 3; ++c) p[c] += (colour[c] - p[c]) * alpha;
    p[3] += (1 - p[3]) * alpha;
  }

  // A round soft spot: full coverage inside `radius`, fading to nothing over `soft` pixels.
  void spot(float cx, float cy, float radius, float soft, const float colour[3], float strength) {
    const int64_t reach = static_cast<int64_t>(std::ceil(radius + soft)) + 1;
    for (int64_t y = static_cast<int64_t>(cy) - reach; y <= static_cast<int64_t>(cy) + reach; ++y)
      for (int64_t x = static_cast<int64_t>(cx) - reach; x <= static_cast<int64_t>(cx) + reach; ++x) {
        const float d = std::hypot(static_cast<float>(x) + 0.5f - cx, static_cast<float>(y) + 0.5f - cy);
        const float cover = soft > 0 ? 1 - smoothstep(radius, radius + soft, d) : (d <= radius ? 1.0f : 0.0f);
        blend(x, y, colour, cover * strength);
      }
  }

  // A line of round soft spots `width` pixels wide from (x0, y0) to (x1, y1).
  void stroke(float x0, float y0, float x1, float y1, float width, const float colour[3], float strength) {
    const float length = std::hypot(x1 - x0, y1 - y0);
    const int steps = std::max(1, static_cast<int>(length / std::max(0.5f, width * 0.35f)));
    for (int i = 0; i <= steps; ++i) {
      const float t = static_cast<float>(i) / static_cast<float>(steps);
      spot(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, width * 0.5f, 0.8f, colour, strength);
    }
  }

  // A curve that wanders: `segments` steps of `step` pixels, its heading turning by up to
  // `turn` radians a step.
  void wander(Random& random, float x, float y, float heading, int segments, float step, float turn, float width,
              const float colour[3], float strength) {
    for (int i = 0; i < segments; ++i) {
      heading += random.range(-turn, turn);
      const float nx = x + std::cos(heading) * step, ny = y + std::sin(heading) * step;
      stroke(x, y, nx, ny, width, colour, strength);
      x = nx, y = ny;
    }
  }

  QImage image(bool alpha) const {
    QImage out(width, height, alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    for (int y = 0; y < height; ++y) {
      uchar* row = out.scanLine(y);
      const float* p = rgba.data() + static_cast<size_t>(y) * width * 4;
      const int planes = alpha ? 4 : 3;
      for (int x = 0; x < width; ++x, p += 4)
        for (int c = 0; c < planes; ++c)
          row[x * planes + c] = static_cast<uchar>(std::lround(std::clamp(p[c], 0.0f, 1.0f) * 255.0f));
    }
    return out;
  }
};

}  // namespace extras
