// The fractal 2x zoom's whole output on photograph-like pictures (shading, sensor noise,
// hard and soft edges, text-like strokes, fine texture), pinned sample for sample: the
// search may be made faster, but which domain wins every block, and so every output
// sample, stays what it was. The pinned digests were taken from the exhaustive search
// before any pruning; both the wide and the one-sample-at-a-time forms must give them.
#include "ScaleTestSupport.h"

#include "FloatPassesAvx2.h"
#include "ZOOM.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// A small generator of its own (the standard distributions differ between libraries, and
// the pictures must be the same everywhere).
struct Random {
  uint64_t state;
  uint32_t Next() {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<uint32_t>(state >> 33);
  }
  double Unit() { return Next() / 2147483648.0; }  // 0 .. 1
};

// A picture on the 0 .. 1 scale: shading, discs and bars with soft and hard edges, a
// panel of dark strokes like text, a patch of fine texture and noise of about two 8-bit
// levels (finer than the 8-bit steps, so the 16-bit picture is no scaled 8-bit one).
std::vector<double> PhotoLike(uint32_t w, uint32_t h, uint64_t seed) {
  Random random{seed * 2654435761u + 1};
  std::vector<double> picture(static_cast<size_t>(w) * h);
  const double phase = random.Unit() * 6.28;
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x)
      picture[static_cast<size_t>(y) * w + x] = 0.45 + 0.2 * std::sin(x / 23.0 + phase) * std::cos(y / 31.0) + 0.1 * y / h;
  // Shapes, each a coverage of 4 x 4 points per sample (a soft edge when blurred wide).
  for (int shape = 0; shape < 6; ++shape) {
    const double cx = random.Unit() * w, cy = random.Unit() * h, radius = 6 + random.Unit() * w / 5;
    const double level = random.Unit(), softness = shape % 2 ? 0.0 : 1.5 + random.Unit() * 2;
    const bool disc = shape % 3 != 0;
    for (uint32_t y = 0; y < h; ++y)
      for (uint32_t x = 0; x < w; ++x) {
        double cover = 0;
        for (int i = 0; i < 4; ++i)
          for (int j = 0; j < 4; ++j) {
            const double px = x + (j + 0.5) / 4 - cx, py = y + (i + 0.5) / 4 - cy;
            const double distance = disc ? std::sqrt(px * px + py * py) - radius
                                         : std::max(std::abs(px) - radius, std::abs(py) - radius / 3);
            cover += softness > 0 ? std::clamp(0.5 - distance / (2 * softness), 0.0, 1.0) : (distance < 0 ? 1.0 : 0.0);
          }
        double& v = picture[static_cast<size_t>(y) * w + x];
        v += (level - v) * cover / 16;
      }
  }
  // Text: a light panel with rows of short dark strokes, one or two samples wide.
  const uint32_t px0 = w / 8, py0 = h / 2, pw = w / 2, ph = h / 3;
  for (uint32_t y = py0; y < std::min(h, py0 + ph); ++y)
    for (uint32_t x = px0; x < std::min(w, px0 + pw); ++x) picture[static_cast<size_t>(y) * w + x] = 0.9;
  for (uint32_t line = py0 + 3; line + 9 < std::min(h, py0 + ph); line += 12) {
    for (uint32_t x = px0 + 2; x + 6 < std::min(w, px0 + pw); x += 6) {
      const uint32_t glyph = random.Next();
      for (uint32_t i = 0; i < 9; ++i)
        for (uint32_t j = 0; j < 5; ++j) {
          const bool stroke = ((glyph & 1) && j == 0) || ((glyph & 2) && j == 4) || ((glyph & 4) && i == 0) ||
                              ((glyph & 8) && i == 4) || ((glyph & 16) && i == 8) || ((glyph & 32) && i == 2 * j);
          if (stroke) picture[static_cast<size_t>(line + i) * w + x + j] = 0.1 + 0.05 * (glyph >> 8 & 3);
        }
    }
  }
  // Fine texture in the top right quarter, then noise everywhere.
  for (uint32_t y = 0; y < h / 3; ++y)
    for (uint32_t x = w / 2; x < w; ++x) picture[static_cast<size_t>(y) * w + x] += 0.15 * (random.Unit() - 0.5);
  for (double& v : picture) v += (random.Unit() + random.Unit() + random.Unit() - 1.5) * 0.016;
  return picture;
}

uint64_t Digest(uint64_t hash, const std::vector<int64_t>& samples) {
  for (const int64_t s : samples) {
    for (int b = 0; b < 4; ++b) hash = (hash ^ ((static_cast<uint64_t>(s) >> (8 * b)) & 0xFF)) * 1099511628211ull;
  }
  return hash;
}

// The digest of every output of the kernel on the pictures, for one sample type.
template <typename T>
uint64_t ZoomDigest(short bits, signed char penalty) {
  struct Size {
    uint32_t w, h;
  } const sizes[] = {{96, 80}, {150, 110}, {203, 131}, {64, 257}};
  const int64_t top = bits == 8 ? 255 : 65535, bottom = bits < 0 ? -65535 : 0;
  uint64_t hash = 14695981039346656037ull;
  uint64_t seed = 1;
  for (const Size& size : sizes) {
    const std::vector<double> picture = PhotoLike(size.w, size.h, seed++);
    Planes source(size.w, size.h, 1, bits);
    for (uint32_t y = 0; y < size.h; ++y)
      for (uint32_t x = 0; x < size.w; ++x) {
        const double v = std::clamp(picture[static_cast<size_t>(y) * size.w + x], 0.0, 1.0);
        source.Set(x, y, 0, bottom + std::llround(v * static_cast<double>(top - bottom)));
      }
    Planes destination(2 * size.w, 2 * size.h, 1, bits);
    ZOOM<T> zoom(OptimumLocalSearchMethod, penalty);
    EXPECT_EQ(zoom.Zoom2X(source.View(), destination.View()), 0);
    hash = Digest(hash, destination.Samples());
  }
  return hash;
}

TEST(FractalZoomOutput, PhotoLikePicturesKeepTheirExactEnlargement) {
  struct Case {
    short bits;
    signed char penalty;
    uint64_t digest;
  } const cases[] = {
      {8, 0, 0x2be011eefb04b740ull},   {8, 1, 0xc2a0739135ee2d3cull},   {16, 0, 0x19dc39ea177d9a64ull},
      {16, 1, 0x9de54d0dd062f104ull},  {-17, 0, 0x89a350a0ad1ac7faull}, {-17, 1, 0x89a350a0ad1ac7faull},
  };
  for (const Case& c : cases) {
    for (int wide = 1; wide >= 0; --wide) {
      avx2::Allow(wide == 1);
      if (wide == 1 && !avx2::Available()) continue;
      uint64_t digest;
      if (c.bits == 8) {
        digest = ZoomDigest<unsigned char>(c.bits, c.penalty);
      } else if (c.bits == 16) {
        digest = ZoomDigest<unsigned short>(c.bits, c.penalty);
      } else {
        digest = ZoomDigest<int>(c.bits, c.penalty);
      }
      char printed[32];
      std::snprintf(printed, sizeof printed, "0x%016" PRIx64, digest);
      EXPECT_EQ(digest, c.digest) << c.bits << " bits, penalty " << int{c.penalty} << (wide ? ", wide" : ", one by one")
                                  << ": digest " << printed;
    }
  }
  avx2::Allow(true);
}

}  // namespace
