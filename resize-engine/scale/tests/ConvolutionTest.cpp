// Kernel masks and the convolution: mirrored edges, clamping, narrow tiles, and the vector
// form of the 8-bit sums giving the baseline's samples.
#include "ScaleTestSupport.h"

#include "Convolution.h"
#include "FloatPassesAvx2.h"
#include "ConvolutionAvx2.h"
#include "SharpenFilterTemplate.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

template <typename T>
void Convolve(const KernelMask& mask, const Planes& in, Planes& out, int bias = 0) {
  Convolution<T> convolution;
  ImageView input = in.View(), output = out.View();
  convolution.kernel(const_cast<KernelMask*>(&mask));
  convolution.setInputImageTile(&input);
  convolution.setOutputImageTile(&output);
  convolution.setZeroBias(bias);
  ASSERT_EQ(convolution.convolve(0), 0);
}

// A 3 x 3 mask with one weight of 1 at (x, y).
std::unique_ptr<KernelMask> Pick(int x, int y) {
  std::unique_ptr<KernelMask> mask(Convolution<unsigned char>::newKernel(3));
  mask->element(x, y, 1.0);
  return mask;
}

TEST(KernelMask, SetElementsAndDump) {
  KernelMask mask;
  const double values[4] = {1, 2, 3, 4};
  ASSERT_EQ(mask.set(values, 2, 4.0), 0);
  EXPECT_EQ(mask.element(1, 0), 2.0);
  EXPECT_EQ(mask.elementNorm(0, 1), 0.75);
  mask.swap(0, 3);
  EXPECT_EQ(mask.element(0, 0), 4.0);
  mask.swap(0, 3);
  testing::internal::CaptureStdout();
  mask.dump();
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Dumping median kernel mask of size 2\n1.000 2.000 \n3.000 4.000 \n");
  // Sizes that cannot be held are refused and leave no elements.
  mask.mSize = KernelMask::kMaxSize + 1;
  EXPECT_EQ(mask.alloc(), 1);
  EXPECT_FALSE(mask.HasElements());
}

TEST(Convolution, ZeroMaskGivesTheBias) {
  std::unique_ptr<KernelMask> zeros(Convolution<unsigned char>::newKernel(3));
  Planes in(5, 4), out(5, 4);
  in.Randomise(1, 0, 255);
  Convolve<unsigned char>(*zeros, in, out);
  for (int64_t v : out.Samples()) ASSERT_EQ(v, 0);
  Convolve<unsigned char>(*zeros, in, out, 77);
  for (int64_t v : out.Samples()) ASSERT_EQ(v, 77);
  Convolve<unsigned char>(*zeros, in, out, 400);
  for (int64_t v : out.Samples()) ASSERT_EQ(v, 255);
}

TEST(Convolution, LaplacianOfAFlatTileIsTheBias) {
  double weights[49];
  for (double& w : weights) w = -1.0;
  weights[24] = 48.0;
  KernelMask laplacian;
  ASSERT_EQ(laplacian.set(weights, 7, 48.0), 0);
  Planes in(9, 8), out(9, 8);
  in.View().Fill(200);
  Convolve<unsigned char>(laplacian, in, out, 128);
  for (int64_t v : out.Samples()) ASSERT_EQ(v, 128);
}

TEST(Convolution, EdgesAreMirrored) {
  // Row r of the input holds 10 r: a mask that picks the row above or below shows which
  // row each tap read. Before the first row, row -1 reads row 1; past the last row, row H
  // reads row H - 1.
  const uint32_t h = 5;
  Planes in(3, h), out(3, h);
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < 3; ++x) in.Set(x, y, 0, 10 * y);
  Convolve<unsigned char>(*Pick(1, 0), in, out);  // reads row y - 1
  EXPECT_EQ(out.Get(1, 0), 10);
  EXPECT_EQ(out.Get(1, 3), 20);
  Convolve<unsigned char>(*Pick(1, 2), in, out);  // reads row y + 1
  EXPECT_EQ(out.Get(1, 0), 10);
  EXPECT_EQ(out.Get(1, h - 1), 10 * (h - 1));
}

TEST(Convolution, SumsAreClampedToTheRange) {
  std::unique_ptr<KernelMask> negative(Convolution<unsigned short>::newKernel(1));
  negative->element(0, 0, -1.0);
  Planes in(4, 4, 1, 16), out(4, 4, 1, 16);
  in.View().Fill(1000);
  Convolve<unsigned short>(*negative, in, out);
  EXPECT_EQ(out.Get(2, 2), 0);
  std::unique_ptr<KernelMask> triple(Convolution<unsigned short>::newKernel(1));
  triple->element(0, 0, 3.0);
  in.View().Fill(30000);
  Convolve<unsigned short>(*triple, in, out);
  EXPECT_EQ(out.Get(2, 2), 65535);
}

TEST(Convolution, TilesNarrowerThanTheMaskStayInside) {
  // A 7 x 7 box on 1 x 1, 2 x 3 and 3 x 2 tiles: one mirroring would leave the tile, so
  // taps are held at the edge; a flat tile must come out flat.
  double ones[49];
  for (double& w : ones) w = 1.0;
  KernelMask box;
  ASSERT_EQ(box.set(ones, 7, 49.0), 0);
  for (auto size : {std::make_pair(1u, 1u), std::make_pair(2u, 3u), std::make_pair(3u, 2u)}) {
    Planes in(size.first, size.second), out(size.first, size.second);
    in.View().Fill(90);
    Convolve<unsigned char>(box, in, out);
    for (int64_t v : out.Samples()) EXPECT_EQ(v, 90) << size.first << "x" << size.second;
  }
}

TEST(Convolution, TheVectorFormGivesTheBaselinesSamples) {
  // Every tile width around the vector blocks (16 and 4 outputs) and the mask's reach, on
  // planar and interleaved samples, with a Gaussian whose sums land on every rounding.
  if (!avx2::Available()) GTEST_SKIP() << "no vector form on this processor";
  std::unique_ptr<KernelMask> gaussian(SharpenFilterTemplate<unsigned char>::GenerateGaussianKernel(2.0f));
  ASSERT_NE(gaussian, nullptr);
  std::unique_ptr<KernelMask> wide(SharpenFilterTemplate<unsigned char>::GenerateGaussianKernel(5.5f));
  ASSERT_NE(wide, nullptr);
  for (const KernelMask* mask : {gaussian.get(), wide.get()}) {
    for (uint32_t width : {1u, 4u, 5u, 6u, 9u, 20u, 21u, 23u, 37u, 64u, 101u}) {
      for (const bool planar : {true, false}) {
        SCOPED_TRACE(std::to_string(mask->mSize) + " taps, width " + std::to_string(width) +
                     (planar ? ", planar" : ", interleaved"));
        TestImage in(width, 7, 3, 8, planar), vectorOut(width, 7, 3, 8, planar), baselineOut(width, 7, 3, 8, planar);
        std::mt19937 random(width * 31 + mask->mSize);
        std::uniform_int_distribution<int> pick(0, 255);
        for (unsigned short c = 0; c < 3; ++c)
          for (uint32_t y = 0; y < 7; ++y)
            for (uint32_t x = 0; x < width; ++x) in.Set(x, y, c, pick(random));
        ImageView input = in.View(), vectorView = vectorOut.View(), baselineView = baselineOut.View();
        Convolution<unsigned char> convolution;
        convolution.kernel(const_cast<KernelMask*>(mask));
        convolution.setInputImageTile(&input);
        convolution.setZeroBias(3);
        for (const bool vector : {true, false}) {
          avx2::Allow(vector);
          convolution.setOutputImageTile(vector ? &vectorView : &baselineView);
          for (unsigned short c = 0; c < 3; ++c) ASSERT_EQ(convolution.convolve(c), 0);
        }
        avx2::Allow(true);
        // The sums themselves, bit for bit: each output adds its taps row by row, left to
        // right, as the baseline does.
        const int size = mask->mSize;
        if (width >= static_cast<uint32_t>(size)) {
          const int64_t count = width - size + 1;
          std::vector<const uint8_t*> rows;
          for (int ky = 0; ky < size; ++ky) rows.push_back(input.PixelAddress(1, 0, ky % 7));
          std::vector<double> sums(static_cast<size_t>(count));
          avx2::ConvolveSums(rows.data(), 0, input.Increment(), count, size, mask->mElements.get(), sums.data());
          for (int64_t i = 0; i < count; ++i) {
            double sum = 0.0;
            for (int ky = 0; ky < size; ++ky)
              for (int kx = 0; kx < size; ++kx)
                sum += mask->mElements[static_cast<size_t>(ky * size + kx)] *
                       static_cast<double>(rows[static_cast<size_t>(ky)][(i + kx) * input.Increment()]);
            ASSERT_EQ(0, std::memcmp(&sum, &sums[static_cast<size_t>(i)], sizeof sum)) << "sum " << i;
          }
        }
        for (unsigned short c = 0; c < 3; ++c)
          for (uint32_t y = 0; y < 7; ++y)
            for (uint32_t x = 0; x < width; ++x)
              ASSERT_EQ(vectorOut.Get(x, y, c), baselineOut.Get(x, y, c)) << "at " << x << ", " << y << ", " << c;
      }
    }
  }
}

}  // namespace
