// The blur brush: its tap weights and sigma, the exact blur of an impulse, the modes that
// only lower or only raise, the dab's circle as the limit of every change, and a dab
// beside a tile edge of the image store.
#include "KLBlurBrush.h"

#include <ZREffects/ZREffectsKernels.h>

#include <ZRCore/ZRImage.h>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Makes a one-channel mask of `depth` bits per sample. The caller owns the image and releases it.
__ZRImage* makeMask(ZRRect bounds, int32_t depth, ZRImageDataSourceType kind = ZRImageDataSourceType(0)) {
  __ZRImage* image = nullptr;
  EXPECT_EQ(0, ZRImageCreateWithParams2(bounds, depth, 1, ZRColorSpaceType(0), 0, kind, &image));
  return image;
}

// Reads the whole mask as floats in tightly packed rows, so the pixel at column x and row y of the
// bounds is element y * width + x.
std::vector<float> readAll(__ZRImage* image) {
  const ZRRect b = ZRImageGetBounds(image);
  std::vector<float> values(size_t(b.width) * b.height);
  zreffects::FloatView view{values.data(), b, 1, b.width};
  EXPECT_EQ(0, zreffects::readPixels(image, view));
  return values;
}

// Takes the values by copy because the view needs a pointer it could write through.
void writeAll(__ZRImage* image, std::vector<float> values) {
  const ZRRect b = ZRImageGetBounds(image);
  zreffects::FloatView view{values.data(), b, 1, b.width};
  ASSERT_EQ(0, zreffects::writePixels(image, view));
}

// A pattern with edges in both directions.
std::vector<float> pattern(ZRRect b) {
  // Cells of 6 x 4 pixels hold 0, 0.5 or 1. For x 13, y 5 the cell numbers are 2 and 1, their sum
  // 3 leaves 0, and the value is 0.
  std::vector<float> values(size_t(b.width) * b.height);
  for (int32_t y = 0; y < b.height; ++y)
    for (int32_t x = 0; x < b.width; ++x) values[size_t(y) * b.width + x] = ((x / 6 + y / 4) % 3) * 0.5f;
  return values;
}

// Runs a whole stroke of one dab. The null arguments ask for no separate images, so the result
// lands in the target. A failed ASSERT leaves only this helper, and the calling test goes on.
void dab(KLBlurBrush* brush, __ZRImage* target, ZRBrushMode mode, float x, float y, float radius) {
  HBXRoundBrushStartParams start;
  start.targetImage = target;
  start.mode = mode;
  ASSERT_EQ(0, brush->StartBrushStroke(start));
  HBXRoundBrushStrokeParams params;
  params.brush = HBXBrushRec{x, y, radius, 1.0f};
  brush->SetBrush(params);
  ASSERT_EQ(0, brush->DrawBrushStroke(nullptr, nullptr, nullptr, nullptr, nullptr));
  ASSERT_EQ(0, brush->EndBrushStroke());
}

TEST(blurbrush_engine, TapsAndSigmaFollowTheAmountAndTheDab) {
  // The weights are one-sided and not normalised: exp(-i * i / (2 * sigma * sigma)) for the centre
  // and the pixels to one side. Sigma 1 gives 1, exp(-0.5) and exp(-2), and the full kernel adds
  // up to 2.483732. Three and 26 entries both fit a reach of 2.5 sigma cut to whole pixels: 2 and
  // 25.
  const std::vector<float> one = KLBlurBrush::TapWeights(1.0f);
  ASSERT_EQ(3u, one.size());
  EXPECT_FLOAT_EQ(1.0f, one[0]);
  EXPECT_NEAR(0.606531f, one[1], 1e-6f);
  EXPECT_NEAR(0.135335f, one[2], 1e-6f);
  EXPECT_NEAR(2.483732f, one[0] + 2 * (one[1] + one[2]), 1e-5f);
  const std::vector<float> ten = KLBlurBrush::TapWeights(10.0f);
  ASSERT_EQ(26u, ten.size());
  EXPECT_NEAR(std::exp(-625.0f / 200.0f), ten[25], 1e-6f);

  struct Case {
    float amount, radius, sigma;
  };
  auto* brush = new KLBlurBrush();
  // Sigma is ten times the amount, held between 1 and 10 and capped by the dab's radius: 0.55
  // gives 5.5, 0 gives 1, 3 gives 10, and a full amount under a radius of 4 gives 4.
  for (const Case& c : {Case{0.01f, 50, 1}, Case{0.1f, 50, 1}, Case{0.55f, 50, 5.5f}, Case{1.0f, 50, 10},
                        Case{1.0f, 4, 4}, Case{0.0f, 50, 1}, Case{3.0f, 50, 10}}) {
    SCOPED_TRACE(c.amount);
    brush->SetBlurAmount(c.amount);
    EXPECT_FLOAT_EQ(c.sigma, brush->BlurRadius(c.radius));
  }
  struct Mode {
    ZRBrushMode mode;
    int32_t blending;
  };
  for (const Mode& m : {Mode{kZRBrushModePaintOut, 3}, Mode{kZRBrushModePaintIn, 2}, Mode{kZRBrushModeErase, 1}}) {
    brush->SetBrushMode(m.mode);
    EXPECT_EQ(m.blending, brush->GetBlendingMode());
  }
  brush->Release();
}

TEST(blurbrush_engine, AnImpulseSpreadsByBothPassesInsideTheDabOnly) {
  __ZRImage* mask = makeMask({0, 0, 40, 21}, 32);
  std::vector<float> values(40 * 21, 0.0f);
  values[10 * 40 + 10] = 1.0f;  // inside the dab
  values[10 * 40 + 30] = 1.0f;  // outside it
  writeAll(mask, values);
  auto* brush = new KLBlurBrush();
  brush->SetBlurAmount(0.1f);  // sigma 1
  // The centre 10.5 is the middle of pixel 10, so the dab is centred on the first impulse. The
  // second lies 20 pixels away, far beyond the radius of 6.
  dab(brush, mask, kZRBrushModeErase, 10.5f, 10.5f, 6.0f);
  const std::vector<float> out = readAll(mask);
  // Each pass divides by the kernel sum, so the centre keeps 1 / 2.483732 squared. The neighbour
  // in the row has that times 0.606531, about 0.0983.
  EXPECT_NEAR(0.162103f, out[10 * 40 + 10], 1e-5f);
  EXPECT_NEAR(0.606531f / 2.483732f / 2.483732f, out[10 * 40 + 11], 1e-5f);
  EXPECT_FLOAT_EQ(1.0f, out[10 * 40 + 30]);
  // This pixel touches the far impulse and would also rise to about 0.0983 if the blur were
  // written outside the dab.
  EXPECT_FLOAT_EQ(0.0f, out[10 * 40 + 29]);
  ZRImageRelease(mask);
  brush->Release();
}

TEST(blurbrush_engine, PaintInNeverLowersPaintOutNeverRaisesAndTheCircleBoundsAll) {
  const ZRRect bounds{0, 0, 80, 60};
  const float cx = 40, cy = 30, radius = 20;
  for (int32_t depth : {8, 16, 32}) {
    for (ZRBrushMode mode : {kZRBrushModePaintIn, kZRBrushModePaintOut, kZRBrushModeErase}) {
      SCOPED_TRACE(std::to_string(depth) + " mode " + std::to_string(mode));
      __ZRImage* mask = makeMask(bounds, depth);
      writeAll(mask, pattern(bounds));
      // Read back instead of reusing the pattern, because 0.5 is not exact in 8 and 16 bits and
      // rounding would count as a change.
      const std::vector<float> before = readAll(mask);
      auto* brush = new KLBlurBrush();
      brush->SetBlurAmount(0.5f);
      dab(brush, mask, mode, cx, cy, radius);
      const std::vector<float> after = readAll(mask);
      int changed = 0, lowered = 0, raised = 0, outside = 0;
      for (int32_t y = 0; y < bounds.height; ++y) {
        for (int32_t x = 0; x < bounds.width; ++x) {
          const size_t i = size_t(y) * bounds.width + x;
          // Distances are taken from pixel centres, hence the half; a change counts as outside
          // beyond a squared distance of 400.
          const float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
          if (after[i] != before[i]) ++changed;
          if (after[i] < before[i]) ++lowered;
          if (after[i] > before[i]) ++raised;
          if (after[i] != before[i] && dx * dx + dy * dy > radius * radius) ++outside;
        }
      }
      // The circle covers about 1257 pixels. Without this check a brush that does nothing would
      // pass the zero counts below.
      EXPECT_GT(changed, 100);
      EXPECT_EQ(0, outside);
      if (mode == kZRBrushModePaintIn) {
        EXPECT_EQ(0, lowered);
      }
      if (mode == kZRBrushModePaintOut) {
        EXPECT_EQ(0, raised);
      }
      if (mode == kZRBrushModeErase) {
        EXPECT_GT(lowered, 0);
        EXPECT_GT(raised, 0);
      }
      ZRImageRelease(mask);
      brush->Release();
    }
  }
}

// A wide blur across the store's tile edge at x 512 gives what the same dab gives on one
// image in memory: the taps read real pixels on both sides of the edge.
TEST(blurbrush_engine, WideBlurBesideATileEdgeEqualsTheBlurOfOneMemoryImage) {
  const ZRRect bounds{0, 0, 1024, 120};
  __ZRImage* tiled = makeMask(bounds, 32);
  __ZRImage* memory = makeMask(bounds, 32, ZRImageDataSourceType(1));
  writeAll(tiled, pattern(bounds));
  writeAll(memory, pattern(bounds));
  auto* brush = new KLBlurBrush();
  brush->SetBlurAmount(1.0f);  // sigma 10, 25 taps
  // The dab spans x 474 to 554, and 25 taps to either side read from about 449 to 579, so both
  // tiles are read and written.
  dab(brush, tiled, kZRBrushModeErase, 514, 60, 40);
  dab(brush, memory, kZRBrushModeErase, 514, 60, 40);
  EXPECT_EQ(readAll(memory), readAll(tiled));
  // The pattern's 0, 0.5 and 1 are exact in 32 bits, so a difference here means that the dab
  // really blurred; two untouched masks would pass the line above.
  EXPECT_NE(pattern(bounds), readAll(tiled));
  ZRImageRelease(tiled);
  ZRImageRelease(memory);
  brush->Release();
}

}  // namespace
