// Blits, stretches, resizes, crops, scaled copies and mip levels. The bilinear results
// are checked against a literal, one-pixel-at-a-time statement of the filter (accumulators,
// centre offset, the mean of pair interpolations, truncation and clamping), on memory and
// tiled images, so that the banded, vectorised and threaded engine is held to it exactly.
#include "CImageBlit.h"
#include "CImageConvertCreate.h"
#include "CImageMipMap.h"
#include "CImageRecMemory.h"
#include "CImageResize.h"
#include "CImageResizeCrop.h"
#include "CImageStretch.h"
#include "CImageStretchBilinearVector.h"
#include "ImageTestSupport.h"
#include "ZRErrors.h"
#include "ZRProgress.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <thread>
#include <type_traits>
#include <vector>

namespace {

using imagetest::ImagePtr;
using imagetest::ImageStoreTest;
using imagetest::Make;
using imagetest::ReadAll;
using imagetest::WriteAll;

// Integer samples take the low bits of a 32-bit draw, so they spread over the whole range of the
// type and reach the values where the filter has to clamp. Float samples are steps of 0.00001 from
// 0 to 1, both ends included.
template <typename T>
std::vector<T> RandomPixels(size_t count, uint32_t seed) {
  // The sequence of mt19937 is fixed by the C++ standard, so a given seed yields the same integer
  // pixels in each run and a mismatch can be reproduced.
  std::mt19937 random(seed);
  std::vector<T> pixels(count);
  for (T& sample : pixels) {
    if constexpr (std::is_floating_point_v<T>)
      sample = static_cast<float>(random() % 100001) / 100000.0f;
    else
      sample = static_cast<T>(random());
  }
  return pixels;
}

// The filter as stated, one pixel at a time. `Real` is float, or double for 8-bit images
// whose plane count is not 4. Float samples: the sum times 0.25, no rounding or clamp.
template <typename T, typename Real>
std::vector<T> ReferenceBilinear(const std::vector<T>& src, int32_t w, int32_t h, int32_t planes, int32_t dw,
                                 int32_t dh) {
  // The cast comes first so that the whole product is worked out in size_t and not in 32-bit int.
  std::vector<T> out(static_cast<size_t>(dw) * dh * planes);
  const Real rx = static_cast<Real>(w) / static_cast<Real>(dw);
  const Real ry = static_cast<Real>(h) / static_cast<Real>(dh);
  const int32_t last = h - 1;
  // Centres the samples. Halving has a ratio of 2 and starts at 0.5, midway between two rows;
  // doubling has a ratio of 0.5 and starts at -0.25, which makes the first row extrapolate
  // outwards.
  Real ay = (ry - 1) * static_cast<Real>(0.5);
  int32_t s0 = 0;
  for (int32_t j = 0; j < dh; ++j) {
    // The test is strict: a position of exactly 1 stays on the current pair with full weight on
    // its lower row. s0 stops at last - 1 while the surplus is still taken off ay. With 2 rows
    // made into 4, ay runs -0.25, 0.25, 0.75, then 1.25 reduced to 0.25, with s0 at 0 throughout.
    while (ay > 1) {
      if (s0 + 1 < last) ++s0;
      ay -= 1;
    }
    const Real fy = ay;
    // For a source of one row last is 0, so both rows of the pair are row 0 and the vertical
    // weight has no effect.
    const int32_t s1 = std::min(s0 + 1, last);
    // The column position starts afresh in each output row, so rounding gathered along one row
    // does not leak into the next.
    Real ax = (rx - 1) * static_cast<Real>(0.5);
    int32_t x = 0;
    for (int32_t i = 0; i < dw; ++i) {
      // Unlike the rows, x has no stop here. In exact arithmetic the largest position is w - 0.5 -
      // w / (2 * dw), which is below w - 0.5, so x ends at w - 1 at the latest.
      while (ax > 1) {
        ++x;
        ax -= 1;
      }
      const Real fx = ax;
      // At the last column the right neighbour is the column itself, so pixels made there repeat
      // it. For 2 columns made into 4, the last output has x = 1 and takes both neighbours from
      // column 1.
      const int32_t xr = x == w - 1 ? x : x + 1;
      for (int32_t p = 0; p < planes; ++p) {
        const auto at = [&](int32_t row, int32_t column) {
          return src[(static_cast<size_t>(row) * w + column) * planes + p];
        };
        T& to = out[(static_cast<size_t>(j) * dw + i) * planes + p];
        if constexpr (std::is_floating_point_v<T>) {
          const Real p00 = at(s0, x), p01 = at(s0, xr), p10 = at(s1, x), p11 = at(s1, xr);
          // Four interpolations are summed: two down the columns weighted by fy and two along the
          // rows weighted by fx. Their weights add up to 4, hence the 0.25. The order of the
          // additions matters, because floats are later compared bit by bit and another grouping
          // could round differently.
          to = ((1 - fy) * (p00 + p01) + fy * (p10 + p11) + (1 - fx) * (p00 + p10) + fx * (p01 + p11)) *
               static_cast<Real>(0.25);
        } else {
          // Samples are widened to int32_t so that adding two 16-bit values, up to 131070, does
          // not overflow the sample type.
          const int32_t p00 = at(s0, x), p01 = at(s0, xr), p10 = at(s1, x), p11 = at(s1, xr);
          // The pairs are added as integers, which is exact, before the weights bring in rounding.
          // The 0.5 goes onto the sum of four, so it is worth only 0.125 in the result: a mean of
          // 12.5 is a sum of 50, becomes 50.5 and ends as 12.
          const Real sum = (1 - fy) * static_cast<Real>(p00 + p01) + fy * static_cast<Real>(p10 + p11) +
                           (1 - fx) * static_cast<Real>(p00 + p10) + fx * static_cast<Real>(p01 + p11) +
                           static_cast<Real>(0.5);
          // The cast drops the fraction towards zero and the shift then divides by 4, rounding
          // down. A sum of -127 gives -32, so v can be negative here and needs the clamp below.
          const int32_t v = static_cast<int32_t>(sum) >> 2;
          const int32_t maximum = sizeof(T) == 1 ? 255 : 65535;
          to = static_cast<T>(std::clamp(v, 0, maximum));
        }
      }
      // The position is carried on by repeated addition and not computed from i. The rounding
      // gathered this way is part of the expected result, so a closed formula would break the
      // bit-for-bit comparison.
      ax += rx;
    }
    // fy still holds the row position after whole steps were taken off, so this continues the same
    // running sum as ax does for columns.
    ay = fy + ry;
  }
  return out;
}

// Adds nothing of its own; the tests reach the image store through the base class, for example
// Manager(), with which they set the tile cache budget.
class BlitTest : public ImageStoreTest {};

// ---- Copies, clipping and argument checks ----------------------------------------------------

TEST_F(BlitTest, ClippedRectanglesOfEqualSizeAreCopied) {
  // A ZRRect is x, y, width and height, so {90, 90, 100, 100} reaches to 190 and has just 10 x 10
  // pixels inside this image.
  ImagePtr source = Make(kZRImageDataSourceMemory, ZRRect{0, 0, 100, 100}, 8, 1);
  ImagePtr destination = Make(kZRImageDataSourceMemory, ZRRect{0, 0, 100, 100}, 8, 1);
  std::vector<uint8_t> pixels(100 * 100);
  // 251 and the row length of 100 share no factor, so within these 100 rows no column holds the
  // same value twice. A row read from the wrong place therefore shows.
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i % 251);
  WriteAll(source.get(), pixels);
  // The 7 marks pixels that were not written.
  WriteAll(destination.get(), std::vector<uint8_t>(100 * 100, 7));
  // Both rectangles lose the same part: the 10 x 10 corner is copied, nothing else changes.
  ASSERT_EQ(CImageBlit::Blit(source.get(), ZRRect{90, 90, 100, 100}, destination.get(), ZRRect{0, 0, 100, 100}, 0,
                             kZRBlitModeBilinear, nullptr),
            0);
  // The destination rectangle was inside already, so the clipped 10 x 10 part is stretched
  // over the whole destination, and nothing past the source is read.
  std::vector<uint8_t> part;
  // Packs the clipped corner into a buffer of its own, so the reference filter treats column 99
  // and row 99 as the edge, just as the blit must.
  for (int32_t y = 90; y < 100; ++y)
    for (int32_t x = 90; x < 100; ++x) part.push_back(pixels[y * 100 + x]);
  // The reference runs in double here because the image is 8-bit with one plane; float applies to
  // 8-bit images with 4 planes.
  EXPECT_EQ(ReadAll<uint8_t>(destination.get()), (ReferenceBilinear<uint8_t, double>(part, 10, 10, 1, 100, 100)));

  // The stretch above wrote the whole destination, so the marker is put back before the next blit.
  WriteAll(destination.get(), std::vector<uint8_t>(100 * 100, 7));
  // Both rectangles are now clipped to the same 10 x 10 corner. Equal sizes mean a plain copy, and
  // the 7s around it must survive.
  ASSERT_EQ(CImageBlit::Blit(source.get(), ZRRect{90, 90, 100, 100}, destination.get(), ZRRect{90, 90, 100, 100}, 0,
                             kZRBlitModeNearest, nullptr),
            0);
  const std::vector<uint8_t> copied = ReadAll<uint8_t>(destination.get());
  for (int32_t y = 0; y < 100; ++y)
    for (int32_t x = 0; x < 100; ++x)
      ASSERT_EQ(copied[y * 100 + x], x >= 90 && y >= 90 ? pixels[y * 100 + x] : 7) << x << "," << y;
}

TEST_F(BlitTest, ArgumentsThatCannotBeBlittedAreRefused) {
  // Set against rgb8, the other images differ in plane count, in depth, or in size alone, so that
  // a refusal can be traced to one cause.
  ImagePtr rgb8 = Make(kZRImageDataSourceMemory, ZRRect{0, 0, 8, 8}, 8, 3);
  ImagePtr rgba8 = Make(kZRImageDataSourceMemory, ZRRect{0, 0, 8, 8}, 8, 4);
  ImagePtr rgb16 = Make(kZRImageDataSourceMemory, ZRRect{0, 0, 4, 4}, 16, 3);
  ImagePtr small = Make(kZRImageDataSourceMemory, ZRRect{0, 0, 4, 4}, 8, 3);
  const ZRRect all{0, 0, 8, 8};
  // Each row is one call of Blit with the code it must return. An area that is empty after
  // clipping counts as success, while a missing image or mismatched format is an error.
  struct Case {
    CImageRec* source;
    ZRRect sourceRect;
    CImageRec* destination;
    ZRRect destRect;
    ZRBlitMode mode;
    int32_t expected;
  } cases[] = {
      {rgb8.get(), all, rgba8.get(), all, 0, kZRBadArgumentErr},           // other plane count
      {rgb8.get(), all, rgb16.get(), {0, 0, 4, 4}, 0, kZRBadArgumentErr},  // other depth
      {rgb8.get(), all, small.get(), {0, 0, 4, 4}, 3, kZRBadArgumentErr},  // unknown mode, sizes differ
      {rgb8.get(), {0, 0, 4, 4}, small.get(), {0, 0, 4, 4}, 3, 0},         // equal sizes copy in any mode
      {rgb8.get(), {0, 0, 0, 4}, small.get(), {0, 0, 4, 4}, 0, 0},         // empty rectangle: nothing
      {rgb8.get(), {50, 50, 4, 4}, small.get(), {0, 0, 4, 4}, 0, 0},       // nothing inside the source
      {nullptr, all, small.get(), all, 0, kZRBadArgumentErr},
      {rgb8.get(), all, nullptr, all, 0, kZRBadArgumentErr},
  };
  // EXPECT and not ASSERT, so one wrong row does not hide the results of the rows after it.
  for (const Case& c : cases)
    EXPECT_EQ(CImageBlit::Blit(c.source, c.sourceRect, c.destination, c.destRect, 0, c.mode, nullptr), c.expected);
  // Called directly, the copy and the stretches check their rectangles against the bounds.
  EXPECT_EQ(CImageBlit::FixedBlit(rgb8.get(), ZRRect{6, 6, 4, 4}, small.get(), ZRRect{0, 0, 4, 4}, nullptr),
            kZRBadArgumentErr);
  // The sizes differ by one column. FixedBlit cannot scale, so it has to refuse what Blit would
  // have passed on as a stretch.
  EXPECT_EQ(CImageBlit::FixedBlit(rgb8.get(), ZRRect{0, 0, 4, 4}, small.get(), ZRRect{0, 0, 3, 4}, nullptr),
            kZRBadArgumentErr);
  // The destination rectangle starts at 1 and is 4 wide, so it ends at 5 in an image of 4. Blit
  // would have clipped it, but the direct call refuses.
  EXPECT_EQ(CImageStretch::StretchBlit(rgb8.get(), ZRRect{0, 0, 8, 8}, small.get(), ZRRect{1, 1, 4, 4}, nullptr),
            kZRBadArgumentErr);
}

// The cache budget is three tiles, while a 1200 x 900 image is cut at 512 and covers more than
// that, so tiled images are copied while tiles leave memory and come back.
TEST_F(BlitTest, LargeCopiesBetweenEveryPairOfKindsKeepEveryPixel) {
  // Large enough to be shared out in pieces; rectangles off the origin on both sides.
  Manager()->SetCacheMemAbsolute(3 * imagetest::TileBytes(16, 3));
  const ZRRect sourceBounds{0, 0, 1200, 900};
  // The samples depend on pixel position and plane, so the expected value at a destination pixel
  // can be computed from its coordinates, and a shift or a swap of planes shows.
  const std::vector<uint16_t> pixels = imagetest::PatternRect(sourceBounds, 3);
  for (ZRImageDataSourceType sourceKind : {kZRImageDataSourceMemory, kZRImageDataSourceTiled}) {
    for (ZRImageDataSourceType destKind : {kZRImageDataSourceMemory, kZRImageDataSourceTiled}) {
      SCOPED_TRACE(testing::Message() << sourceKind << " -> " << destKind);
      ImagePtr source = Make(sourceKind, sourceBounds, 16, 3);
      WriteAll(source.get(), pixels);
      // The negative x origin makes sure coordinates are taken relative to the bounds and not used
      // as buffer indexes directly.
      ImagePtr destination = Make(destKind, ZRRect{-50, 20, 1200, 900}, 16, 3);
      // The 5 marks what lies outside the copied rectangle.
      WriteAll(destination.get(), std::vector<uint16_t>(1200 * 900 * 3, 5));
      ASSERT_EQ(CImageBlit::Blit(source.get(), ZRRect{13, 17, 1100, 800}, destination.get(), ZRRect{-40, 25, 1100, 800},
                                 0, kZRBlitModeBilinear, nullptr),
                0);
      const std::vector<uint16_t> out = ReadAll<uint16_t>(destination.get());
      for (int32_t y = 0; y < 900; ++y) {
        for (int32_t x = 0; x < 1200; ++x) {
          // Destination pixel (x - 50, y + 20); inside the copy it holds source pixel
          // (x - 50 + 40 + 13, y + 20 - 25 + 17).
          const bool inside = x >= 10 && x < 1110 && y >= 5 && y < 805;
          for (int32_t p = 0; p < 3; ++p) {
            // Buffer column 10 is the first one copied: it is destination x = -40 and must hold
            // source column 13, which is 10 + 3. Likewise buffer row 5 holds source row 17, which
            // is 5 + 12.
            const uint16_t want = inside ? imagetest::Pattern16(x + 3, y + 12, p) : 5;
            ASSERT_EQ(out[(static_cast<size_t>(y) * 1200 + x) * 3 + p], want) << x << "," << y;
          }
        }
      }
    }
  }
}

// ---- Nearest neighbour -----------------------------------------------------------------------

TEST_F(BlitTest, NearestNeighbourRepeatsTheFirstSourcePixelOnceMore) {
  // Both lists fit ceil(i * from / to) - 1, held at 0 for the first entry. From 4 to 8, entry 3 is
  // ceil(1.5) - 1 = 1; from 8 to 4, entry 3 is 6 - 1 = 5. Plain truncation of i * from / to would
  // give 0, 0, 1, 1 at the start of the first list.
  int32_t indexes[8];
  CImageStretch::PlanIndexes(4, 8, indexes);
  EXPECT_EQ(std::vector<int32_t>(indexes, indexes + 8), (std::vector<int32_t>{0, 0, 0, 1, 1, 2, 2, 3}));
  CImageStretch::PlanIndexes(8, 4, indexes);
  EXPECT_EQ(std::vector<int32_t>(indexes, indexes + 4), (std::vector<int32_t>{0, 1, 3, 5}));

  for (ZRImageDataSourceType kind : {kZRImageDataSourceMemory, kZRImageDataSourceTiled}) {
    // 4 x 4 gray, each pixel 10 * row + column, stretched to 8 x 8.
    ImagePtr source = Make(kind, ZRRect{0, 0, 4, 4}, 8, 1);
    std::vector<uint8_t> pixels(16);
    // The tens digit names the source row and the units digit the column, so a wrong output value
    // tells where it was read from.
    for (int32_t i = 0; i < 16; ++i) pixels[i] = static_cast<uint8_t>(10 * (i / 4) + i % 4);
    WriteAll(source.get(), pixels);
    ImagePtr destination = Make(kind, ZRRect{0, 0, 8, 8}, 8, 1);
    ASSERT_EQ(CImageBlit::Blit(source.get(), source->GetBounds(), destination.get(), destination->GetBounds(), 0,
                               kZRBlitModeNearest, nullptr),
              0);
    const std::vector<uint8_t> out = ReadAll<uint8_t>(destination.get());
    // Written out and not taken from PlanIndexes, so the pixels are checked independently of the
    // planner. Output pixel (3, 5) takes column 1 and row 2 and must be 21.
    const int32_t map[8] = {0, 0, 0, 1, 1, 2, 2, 3};
    for (int32_t y = 0; y < 8; ++y)
      for (int32_t x = 0; x < 8; ++x) ASSERT_EQ(out[y * 8 + x], 10 * map[y] + map[x]) << x << "," << y;
  }
}

// ---- Bilinear ----------------------------------------------------------------------------------

TEST_F(BlitTest, BilinearHandValues) {
  // 2 x 2 to 1 x 1: both weights 0.5, the mean of the four pixels (0 + 100 + 200 + 40) / 4.
  ImagePtr square = Make(kZRImageDataSourceMemory, ZRRect{0, 0, 2, 2}, 8, 1);
  // Traced through the filter: the position is 0.5 on both axes, the four pair terms are 50, 120,
  // 100 and 70, and 340.5 is cut to 340 and divided by 4 to give 85.
  WriteAll(square.get(), std::vector<uint8_t>{0, 100, 200, 40});
  ImagePtr one = Make(kZRImageDataSourceMemory, ZRRect{0, 0, 1, 1}, 8, 1);
  ASSERT_EQ(CImageBlit::Blit(square.get(), square->GetBounds(), one.get(), one->GetBounds(), 0, 0, nullptr), 0);
  EXPECT_EQ(ReadAll<uint8_t>(one.get()), std::vector<uint8_t>{85});

  // 2 x 1 to 4 x 1: the column accumulator starts at -0.25, so the first pixel
  // extrapolates (and is clamped by nothing here), and the last repeats the last column.
  ImagePtr row = Make(kZRImageDataSourceMemory, ZRRect{0, 0, 2, 1}, 8, 1);
  WriteAll(row.get(), std::vector<uint8_t>{0, 100});
  ImagePtr wide = Make(kZRImageDataSourceMemory, ZRRect{0, 0, 4, 1}, 8, 1);
  // This call passes mode 2 where the one above passed 0; both must give the same bilinear filter.
  ASSERT_EQ(CImageBlit::Blit(row.get(), row->GetBounds(), wide.get(), wide->GetBounds(), 0, 2, nullptr), 0);
  // The sums before the shift are 50.5, 150.5, 250.5 and 400.5. Cut to integers and divided by 4
  // they give 12, 37, 62 and 100.
  EXPECT_EQ(ReadAll<uint8_t>(wide.get()), (std::vector<uint8_t>{12, 37, 62, 100}));

  // Extrapolation past the range is clamped: in a 2 x 2 to 4 x 4 enlargement the first
  // pixel weighs its neighbours 0.625, 0.25, 0.25 and -0.125, which reaches 287 over
  // 255, 255, 255, 0 and -32 over 0, 0, 0, 255.
  ImagePtr corner = Make(kZRImageDataSourceMemory, ZRRect{0, 0, 2, 2}, 8, 1);
  ImagePtr large = Make(kZRImageDataSourceMemory, ZRRect{0, 0, 4, 4}, 8, 1);
  WriteAll(corner.get(), std::vector<uint8_t>{255, 255, 255, 0});
  ASSERT_EQ(CImageBlit::Blit(corner.get(), corner->GetBounds(), large.get(), large->GetBounds(), 0, 0, nullptr), 0);
  // Only the first pixel is looked at, since it is the corner with negative positions on both
  // axes. Without the clamp, 287 would wrap to 31 in a byte.
  EXPECT_EQ(ReadAll<uint8_t>(large.get())[0], 255);
  WriteAll(corner.get(), std::vector<uint8_t>{0, 0, 0, 255});
  ASSERT_EQ(CImageBlit::Blit(corner.get(), corner->GetBounds(), large.get(), large->GetBounds(), 0, 0, nullptr), 0);
  EXPECT_EQ(ReadAll<uint8_t>(large.get())[0], 0);

  // A uniform image stays uniform whatever the ratio (2 to 1 included).
  ImagePtr uniform = Make(kZRImageDataSourceMemory, ZRRect{0, 0, 2, 3}, 16, 4);
  // The ratios are 2 across and 1.5 down. As the weights add up to 4, the sum is 160000 whatever
  // the position, and the added 0.5 disappears in the cast, leaving exactly 40000.
  WriteAll(uniform.get(), std::vector<uint16_t>(2 * 3 * 4, 40000));
  ImagePtr half = Make(kZRImageDataSourceMemory, ZRRect{0, 0, 1, 2}, 16, 4);
  ASSERT_EQ(CImageBlit::Blit(uniform.get(), uniform->GetBounds(), half.get(), half->GetBounds(), 0, 0, nullptr), 0);
  EXPECT_EQ(ReadAll<uint16_t>(half.get()), std::vector<uint16_t>(8, 40000));
}

// Every layout of every depth, shrinking and enlarging, small and large enough to be
// made in many pieces on several threads: bit for bit the literal filter.
template <typename T, typename Real>
void ExpectBilinearMatchesReference(ZRImageDataSourceType sourceKind, ZRImageDataSourceType destKind, int32_t depth,
                                    int32_t planes, int32_t w, int32_t h, int32_t dw, int32_t dh, int32_t offsetX = 0) {
  // The helper serves many combinations, so its trace names the one that failed. The caller must
  // choose Real to suit the format: double for 8-bit images whose plane count is not 4, float for
  // the rest.
  SCOPED_TRACE(testing::Message() << "depth " << depth << " planes " << planes << " " << w << "x" << h << " -> " << dw
                                  << "x" << dh << " kinds " << sourceKind << "," << destKind << " offset " << offsetX);
  // The source rectangle starts `offsetX` columns into a wider image.
  const int32_t imageWidth = w + offsetX;
  // The seed is derived from the size and plane count, so a failing combination gets the same
  // pixels when it is run alone.
  const std::vector<T> all = RandomPixels<T>(static_cast<size_t>(imageWidth) * h * planes, w * 7 + h + planes);
  ImagePtr source = Make(sourceKind, ZRRect{0, 0, imageWidth, h}, depth, planes);
  WriteAll(source.get(), all);
  // The rectangle is cut out of the wider image before the reference sees it. Its last column then
  // repeats itself, whereas the engine has to keep from reading image columns to the left of the
  // rectangle.
  std::vector<T> pixels;
  for (int32_t y = 0; y < h; ++y)
    pixels.insert(pixels.end(), all.begin() + (static_cast<size_t>(y) * imageWidth + offsetX) * planes,
                  all.begin() + (static_cast<size_t>(y) * imageWidth + offsetX + w) * planes);
  ImagePtr destination = Make(destKind, ZRRect{0, 0, dw, dh}, depth, planes);
  ASSERT_EQ(CImageBlit::Blit(source.get(), ZRRect{offsetX, 0, w, h}, destination.get(), destination->GetBounds(), 0,
                             kZRBlitModeBilinear, nullptr),
            0);
  const std::vector<T> expected = ReferenceBilinear<T, Real>(pixels, w, h, planes, dw, dh);
  const std::vector<T> actual = ReadAll<T>(destination.get());
  // This must hold before the loop below, which indexes both vectors by the size of one.
  ASSERT_EQ(actual.size(), expected.size());
  // Differences are counted and reported once, because a wrong engine could otherwise print a
  // message for each of millions of samples. memcmp compares bits, so even 0.0 and -0.0 count as
  // different, which == would miss.
  size_t differences = 0;
  for (size_t i = 0; i < actual.size(); ++i) differences += std::memcmp(&actual[i], &expected[i], sizeof(T)) != 0;
  EXPECT_EQ(differences, 0u);
}

// The sizes include the awkward shapes: a single row or column, where both neighbours are the same
// pixel, and 300 x 200 to 301 x 199, where one axis grows a little while the other shrinks.
TEST_F(BlitTest, BilinearMatchesTheLiteralFilterForEveryLayout) {
  // The halvings and quarterings take the exact half form: rows of 32 or 64 pixels are
  // made in two passes, one per source row, rows of 1200 in one.
  struct Size {
    int32_t w, h, dw, dh;
  } sizes[] = {{37, 23, 11, 7}, {5, 3, 13, 9},        {64, 64, 32, 32},  {9, 1, 4, 3},
               {1, 6, 3, 2},    {300, 200, 301, 199}, {256, 128, 64, 32}, {2400, 6, 1200, 3}};
  // Both vector forms where the processor has AVX2 (the SSE2 form otherwise twice).
  for (bool avx2 : {true, false}) {
    // The switch is a static call, so it holds for the blits that follow, including those made by
    // other tests, until it is set again.
    CImageStretchBilinearVector::SetAVX2Allowed(avx2);
    for (const Size& s : sizes) {
      // Five planes go beyond the usual gray, RGB and RGBA layouts, so the general path for odd
      // plane counts is covered as well.
      for (int32_t planes : {1, 2, 3, 4, 5}) {
        ExpectBilinearMatchesReference<uint16_t, float>(kZRImageDataSourceMemory, kZRImageDataSourceMemory, 16, planes,
                                                        s.w, s.h, s.dw, s.dh);
        ExpectBilinearMatchesReference<float, float>(kZRImageDataSourceMemory, kZRImageDataSourceMemory, 32, planes,
                                                     s.w, s.h, s.dw, s.dh);
        // The reference type follows the engine: 8-bit with 4 planes is computed in float, other
        // 8-bit layouts in double. The wrong type could differ in the last bit of a sum and so
        // fail on a rounding edge.
        if (planes == 4)
          ExpectBilinearMatchesReference<uint8_t, float>(kZRImageDataSourceMemory, kZRImageDataSourceMemory, 8, 4, s.w,
                                                         s.h, s.dw, s.dh);
        else
          ExpectBilinearMatchesReference<uint8_t, double>(kZRImageDataSourceMemory, kZRImageDataSourceMemory, 8, planes,
                                                          s.w, s.h, s.dw, s.dh);
      }
    }
  }
  // Put back for the tests that follow. A failed ASSERT in the helper returns from the helper
  // alone, so this line is still reached.
  CImageStretchBilinearVector::SetAVX2Allowed(true);
}

TEST_F(BlitTest, BilinearOnTiledImagesUnderATinyBudgetMatchesTheLiteralFilter) {
  // Tiles are purged to the cache files and loaded back all along, by every thread; the
  // enlargements make pixels whose two source columns lie in neighbouring tiles.
  Manager()->SetCacheMemAbsolute(2 * imagetest::TileBytes(16, 3));
  // Memory to memory is left out, as the test above covers it and the budget concerns tiles.
  for (auto kinds : {std::pair{kZRImageDataSourceTiled, kZRImageDataSourceTiled},
                     std::pair{kZRImageDataSourceTiled, kZRImageDataSourceMemory},
                     std::pair{kZRImageDataSourceMemory, kZRImageDataSourceTiled}}) {
    // The first call shrinks and the second enlarges. In both, source and destination cross tile
    // borders at different places, so one output tile needs pixels of several source tiles.
    ExpectBilinearMatchesReference<uint16_t, float>(kinds.first, kinds.second, 16, 3, 1300, 1100, 700, 517);
    ExpectBilinearMatchesReference<uint16_t, float>(kinds.first, kinds.second, 16, 3, 700, 600, 1100, 1030);
  }
  const ZRImageDataSourceType tiled = kZRImageDataSourceTiled;
  // A ratio of about 12 skips many source columns and rows between output pixels, which puts the
  // most strain on the stepping of the accumulators.
  ExpectBilinearMatchesReference<uint8_t, float>(tiled, tiled, 8, 4, 1500, 900, 123, 77);
  ExpectBilinearMatchesReference<uint8_t, float>(tiled, tiled, 8, 4, 600, 530, 1000, 700);
  ExpectBilinearMatchesReference<uint8_t, double>(tiled, tiled, 8, 3, 600, 530, 800, 700);
  ExpectBilinearMatchesReference<uint16_t, float>(tiled, tiled, 16, 1, 600, 530, 800, 700);
  ExpectBilinearMatchesReference<float, float>(tiled, tiled, 32, 3, 1100, 700, 555, 351);
  ExpectBilinearMatchesReference<float, float>(tiled, tiled, 32, 4, 600, 520, 900, 700);
  // Halving a rectangle that starts one column into the image: the exact half form, with
  // a pixel whose columns 511 and 512 of the image lie in two tiles.
  ExpectBilinearMatchesReference<uint16_t, float>(tiled, tiled, 16, 4, 1024, 600, 512, 300, 1);
  // The same halving with an offset of one column, but in the double form and into a memory image.
  ExpectBilinearMatchesReference<uint8_t, double>(tiled, kZRImageDataSourceMemory, 8, 3, 1024, 600, 512, 300, 1);
  // Halving whole tiles of 16-bit RGB, each tile's rows read straight through.
  ExpectBilinearMatchesReference<uint16_t, float>(tiled, tiled, 16, 3, 1200, 700, 600, 350);
}

// Checks both stretches for placement: expected pixels inside the rectangle, the marker 11
// everywhere else.
TEST_F(BlitTest, StretchesIntoPartOfATiledImageLeaveTheRestAlone) {
  // A destination rectangle that starts and ends inside tiles, in an image off the origin;
  // a source of two by two tiles.
  Manager()->SetCacheMemAbsolute(3 * imagetest::TileBytes(16, 3));
  const int32_t w = 700, h = 600, dw = 1000, dh = 700;
  const std::vector<uint16_t> pixels = RandomPixels<uint16_t>(static_cast<size_t>(w) * h * 3, 99);
  const ZRRect bounds{-30, 40, 1300, 1100};
  // Relative to the image's corner the rectangle covers columns 10 to 1009 and rows 260 to 959, so
  // it shares its outer tiles with pixels that must stay as they were.
  const ZRRect rect{-20, 300, dw, dh};
  for (ZRImageDataSourceType sourceKind : {kZRImageDataSourceMemory, kZRImageDataSourceTiled}) {
    ImagePtr source = Make(sourceKind, ZRRect{0, 0, w, h}, 16, 3);
    WriteAll(source.get(), pixels);
    for (ZRBlitMode mode : {kZRBlitModeBilinear, kZRBlitModeNearest}) {
      ImagePtr destination = Make(kZRImageDataSourceTiled, bounds, 16, 3);
      WriteAll(destination.get(), std::vector<uint16_t>(1300 * 1100 * 3, 11));
      ASSERT_EQ(CImageBlit::Blit(source.get(), source->GetBounds(), destination.get(), rect, 0, mode, nullptr), 0);
      std::vector<uint16_t> expected;
      if (mode == kZRBlitModeBilinear) {
        expected = ReferenceBilinear<uint16_t, float>(pixels, w, h, 3, dw, dh);
      } else {
        // The expected pixels come from the planner itself, whose output is checked by hand in the
        // nearest neighbour test. What is tested here is that rows and columns land in the right
        // place.
        std::vector<int32_t> columns(dw), rows(dh);
        CImageStretch::PlanIndexes(w, dw, columns.data());
        CImageStretch::PlanIndexes(h, dh, rows.data());
        for (int32_t y = 0; y < dh; ++y)
          for (int32_t x = 0; x < dw; ++x)
            for (int32_t p = 0; p < 3; ++p)
              expected.push_back(pixels[(static_cast<size_t>(rows[y]) * w + columns[x]) * 3 + p]);
      }
      const std::vector<uint16_t> out = ReadAll<uint16_t>(destination.get());
      for (int32_t y = 0; y < bounds.height; ++y) {
        for (int32_t x = 0; x < bounds.width; ++x) {
          // Turns a buffer position into one relative to the rectangle by way of image
          // coordinates: x = 10 is image column -20, which is the rectangle's column 0, and y =
          // 260 is its row 0.
          const int32_t rx = x + bounds.x - rect.x, ry = y + bounds.y - rect.y;
          const bool inside = rx >= 0 && rx < dw && ry >= 0 && ry < dh;
          for (int32_t p = 0; p < 3; ++p) {
            const uint16_t want = inside ? expected[(static_cast<size_t>(ry) * dw + rx) * 3 + p] : 11;
            ASSERT_EQ(out[(static_cast<size_t>(y) * bounds.width + x) * 3 + p], want)
                << "source " << sourceKind << " mode " << mode << " at " << x << "," << y;
          }
        }
      }
    }
  }
}

TEST_F(BlitTest, ConcurrentBlitsShareTheHelperThreads) {
  // Four threads stretch their own images at once; every result is still exact.
  std::vector<std::thread> threads;
  // Each thread writes just its own element and the vector is not resized while they run, so no
  // lock is needed.
  std::vector<int32_t> failures(4, 0);
  for (int32_t index = 0; index < 4; ++index) {
    // index is captured by value because the loop changes it while threads already started may
    // still be reading it.
    threads.emplace_back([index, &failures] {
      // The sizes differ from thread to thread, from 600 x 500 to 711 x 437, so work mixed up
      // between concurrent blits would not go unnoticed.
      const int32_t w = 600 + 37 * index, h = 500 - 21 * index;
      const std::vector<uint16_t> pixels = RandomPixels<uint16_t>(static_cast<size_t>(w) * h * 3, index);
      // Raw pointers start as null so that the release at the end can tell which images were made
      // when a step fails part way.
      CImageRec* source = nullptr;
      CImageRec* destination = nullptr;
      // Threads 1 and 3 use tiled images, 0 and 2 memory images, so both kinds are worked on at
      // the same time.
      const ZRImageDataSourceType kind = index % 2 ? kZRImageDataSourceTiled : kZRImageDataSourceMemory;
      // The chain stops at the first call that fails, so nothing is written to or blitted from an
      // image that could not be created. The outcome is noted as a code, because an ASSERT would
      // leave the lambda without releasing the images.
      if (CImageConvertCreate::Create(ZRRect{0, 0, w, h}, 16, 3, kZRColorSpaceRGB, 0, kind, source) != 0 ||
          CImageConvertCreate::Create(ZRRect{0, 0, w / 3, h / 2}, 16, 3, kZRColorSpaceRGB, 0, kind, destination) != 0 ||
          source->Write(source->GetBounds(), 0, 2, reinterpret_cast<const uint8_t*>(pixels.data()), 0, 0) != 0 ||
          CImageBlit::Blit(source, source->GetBounds(), destination, destination->GetBounds(), 0, 0, nullptr) != 0) {
        // 1 means that a call failed; 2, below, means that the calls succeeded but the pixels are
        // wrong.
        failures[index] = 1;
      } else {
        std::vector<uint16_t> out(static_cast<size_t>(w / 3) * (h / 2) * 3);
        destination->Read(destination->GetBounds(), 0, 2, reinterpret_cast<uint8_t*>(out.data()), 0, 0);
        if (out != ReferenceBilinear<uint16_t, float>(pixels, w, h, 3, w / 3, h / 2)) failures[index] = 2;
      }
      if (source) source->Release();
      if (destination) destination->Release();
    });
  }
  // All threads are joined before failures is read: they hold a reference to it, and the join
  // makes their writes visible here.
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(failures, std::vector<int32_t>(4, 0));
}

TEST_F(BlitTest, FloatImagesAreResampledNotLeftUnwritten) {
  // A 32-bit float image stretched bilinearly gets its pixels: nothing reports success
  // with the destination as it was.
  ImagePtr source = Make(kZRImageDataSourceTiled, ZRRect{0, 0, 4, 2}, 32, 1);
  // The left block is 0, 0.5, 0.5, 0.5 with mean 0.375, and the right one 1, 0.25, 0.75, 0.25 with
  // mean 0.5625. These are sums of powers of two, so the comparison can be exact.
  WriteAll(source.get(), std::vector<float>{0.0f, 0.5f, 1.0f, 0.25f, 0.5f, 0.5f, 0.75f, 0.25f});
  ImagePtr destination = Make(kZRImageDataSourceTiled, ZRRect{0, 0, 2, 1}, 32, 1);
  // No weighting of the source can produce -9 here, so a destination that was skipped stands out.
  WriteAll(destination.get(), std::vector<float>{-9.0f, -9.0f});
  ASSERT_EQ(CImageBlit::Blit(source.get(), source->GetBounds(), destination.get(), destination->GetBounds(), 0,
                             kZRBlitModeBilinear, nullptr),
            0);
  // Each output is the mean of its 2 x 2 block.
  EXPECT_EQ(ReadAll<float>(destination.get()), (std::vector<float>{0.375f, 0.5625f}));

  ImagePtr resized = Make(kZRImageDataSourceTiled, ZRRect{0, 0, 4, 2}, 32, 1);
  WriteAll(resized.get(), std::vector<float>(8, 0.5f));
  // The height doubles and the origin stays, so the two old rows come first in the buffer and the
  // two added ones after them.
  ASSERT_EQ(CImageResize::Resize(resized.get(), ZRRect{0, 0, 4, 4}, kZRResizeKeepCoordinates), 0);
  const std::vector<float> after = ReadAll<float>(resized.get());
  EXPECT_EQ(std::vector<float>(after.begin(), after.begin() + 8), std::vector<float>(8, 0.5f));
  EXPECT_EQ(std::vector<float>(after.begin() + 8, after.end()), std::vector<float>(8, 1.0f));  // filled transparent
}

// ---- Progress and cancel -----------------------------------------------------------------------

struct ProgressLog {
  // Stage values in the order they were reported; the position in this list is what cancelAt is
  // compared with.
  std::vector<int32_t> values;
  int32_t cancelAt = -1;  // the report index that answers 1007
};

// The context is the ProgressLog given to ZRProgressSetCB, so it must outlive the calls that
// report. The value is stored before the comparison, so the report that cancels is in the log too:
// cancelAt = 1 leaves two values.
int32_t RecordProgress(__ZRProgress* progress, ZRProgressCmdType command) {
  auto* log = static_cast<ProgressLog*>(ZRProgressGetContext(progress));
  if (command == kZRProgressCmdUpdateStage) log->values.push_back(ZRProgressGetStageValue(progress));
  return static_cast<int32_t>(log->values.size()) - 1 == log->cancelAt ? kUserCancelledErr : 0;
}

// Deleter that lets a unique_ptr own the progress object, so it is released even when an ASSERT
// leaves the test early.
struct ReleaseProgress {
  void operator()(__ZRProgress* progress) const { ZRProgressRelease(progress); }
};

// A copy goes in strips of 512 rows and reports the rows still to do before each strip: 1200, then
// 1200 - 512 = 688, then 176.
TEST_F(BlitTest, CopyReportsRowsLeftPerStripAndStopsWhenCancelled) {
  for (ZRImageDataSourceType kind : {kZRImageDataSourceMemory, kZRImageDataSourceTiled}) {
    ImagePtr source = Make(kind, ZRRect{0, 0, 10, 1200}, 8, 1);
    ImagePtr destination = Make(kind, ZRRect{0, 0, 10, 1200}, 8, 1);
    WriteAll(source.get(), std::vector<uint8_t>(10 * 1200, 9));
    WriteAll(destination.get(), std::vector<uint8_t>(10 * 1200, 1));
    std::unique_ptr<__ZRProgress, ReleaseProgress> progress(ZRProgressCreate());
    ProgressLog log;
    // Cancels at the second report, which comes after the first strip is done and before the
    // second begins.
    log.cancelAt = 1;
    ZRProgressSetCB(progress.get(), RecordProgress, &log);
    EXPECT_EQ(CImageBlit::Blit(source.get(), source->GetBounds(), destination.get(), destination->GetBounds(), 0, 0,
                               progress.get()),
              kUserCancelledErr);
    EXPECT_EQ(log.values, (std::vector<int32_t>{1200, 688}));
    // The progress object itself remembers the cancel, apart from the error code that Blit
    // returns.
    EXPECT_TRUE(ZRProgressGetCancel(progress.get()));
    const std::vector<uint8_t> out = ReadAll<uint8_t>(destination.get());
    EXPECT_EQ(std::count(out.begin(), out.end(), 9), 512 * 10);  // the first strip only
    // The border is checked on both sides: sample 5119 ends row 511, the last one copied, and
    // sample 5120 starts row 512, which keeps its 1.
    EXPECT_EQ(out[512 * 10 - 1], 9);
    EXPECT_EQ(out[512 * 10], 1);

    // Assigned in place, so the address registered with the callback stays valid. The same
    // progress object is used again, which shows that an earlier cancel does not stop a new blit.
    log = ProgressLog{};
    EXPECT_EQ(CImageBlit::Blit(source.get(), source->GetBounds(), destination.get(), destination->GetBounds(), 0, 0,
                               progress.get()),
              0);
    EXPECT_EQ(log.values, (std::vector<int32_t>{1200, 688, 176}));
  }
}

// Unlike copies, stretches report once per destination row and give the row's own coordinate, so
// the values start at the rectangle's y of 7 and rise by one.
TEST_F(BlitTest, StretchesReportEachDestinationRowAndKeepTheRowsBeforeACancel) {
  for (ZRBlitMode mode : {kZRBlitModeNearest, kZRBlitModeBilinear}) {
    for (ZRImageDataSourceType kind : {kZRImageDataSourceMemory, kZRImageDataSourceTiled}) {
      ImagePtr source = Make(kind, ZRRect{0, 0, 300, 400}, 16, 3);
      // With a uniform source both modes produce 1000 in each written sample, so written rows can
      // be told from untouched ones by counting.
      WriteAll(source.get(), std::vector<uint16_t>(300 * 400 * 3, 1000));
      ImagePtr destination = Make(kind, ZRRect{5, 7, 150, 210}, 16, 3);
      WriteAll(destination.get(), std::vector<uint16_t>(150 * 210 * 3, 3));
      std::unique_ptr<__ZRProgress, ReleaseProgress> progress(ZRProgressCreate());
      ProgressLog log;
      // Report 100 is the 101st. It precedes row 100, so rows 0 to 99 are complete when the blit
      // stops.
      log.cancelAt = 100;
      ZRProgressSetCB(progress.get(), RecordProgress, &log);
      EXPECT_EQ(CImageBlit::Blit(source.get(), source->GetBounds(), destination.get(), destination->GetBounds(), 0,
                                 mode, progress.get()),
                kUserCancelledErr);
      // Checked with ASSERT because the loop below reads 101 entries.
      ASSERT_EQ(log.values.size(), 101u);
      for (int32_t j = 0; j <= 100; ++j) EXPECT_EQ(log.values[j], 7 + j);
      const std::vector<uint16_t> out = ReadAll<uint16_t>(destination.get());
      const size_t rowSamples = 150 * 3;
      EXPECT_EQ(std::count(out.begin(), out.begin() + 100 * rowSamples, 1000), 100 * static_cast<int64_t>(rowSamples));
      // Of the 210 rows, 110 come after the cancel and must still hold the 3 they were filled
      // with, even where several rows are worked on together.
      EXPECT_EQ(std::count(out.begin() + 100 * rowSamples, out.end(), 3), 110 * static_cast<int64_t>(rowSamples));
    }
  }
}

// ---- Blits into the same image -------------------------------------------------------------

TEST_F(BlitTest, AnImageMayBeBlittedIntoItself) {
  // The source and destination rectangles do not overlap here, but in a tiled image they can lie
  // in the same tile, which is then read and written in one blit.
  for (ZRImageDataSourceType kind : {kZRImageDataSourceMemory, kZRImageDataSourceTiled}) {
    ImagePtr image = Make(kind, ZRRect{0, 0, 200, 100}, 8, 4);
    // Just the first plane of the left half is set to 200. The right half starts as 0, so a 200
    // found there must have come from the blit.
    std::vector<uint8_t> pixels(200 * 100 * 4, 0);
    for (int32_t y = 0; y < 100; ++y)
      for (int32_t x = 0; x < 100; ++x) pixels[(y * 200 + x) * 4] = 200;
    WriteAll(image.get(), pixels);
    // The left half, shrunk into the right half's top-left quarter.
    ASSERT_EQ(CImageBlit::Blit(image.get(), ZRRect{0, 0, 100, 100}, image.get(), ZRRect{100, 0, 50, 50}, 0, 0, nullptr),
              0);
    const std::vector<uint8_t> out = ReadAll<uint8_t>(image.get());
    // The destination covers columns 100 to 149 and rows 0 to 49. Pixel (120, 10) lies inside it,
    // and (120, 60) lies below it and must still be 0.
    EXPECT_EQ(out[(10 * 200 + 120) * 4], 200);
    EXPECT_EQ(out[(60 * 200 + 120) * 4], 0);
  }
}

// ---- Resize ------------------------------------------------------------------------------------

// A 100 x 100 gray image whose pixel (x, y) is (x + 2y) % 256.
ImagePtr MakeGradient(ZRImageDataSourceType kind, ZRRect bounds) {
  ImagePtr image = Make(kind, bounds, 8, 1, kZRColorSpaceGray);
  std::vector<uint8_t> pixels(static_cast<size_t>(bounds.width) * bounds.height);
  // y counts double, so swapping the axes changes the value wherever x and y differ, short of a
  // wrap at 256.
  for (int32_t y = 0; y < bounds.height; ++y)
    for (int32_t x = 0; x < bounds.width; ++x) pixels[y * bounds.width + x] = static_cast<uint8_t>((x + 2 * y) % 256);
  WriteAll(image.get(), pixels);
  return image;
}

// Takes coordinates of the old image, so the resize tests can state which old pixel they expect at
// a new place.
uint8_t GradientAt(int32_t x, int32_t y) { return static_cast<uint8_t>((x + 2 * y) % 256); }

TEST_F(BlitTest, ResizeKeepsCentresOrDropsPixelsByMode) {
  for (ZRImageDataSourceType kind : {kZRImageDataSourceMemory, kZRImageDataSourceTiled}) {
    SCOPED_TRACE(kind);
    // Mode 0, shrinking: the pixels inside the new bounds keep their coordinates; nothing
    // is stretched.
    ImagePtr image = MakeGradient(kind, ZRRect{0, 0, 100, 100});
    // New pixel (0, 0) is old pixel (10, 20), with value 10 + 40 = 50.
    ASSERT_EQ(CImageResize::Resize(image.get(), ZRRect{10, 20, 50, 40}, kZRResizeKeepCoordinates), 0);
    std::vector<uint8_t> out = ReadAll<uint8_t>(image.get());
    for (int32_t y = 0; y < 40; ++y)
      for (int32_t x = 0; x < 50; ++x) ASSERT_EQ(out[y * 50 + x], GradientAt(x + 10, y + 20));

    // Mode 0, growing: the old pixels in place, the rest filled transparent (1.0: 255).
    image = MakeGradient(kind, ZRRect{0, 0, 100, 100});
    ASSERT_EQ(CImageResize::Resize(image.get(), ZRRect{0, 0, 120, 110}, kZRResizeKeepCoordinates), 0);
    out = ReadAll<uint8_t>(image.get());
    // Three samples: one that was there before, one below the old 100 rows and one to the right of
    // the old 100 columns.
    EXPECT_EQ(out[50 * 120 + 50], GradientAt(50, 50));
    EXPECT_EQ(out[105 * 120 + 50], 255);
    EXPECT_EQ(out[50 * 120 + 110], 255);

    // Mode 1, growing: centred.
    image = MakeGradient(kind, ZRRect{0, 0, 100, 100});
    ASSERT_EQ(CImageResize::Resize(image.get(), ZRRect{0, 0, 200, 150}, kZRResizeCenter), 0);
    out = ReadAll<uint8_t>(image.get());
    // The margins are (200 - 100) / 2 = 50 across and (150 - 100) / 2 = 25 down, so the old
    // corners land at (50, 25) and (149, 124). The pixels just above and just left of the first
    // corner must be fill.
    EXPECT_EQ(out[25 * 200 + 50], GradientAt(0, 0));
    EXPECT_EQ(out[124 * 200 + 149], GradientAt(99, 99));
    EXPECT_EQ(out[24 * 200 + 50], 255);
    EXPECT_EQ(out[25 * 200 + 49], 255);

    // Mode 1, shrinking: the centre is kept.
    image = MakeGradient(kind, ZRRect{0, 0, 100, 100});
    ASSERT_EQ(CImageResize::Resize(image.get(), ZRRect{0, 0, 50, 30}, kZRResizeCenter), 0);
    out = ReadAll<uint8_t>(image.get());
    // Half of what is lost goes on each side: (100 - 50) / 2 = 25 columns and (100 - 30) / 2 = 35
    // rows. The last pixel is therefore old (25 + 49, 35 + 29), which is (74, 64).
    EXPECT_EQ(out[0], GradientAt(25, 35));
    EXPECT_EQ(out[29 * 50 + 49], GradientAt(74, 64));

    // Mode 1, wider but lower: centred across, cropped down, never stretched.
    image = MakeGradient(kind, ZRRect{0, 0, 100, 100});
    ASSERT_EQ(CImageResize::Resize(image.get(), ZRRect{0, 0, 200, 50}, kZRResizeCenter), 0);
    out = ReadAll<uint8_t>(image.get());
    // The two axes are handled independently: a margin of 50 columns on either side, and 25 rows
    // cut off at the top and at the bottom. Columns 49 and 150 are the fill next to the old
    // pixels.
    for (int32_t y = 0; y < 50; ++y) {
      ASSERT_EQ(out[y * 200 + 49], 255);
      ASSERT_EQ(out[y * 200 + 150], 255);
      for (int32_t x = 50; x < 150; ++x) ASSERT_EQ(out[y * 200 + x], GradientAt(x - 50, y + 25));
    }

    // Mode 1 measures from each bounds' own origin.
    image = MakeGradient(kind, ZRRect{0, 0, 100, 100});
    ASSERT_EQ(CImageResize::Resize(image.get(), ZRRect{-30, 40, 120, 100}, kZRResizeCenter), 0);
    out = ReadAll<uint8_t>(image.get());
    // The margin is (120 - 100) / 2 = 10 across and 0 down, whatever the new origin. Had
    // coordinates been kept, old pixel (0, 0) would sit at column 30 and 40 rows above the top.
    EXPECT_EQ(out[0 * 120 + 10], GradientAt(0, 0));
    EXPECT_EQ(out[99 * 120 + 109], GradientAt(99, 99));
  }

  // Mode 2 changes the bounds only: a tiled image whose size changes keeps no pixels.
  ImagePtr tiled = MakeGradient(kZRImageDataSourceTiled, ZRRect{0, 0, 100, 100});
  ASSERT_EQ(CImageResize::Resize(tiled.get(), ZRRect{0, 0, 60, 60}, kZRResizeBoundsOnly), 0);
  // The dropped pixels read back as 0, not as the 255 with which the other two modes fill new
  // area.
  const std::vector<uint8_t> dropped = ReadAll<uint8_t>(tiled.get());
  EXPECT_EQ(std::count(dropped.begin(), dropped.end(), 0), 60 * 60);

  ImagePtr memory = MakeGradient(kZRImageDataSourceMemory, ZRRect{0, 0, 10, 10});
  // The mode is checked even though the bounds stay as they are; the next call shows that an empty
  // width is refused as well.
  EXPECT_EQ(CImageResize::Resize(memory.get(), ZRRect{0, 0, 10, 10}, 3), kZRBadArgumentErr);
  EXPECT_EQ(CImageResize::Resize(memory.get(), ZRRect{0, 0, 0, 10}, kZRResizeCenter), kZRBadArgumentErr);
}

// ---- Crops and scaled copies ---------------------------------------------------------------------

TEST_F(BlitTest, CropsCopyThePartInsideAndFillTheRest) {
  ImagePtr image = Make(kZRImageDataSourceTiled, ZRRect{10, 10, 20, 20}, 8, 3);
  std::vector<uint8_t> pixels(20 * 20 * 3);
  // The values wrap at 256, but pixels next to each other still differ in each plane.
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i);
  WriteAll(image.get(), pixels);
  CImageRec* out = nullptr;
  // In image coordinates the crop spans columns 5 to 14 and rows 25 to 34. The image covers 10 to
  // 29 both ways, so the overlap is 5 x 5, at the top right of the crop.
  ASSERT_EQ(CImageResizeCrop::CreateCrop(image.get(), ZRRect{5, 25, 10, 10}, out), 0);
  // ImagePtr takes over the reference that CreateCrop handed out, which leaves out as a plain
  // pointer that can be used for the next call.
  ImagePtr crop(out);
  EXPECT_EQ(crop->GetDataSourceType(), kZRImageDataSourceTiled);
  // The crop starts at the origin 0 and not at the rectangle's own x of 5.
  EXPECT_EQ(crop->GetBounds().x, 0);
  EXPECT_EQ(crop->GetBounds().width, 10);
  const std::vector<uint8_t> got = ReadAll<uint8_t>(crop.get());
  for (int32_t y = 0; y < 10; ++y) {
    for (int32_t x = 0; x < 10; ++x) {
      const uint8_t* pixel = &got[(y * 10 + x) * 3];
      const int32_t sx = 5 + x, sy = 25 + y;
      // Two comparisons are enough: sx is at most 14 and sy at least 25, so the image's right and
      // top edges cannot be crossed.
      if (sx >= 10 && sy < 30) {
        const uint8_t* want = &pixels[((sy - 10) * 20 + (sx - 10)) * 3];
        ASSERT_EQ(std::vector<uint8_t>(pixel, pixel + 3), std::vector<uint8_t>(want, want + 3));
      } else {
        // The fill is 255 in the first plane and 0 in the other two, not the same value throughout
        // as in the gray resize tests.
        ASSERT_EQ(std::vector<uint8_t>(pixel, pixel + 3), (std::vector<uint8_t>{255, 0, 0}));
      }
    }
  }
  // A rectangle wholly inside, and the whole image: every pixel is the image's (none of the
  // fill colour left behind where the copy covers all).
  for (const ZRRect& inside : {ZRRect{13, 17, 7, 9}, ZRRect{10, 10, 20, 20}}) {
    ASSERT_EQ(CImageResizeCrop::CreateCrop(image.get(), inside, out), 0);
    ImagePtr part(out);
    const std::vector<uint8_t> copied = ReadAll<uint8_t>(part.get());
    ASSERT_EQ(copied.size(), static_cast<size_t>(inside.width * inside.height * 3));
    for (int32_t y = 0; y < inside.height; ++y)
      for (int32_t x = 0; x < inside.width; ++x)
        for (int32_t c = 0; c < 3; ++c)
          ASSERT_EQ(copied[(y * inside.width + x) * 3 + c],
                    pixels[((inside.y - 10 + y) * 20 + (inside.x - 10 + x)) * 3 + c]);
  }
  EXPECT_EQ(CImageResizeCrop::CreateCrop(image.get(), ZRRect{0, 0, 0, 5}, out), kZRBadArgumentErr);
  // out still held the last crop, already released by part, so setting it to null on failure keeps
  // callers from using a dead pointer.
  EXPECT_EQ(out, nullptr);
}

TEST_F(BlitTest, ScaledCopiesKeepNearlyEqualSizesAndTheKind) {
  // 1000 * 1.001 is 1001, close enough to the original that the width stays 1000 and a resampling
  // by one pixel is avoided.
  EXPECT_EQ(CImageResizeCrop::ScaledBounds(ZRRect{0, 0, 1000, 1000}, 1.001f).width, 1000);
  EXPECT_EQ(CImageResizeCrop::ScaledBounds(ZRRect{0, 0, 3, 5}, 0.1f).width, 1);  // 0 becomes 1
  // The origin is scaled along with the size, so the copy keeps its place relative to other images
  // scaled by the same factor.
  const ZRRect half = CImageResizeCrop::ScaledBounds(ZRRect{10, 20, 1000, 600}, 0.5f);
  EXPECT_EQ((std::vector<int32_t>{half.x, half.y, half.width, half.height}), (std::vector<int32_t>{5, 10, 500, 300}));

  ImagePtr image = Make(kZRImageDataSourceMemory, ZRRect{0, 0, 1000, 1000}, 8, 1);
  CImageRec* out = nullptr;
  // When the scaled size equals the original, the image itself comes back with one more reference.
  // Callers can then release the result in the same way in both cases, but writing to it changes
  // the source.
  ASSERT_EQ(CImageResizeCrop::CreateScaledImage(image.get(), 1, kZRBlitModeBilinear2, 1.001f, out), 0);
  EXPECT_EQ(out, image.get());
  EXPECT_EQ(image->GetRefCount(), 2);
  out->Release();
  ASSERT_EQ(CImageResizeCrop::CreateScaledImage(image.get(), 1, kZRBlitModeNearest, 0.25f, out), 0);
  ImagePtr quarter(out);
  EXPECT_EQ(quarter->GetWidth(), 250);
  EXPECT_EQ(quarter->GetDataSourceType(), kZRImageDataSourceMemory);
  // 1e10 would make a side of 1e13 pixels, far beyond int32_t. NaN has to be caught explicitly,
  // since comparisons such as bad <= 0 are false for it.
  for (float bad : {0.0f, -1.0f, NAN, 1e10f}) {
    EXPECT_EQ(CImageResizeCrop::CreateScaledImage(image.get(), 1, 0, bad, out), kZRBadArgumentErr);
    EXPECT_EQ(out, nullptr);
  }
}

// ---- Mip levels --------------------------------------------------------------------------------

TEST_F(BlitTest, MipSizesRoundHalfUpAndTheChainStopsAtAnEmptySide) {
  // Sizes come from the full image, not from the level before. At level 13, 4000 / 8192 is 0.49
  // and gives 0, while halving 4000 thirteen times with rounding up would still give 1. Halves go
  // up: 1001 / 2 becomes 501. atLeastOne turns a 0 into 1.
  struct Case {
    int32_t width, height, level;
    bool atLeastOne;
    int32_t mipWidth, mipHeight;
  } cases[] = {
      {6000, 4000, 1, true, 3000, 2000}, {6000, 4000, 3, true, 750, 500}, {6000, 4000, 12, true, 1, 1},
      {6000, 4000, 13, false, 1, 0},     {1001, 3, 1, false, 501, 2},     {1000, 1, 2, false, 250, 0},
      {1000, 1, 2, true, 250, 1},        {5, 5, 0, false, 5, 5},
  };
  for (const Case& c : cases) {
    int32_t w = 0, h = 0;
    CImageMipMap::GetMipSize(c.width, c.height, c.level, c.atLeastOne, w, h);
    EXPECT_EQ(w, c.mipWidth) << c.width << "x" << c.height << " level " << c.level;
    EXPECT_EQ(h, c.mipHeight) << c.width << "x" << c.height << " level " << c.level;
  }

  ImagePtr line = Make(kZRImageDataSourceTiled, ZRRect{0, 0, 1000, 1}, 16, 3);
  CFMutableArrayRef levels = nullptr;
  ASSERT_EQ(CImageMipMap::CreateMips(line.get(), levels), 0);
  // Level 1 is 500 x 0.5, rounded up to 500 x 1. Level 2 would be 250 x 0.25, whose height rounds
  // to 0, so the chain ends with two entries.
  ASSERT_EQ(CFArrayGetCount(levels), 2);
  // Entry 0 is the image itself and not a copy, so changing that level changes the image.
  EXPECT_EQ(CFArrayGetValueAtIndex(levels, 0), line.get());
  const auto* first = static_cast<const CImageRec*>(CFArrayGetValueAtIndex(levels, 1));
  EXPECT_EQ(first->GetWidth(), 500);
  EXPECT_EQ(first->GetHeight(), 1);
  EXPECT_EQ(first->GetDataSourceType(), kZRImageDataSourceTiled);
  EXPECT_EQ(line->GetRefCount(), 2);  // the array retains what it holds
  // Releasing the array gives back its reference to the image, which the count after it confirms.
  // first points into the array and must not be used from here on.
  CFRelease(levels);
  EXPECT_EQ(line->GetRefCount(), 1);
}

TEST_F(BlitTest, EveryMipLevelIsMadeFromTheImageItself) {
  // Random pixels make a level built from the previous level differ from one built from the image,
  // which a smooth or uniform picture might hide.
  const std::vector<uint16_t> pixels = RandomPixels<uint16_t>(300 * 200 * 4, 5);
  ImagePtr image = Make(kZRImageDataSourceMemory, ZRRect{0, 0, 300, 200}, 16, 4);
  WriteAll(image.get(), pixels);
  CFMutableArrayRef levels = nullptr;
  ASSERT_EQ(CImageMipMap::CreateMips(image.get(), levels), 0);
  // By the rounding of GetMipSize, level 8 is 1.17 x 0.78 and becomes 1 x 1, while level 9 has a
  // height of 200 / 512 = 0.39, which becomes 0. Levels 0 to 8 make nine entries.
  ASSERT_EQ(CFArrayGetCount(levels), 9);  // 300 x 200 down to 2 x 1; level 8 has height 0
  for (CFIndex level = 1; level < CFArrayGetCount(levels); ++level) {
    // The array hands out const pointers; the cast drops const so that ReadAll can be given the
    // image. The array keeps ownership, so mip is not released here.
    auto* mip = static_cast<CImageRec*>(const_cast<void*>(CFArrayGetValueAtIndex(levels, level)));
    EXPECT_EQ(ReadAll<uint16_t>(mip),
              (ReferenceBilinear<uint16_t, float>(pixels, 300, 200, 4, mip->GetWidth(), mip->GetHeight())))
        << "level " << level;
  }
  CFRelease(levels);

  CImageRec* out = nullptr;
  // Level 10 divides by 1024, so both sides round to 0 and are raised to 1. The chain above stops
  // in that case, whereas a single level asked for by number still yields an image.
  ASSERT_EQ(CImageMipMap::CreateOneMip(image.get(), 10, out), 0);  // sides held at 1
  EXPECT_EQ(out->GetWidth(), 1);
  EXPECT_EQ(out->GetHeight(), 1);
  // The caller owns the single mip and releases it, whereas the levels in the array went with the
  // array.
  out->Release();
  EXPECT_EQ(CImageMipMap::CreateOneMip(nullptr, 1, out), kZRBadArgumentErr);
}

}  // namespace
