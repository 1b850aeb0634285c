// The sharpen filter's three methods and thresholds, and film grain with its generator.
#include "ScaleTestSupport.h"

#include "GaussianNoise.h"
#include "NoiseFilterTemplate.h"
#include "SharpenFilterTemplate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// Turns the sharpen filter on and leaves the other engine settings at their defaults. The shadow
// and highlight arguments become the low and high thresholds, both 0 unless a test is about them.
KWAVControlCenter Sharpening(uint32_t method, double amount, double shadows = 0.0, double highlights = 0.0,
                             int32_t radius = 3) {
  KWAVControlCenter settings;
  settings.Sharpen = 1;
  settings.SharpenMethod = method;
  settings.SharpenAmount = amount;
  settings.SharpenLowThreshold = shadows;
  settings.SharpenHighThreshold = highlights;
  settings.SharpenRadius = radius;
  return settings;
}

// Filters into a new destination of the same size, component count and depth, then returns one
// component row by row, so sample (x, y) is at y * width + x. A non-zero status fails the calling
// test without stopping it.
template <typename T>
std::vector<int64_t> Sharpen(const KWAVControlCenter& settings, const Planes& source, unsigned short component = 0) {
  SharpenFilterTemplate<T> filter;
  filter.SetSettings(&settings);
  Planes destination(source.Width(), source.Height(), source.View().SamplesPerPixel(),
                     source.Store()->ComponentSize());
  EXPECT_EQ(filter(source.View(), destination.View()), 0u);
  return destination.Samples(component);
}

// A picture with detail everywhere: a bright disc with a ramp around it.
Planes Picture(unsigned short components = 1, short bits = 8) {
  Planes picture(24, 20, components, bits);
  // Full scale is 255 for 8 bits and 65535 for any other depth passed in.
  const int64_t top = bits == 8 ? 255 : 65535;
  for (unsigned short c = 0; c < components; ++c)
    for (uint32_t y = 0; y < 20; ++y)
      for (uint32_t x = 0; x < 24; ++x) {
        // x and y are unsigned, so x - 12 wraps left of the centre, but its square comes out right
        // modulo 2^32: x = 10 gives 4.
        const bool disc = (x - 12) * (x - 12) + (y - 10) * (y - 10) < 30;
        // In 8 bits the disc is 255 * 9 / 10 = 229 and the ramp runs from 0 to 255 * 61 / 80 = 194
        // in the far corner. Every component gets the same picture.
        picture.Set(x, y, c, disc ? top * 9 / 10 : top * (x + 2 * y) / 80);
      }
  return picture;
}

TEST(SharpenFilter, ZeroAmountChangesNothing) {
  const Planes picture = Picture();
  for (uint32_t method : {0u, 1u, 2u}) {
    EXPECT_EQ(Sharpen<unsigned char>(Sharpening(method, 0.0), picture), picture.Samples()) << method;
  }
}

TEST(SharpenFilter, EveryMethodRaisesContrastAtTheEdge) {
  const Planes picture = Picture();
  for (uint32_t method : {0u, 1u, 2u}) {
    // The sample checked below is (16, 10). On that row the disc ends at column 17, since 5 * 5 =
    // 25 is under 30 and 6 * 6 = 36 is not, and the ramp beyond it starts at 121 against 229
    // inside.
    const auto sharpened = Sharpen<unsigned char>(Sharpening(method, 1.0), picture);
    EXPECT_NE(sharpened, picture.Samples()) << method;
    // Inside the disc next to its rim the bright side gets brighter.
    EXPECT_GE(sharpened[10 * 24 + 16], picture.Get(16, 10)) << method;
  }
}

TEST(SharpenFilter, HighPassOverAFlatArea) {
  // g = 128 over a flat area: the overlay gives back o, so the sample stays (100 -> 100
  // with amount 0.25); the float blend is truncated, so 0.33 gives 99.
  Planes flat(12, 12);
  flat.View().Fill(100);
  EXPECT_EQ(Sharpen<unsigned char>(Sharpening(1, 0.25), flat)[5 * 12 + 5], 100);
  EXPECT_EQ(Sharpen<unsigned char>(Sharpening(1, 0.33), flat)[5 * 12 + 5], 99);
}

TEST(SharpenFilter, ThresholdsProtectShadowsAndHighlights) {
  uint8_t low = 0, high = 0;
  SharpenFilterTemplate<unsigned char> bytes;
  // Both thresholds at 1.0 reach furthest into the range: shadows up to 64, a quarter of it, and
  // highlights down to 128, the middle.
  KWAVControlCenter settings = Sharpening(0, 1.0, 1.0, 1.0);
  bytes.SetSettings(&settings);
  bytes.GetPixelThresholds(low, high);
  EXPECT_EQ(low, 64);
  EXPECT_EQ(high, 128);
  // The 16- and 32-bit members agree.
  unsigned short low16 = 0, high16 = 0;
  int low32 = 0, high32 = 0;
  SharpenFilterTemplate<unsigned short> words;
  SharpenFilterTemplate<int> deep;
  // The same fractions must give the same limits whichever element type holds the samples: 0.3 x
  // 16384 + 0.5 = 4915.7 and 65535 - 32767 x 0.6 = 45874.8, both cut to whole numbers.
  settings = Sharpening(0, 1.0, 0.3, 0.6);
  words.SetSettings(&settings);
  deep.SetSettings(&settings);
  words.GetPixelThresholds(low16, high16);
  deep.GetPixelThresholds(low32, high32);
  EXPECT_EQ(low16, low32);
  EXPECT_EQ(high16, high32);
  EXPECT_EQ(low16, 4915);  // trunc(0.3 x 16384 + 0.5)
  EXPECT_EQ(high16, 45874);  // trunc(65535 - 32767 x 0.6)
  // Thresholds beyond 0..1 are held in range instead of wrapping.
  settings = Sharpening(0, 1.0, 0.0, 3.0);
  bytes.SetSettings(&settings);
  bytes.GetPixelThresholds(low, high);
  EXPECT_EQ(high, 0);

  // Highlight threshold 1.0: samples above 128 are copied unchanged.
  const Planes picture = Picture();
  const auto sharpened = Sharpen<unsigned char>(Sharpening(0, 2.0, 0.0, 1.0), picture);
  for (size_t i = 0; i < sharpened.size(); ++i) {
    // This covers the disc at 229 and the ramp from x + 2y = 41 on, where 255 * 41 / 80 gives 130;
    // at 40 the ramp is still 127.
    if (picture.Samples()[i] > 128) {
      ASSERT_EQ(sharpened[i], picture.Samples()[i]) << i;
    }
  }
}

TEST(SharpenFilter, OnlyLumaOrAllFourComponents) {
  // The three components hold identical detail, so components 1 and 2 stay equal to the source
  // because the filter leaves them alone, not because they have nothing to sharpen.
  const Planes three = Picture(3);
  const KWAVControlCenter settings = Sharpening(0, 1.0);
  EXPECT_NE(Sharpen<unsigned char>(settings, three, 0), three.Samples(0));
  EXPECT_EQ(Sharpen<unsigned char>(settings, three, 1), three.Samples(1));
  EXPECT_EQ(Sharpen<unsigned char>(settings, three, 2), three.Samples(2));
  const Planes four = Picture(4);
  for (unsigned short c = 0; c < 4; ++c) EXPECT_NE(Sharpen<unsigned char>(settings, four, c), four.Samples(c)) << c;
}

TEST(SharpenFilter, UnknownMethodCopiesTheSource) {
  const Planes picture = Picture();
  // Methods 0 to 2 are the known ones. Method 3 must still report success, which the helper
  // checks, and deliver a full copy instead of an unwritten destination.
  EXPECT_EQ(Sharpen<unsigned char>(Sharpening(3, 1.0), picture), picture.Samples());
}

TEST(SharpenFilter, SixteenBitSamples) {
  const Planes picture = Picture(1, 16);
  for (uint32_t method : {0u, 1u, 2u}) {
    const auto sharpened = Sharpen<unsigned short>(Sharpening(method, 1.0), picture);
    EXPECT_NE(sharpened, picture.Samples()) << method;
    for (int64_t v : sharpened) ASSERT_LE(v, 65535);
  }
}

TEST(SharpenFilter, GaussianKernels) {
  // The kernel comes back as a raw pointer that the caller owns, hence the unique_ptr. Radius 3
  // gives 2 * 3 + 1 = 7 entries a side.
  std::unique_ptr<KernelMask> seven(SharpenFilterTemplate<unsigned char>::GenerateGaussianKernel(3.0f));
  ASSERT_TRUE(seven);
  EXPECT_EQ(seven->mSize, 7);
  // The centre is 1 / 18.85, about 0.053: the radius stands where a Gaussian has its variance, and
  // the weights are not scaled to sum to 1. The tolerance also pins the constant, since 2 pi in
  // full precision would move the result by about 9e-10.
  EXPECT_NEAR(seven->element(3, 3), 1.0 / (6.2831852 * 3.0), 1e-12);
  std::unique_ptr<KernelMask> two(SharpenFilterTemplate<unsigned char>::GenerateGaussianKernel(0.5f));
  ASSERT_TRUE(two);
  EXPECT_EQ(two->mSize, 2);
  EXPECT_GT(two->element(1, 1), two->element(0, 0));  // the centre is (1, 1)
  // A radius of 0 yields a null pointer, so callers have to test the result before using it.
  EXPECT_FALSE(SharpenFilterTemplate<unsigned char>::GenerateGaussianKernel(0.0f));
}

TEST(GaussianNoise, GeneratorSteps) {
  GaussianNoise noise(1);
  const double value = noise.uniformRandom();
  // One step multiplies the state by 16807 modulo 2147483647, so seed 1 becomes 16807. The
  // returned value maps the state onto -1 to 1, here about -0.99998.
  EXPECT_EQ(noise.State(), 16807.0);
  EXPECT_EQ(value, 16807.0 / 2147483647.0 * 2.0 - 1.0);
  // A zero seed would be a fixed point of the generator: it is never taken.
  EXPECT_NE(GaussianNoise(0).State(), 0.0);
  for (int i = 0; i < 10000; ++i) ASSERT_LE(noise.generateNorm(), 1.0);
}

TEST(GaussianNoise, GeneratorsMadeTogetherDiffer) {
  // Default construction has to give distinct seeds even to objects made one right after the
  // other.
  GaussianNoise a, b;
  EXPECT_NE(a.State(), b.State());
  EXPECT_NE(a.State(), 0.0);
}

// The caller supplies the destination, so a test can look at its other components, or at the area
// outside the source, after the call.
template <typename T>
std::vector<int64_t> Grain(uint32_t amount, const Planes& source, Planes& destination, unsigned short c = 0) {
  KWAVControlCenter settings;
  settings.GrainAmount = amount;
  NoiseFilterTemplate<T> filter;
  filter.SetSettings(&settings);
  EXPECT_EQ(filter(source.View(), destination.View()), 0u);
  return destination.Samples(c);
}

TEST(FilmGrain, AmountZeroKeepsEverySample) {
  const Planes picture = Picture(3);
  Planes out(24, 20, 3);
  for (unsigned short c = 0; c < 3; ++c) EXPECT_EQ(Grain<unsigned char>(0, picture, out, c), picture.Samples(c));
}

TEST(FilmGrain, FullAmountIsTheMaskAlone) {
  // A = 400 gives g = 1: every sample is its mask sample, whatever the source: 0 where the
  // drawn noise was negative (an unsigned store), never above 255.
  Planes white(64, 64);
  // With a source of 255, any share of it left in the blend would lift the samples that should be
  // 0.
  white.View().Fill(255);
  Planes out(64, 64);
  const auto grained = Grain<unsigned char>(400, white, out);
  size_t zeros = 0;
  for (int64_t v : grained) {
    ASSERT_LE(v, 255);
    zeros += v == 0;
  }
  // Noise of either sign is about equally likely, so roughly half of the 4096 samples should be 0.
  // The bounds of 1365 and 2730 leave wide room for chance.
  EXPECT_GT(zeros, grained.size() / 3);
  EXPECT_LT(zeros, grained.size() * 2 / 3);
}

TEST(FilmGrain, ReachesLumaOrAllFourComponents) {
  const Planes three = Picture(3);
  Planes out3(24, 20, 3);
  EXPECT_NE(Grain<unsigned char>(200, three, out3, 0), three.Samples(0));
  // Reads what the call above wrote: one run handles all components, so no second pass is needed.
  EXPECT_EQ(out3.Samples(1), three.Samples(1));
  EXPECT_EQ(out3.Samples(2), three.Samples(2));
  const Planes four = Picture(4);
  Planes out4(24, 20, 4);
  Grain<unsigned char>(200, four, out4);
  for (unsigned short c = 0; c < 4; ++c) EXPECT_NE(out4.Samples(c), four.Samples(c)) << c;
}

TEST(FilmGrain, OnlyTheCommonAreaIsWrittenAndSamplesStayInRange) {
  const Planes picture = Picture();
  Planes bigger(30, 25);
  bigger.View().Fill(7);
  // An amount far beyond the 400 that already means full grain checks that the blend stays in
  // range. The source covers 24 x 20 of the 30 x 25 destination, and the rest must keep its 7.
  Grain<unsigned char>(100000, picture, bigger);
  for (uint32_t y = 0; y < 25; ++y)
    for (uint32_t x = 0; x < 30; ++x) {
      if (x >= 24 || y >= 20) {
        ASSERT_EQ(bigger.Get(x, y), 7) << x << "," << y;
      }
      ASSERT_LE(bigger.Get(x, y), 255);
    }
}

}  // namespace
