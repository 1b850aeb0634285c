// The blur and edge functions of the effects engine: Gaussian weights, the flat Gaussian
// blur's cases (copy, refusal, in place, reach), the box mean on a ramp and the edges of
// a filled square.
#include <ZREffects/ZREffects.h>
#include <ZREffects/ZREffectsBlur.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace {

using zreffects::FloatView;

// Owns one image reference and gives it back on leaving the scope, also when an ASSERT ends a test
// early. Pass it by reference: a copy would release the same image a second time.
struct Img {
  __ZRImage* image = nullptr;
  ~Img() {
    if (image) ZRImageRelease(image);
  }
};

// A float image of `planes` planes whose samples are value(x, y, plane).
void makeImage(Img& img, int32_t w, int32_t h, int32_t planes, const std::function<float(int, int, int)>& value) {
  // ASSERT macros need a function that returns void, hence the image comes back through img. A
  // failure here ends only this helper, not the test that called it.
  ASSERT_EQ(0, ZRImageCreateWithParams2({0, 0, w, h}, 32, planes, planes >= 3 ? kZRColorSpaceRGB : kZRColorSpaceGray, 0,
                                        kZRImageDataSourceTiled, &img.image));
  std::vector<float> px(size_t(w) * h * planes);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int p = 0; p < planes; ++p) px[(size_t(y) * w + x) * planes + p] = value(x, y, p);
  FloatView v{px.data(), {0, 0, w, h}, planes, int64_t{w} * planes};
  ASSERT_EQ(0, zreffects::writePixels(img.image, v));
}

// Reads the whole image as packed rows with the planes interleaved, so sample p of pixel (x, y) is
// at (y * width + x) * planes + p for an image that starts at 0, 0.
std::vector<float> pixels(__ZRImage* image) {
  const ZRRect b = ZRImageGetBounds(image);
  const int32_t planes = ZRImageGetNumPlanes(image);
  std::vector<float> px(size_t(zreffects::pixelCount(b)) * planes);
  FloatView v{px.data(), b, planes, int64_t{b.width} * planes};
  EXPECT_EQ(0, zreffects::readPixels(image, v));
  return px;
}

TEST(stack_filters_blur_kernels, GaussianWeightsSumToOneAndReachThreeDeviations) {
  // 2.5 gives a reach of ceil(7.5) = 8 and so 17 weights, 0.3 gives 1 and 3 weights, and 1e9 runs
  // into kMaxOutset.
  for (double sigma : {0.3, 1.0, 2.5, 10.0, 100.0, 1e9}) {
    SCOPED_TRACE(sigma);
    const std::vector<float> w = zreffects::gaussianKernel(sigma);
    const int64_t outset = zreffects::gaussianOutset(sigma);
    EXPECT_EQ(std::min<int64_t>(zreffects::kMaxOutset, int64_t(std::ceil(3 * sigma))), outset);
    ASSERT_EQ(size_t(2 * outset + 1), w.size());
    double sum = 0;
    for (size_t i = 0; i < w.size(); ++i) {
      sum += w[i];
      // Exact equality, not a tolerance: mirrored weights have to be the same float.
      EXPECT_EQ(w[i], w[w.size() - 1 - i]);
    }
    EXPECT_NEAR(1.0, sum, 1e-6);
  }
  // A sigma that is zero, negative or not finite gives the kernel that changes nothing, a single
  // weight of 1.
  for (double sigma : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
    EXPECT_EQ(0, zreffects::gaussianOutset(sigma));
    EXPECT_EQ(std::vector<float>{1.0f}, zreffects::gaussianKernel(sigma));
  }
}

TEST(stack_filters_blur_kernels, FlatGaussianBlurCopiesRefusesAndBlursInPlace) {
  Img src, dst;
  // Plane 0 is a single lit pixel at (20, 15), planes 1 and 2 are flat at 0.1 and 0.2. The
  // destination starts at 0.5, a value the source does not contain, so a stray write shows.
  makeImage(src, 40, 30, 3, [](int x, int y, int p) { return p == 0 ? (x == 20 && y == 15 ? 1.0f : 0.0f) : 0.1f * p; });
  makeImage(dst, 40, 30, 3, [](int, int, int) { return 0.5f; });
  const ZRRect all{0, 0, 40, 30};
  const std::vector<float> before = pixels(dst.image);

  // Refusals write nothing.
  EXPECT_EQ(kZRBadArgumentErr, ZREffectsGaussianBlur(src.image, dst.image, all, -1.0f));
  EXPECT_EQ(kZRBadArgumentErr, ZREffectsGaussianBlur(src.image, dst.image, all, std::numeric_limits<float>::quiet_NaN()));
  EXPECT_EQ(kZRBadArgumentErr, ZREffectsGaussianBlur(nullptr, dst.image, all, 1.0f));
  EXPECT_EQ(before, pixels(dst.image));

  // Sigma 0 copies.
  EXPECT_EQ(0, ZREffectsGaussianBlur(src.image, dst.image, all, 0.0f));
  EXPECT_EQ(pixels(src.image), pixels(dst.image));

  // A blur keeps the impulse's light (far from the edges) and in place equals a copy's blur.
  EXPECT_EQ(0, ZREffectsGaussianBlur(src.image, dst.image, all, 2.0f));
  const std::vector<float> blurred = pixels(dst.image);
  double light = 0;
  // The step of 3 picks plane 0. With sigma 2 the blur reaches 6 pixels and the impulse is at
  // least 14 from each edge, so no light is lost and the sum stays 1.
  for (size_t i = 0; i < blurred.size(); i += 3) light += blurred[i];
  EXPECT_NEAR(1.0, light, 1e-5);
  // The peak of a Gaussian with sigma 2 is about 1 / (2 pi x 4) = 0.04, so a value of 0.1 or more
  // means the impulse was not spread. The flat plane must keep its 0.1.
  EXPECT_LT(blurred[(15 * 40 + 20) * 3], 0.1f);
  EXPECT_NEAR(0.1f, blurred[(15 * 40 + 20) * 3 + 1], 1e-6);
  // Source and destination are the same image here, so the exact match below fails if a pixel is
  // read after it has been overwritten. From this call on, src holds the blurred picture.
  EXPECT_EQ(0, ZREffectsGaussianBlur(src.image, src.image, all, 2.0f));
  EXPECT_EQ(blurred, pixels(src.image));

  // The reach is ceil(3 sigma), capped, and other functions reach nothing.
  EXPECT_EQ(6, ZREffectsGetOutset(2.0f, ZREffectsGaussianBlur));
  // 3 x 1.2 = 3.6 rounds up to 4; rounding down would cut off the kernel's tail.
  EXPECT_EQ(4, ZREffectsGetOutset(1.2f, ZREffectsGaussianBlur));
  EXPECT_EQ(0, ZREffectsGetOutset(0.0f, ZREffectsGaussianBlur));
  EXPECT_EQ(0, ZREffectsGetOutset(-3.0f, ZREffectsGaussianBlur));
  EXPECT_EQ(1024, ZREffectsGetOutset(1e9f, ZREffectsGaussianBlur));
  EXPECT_EQ(0, ZREffectsGetOutset(5.0f, nullptr));

  // A hostile radius is narrowed to the cap and finishes in the usual time.
  const auto start = std::chrono::steady_clock::now();
  // Only the return code and the time are checked. The reach, capped at 1024, is still far larger
  // than the 40 x 30 image.
  EXPECT_EQ(0, ZREffectsGaussianBlur(dst.image, dst.image, all, 1e9f));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

// On a linear ramp the mean of a centred window equals its middle value: at x = 20 with radius 5
// the columns 15 to 25 average to 20. The offset of 0.1 per plane exposes planes that get mixed
// up.
TEST(stack_filters_blur_kernels, BoxMeanIsExactOnARamp) {
  const int w = 64, h = 48, r = 5;
  std::vector<float> ramp(size_t(w) * h * 4), out(ramp.size());
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int p = 0; p < 4; ++p) ramp[(size_t(y) * w + x) * 4 + p] = 0.1f + 0.01f * x + 0.003f * y + 0.1f * p;
  FloatView in{ramp.data(), {0, 0, w, h}, 4, w * 4}, o{out.data(), {0, 0, w, h}, 4, w * 4};
  zreffects::boxBlur(in, o, r);
  // Compares only pixels whose full 11 x 11 window lies inside the image, as a window cut at the
  // edge is no longer centred.
  for (int y = r; y < h - r; ++y)
    for (int x = r; x < w - r; ++x)
      for (int p = 0; p < 4; ++p) ASSERT_NEAR(ramp[(size_t(y) * w + x) * 4 + p], out[(size_t(y) * w + x) * 4 + p], 2e-6);
}

TEST(stack_filters_blur_kernels, EdgesOfAFilledSquareAreItsBorderOnly) {
  // A square 10 .. 19 in a 32 x 24 image, grey and RGB with alpha.
  const auto inside = [](int x, int y) { return x >= 10 && x < 20 && y >= 6 && y < 16; };
  for (int planes : {1, 4}) {
    SCOPED_TRACE(planes);
    Img src, dst;
    makeImage(src, 32, 24, planes, [&](int x, int y, int p) { return p == 3 ? 0.75f : (inside(x, y) ? 1.0f : 0.0f); });
    makeImage(dst, 32, 24, planes, [](int, int, int) { return 0.5f; });
    if (planes == 4) {
      ZRImageSetTransparency(src.image, 1);
      ZRImageSetTransparency(dst.image, 1);
    }
    ASSERT_EQ(0, ZREffectsFindEdges(src.image, dst.image, {0, 0, 32, 24}));
    const std::vector<float> e = pixels(dst.image);
    for (int y = 0; y < 24; ++y)
      for (int x = 0; x < 32; ++x) {
        // A border pixel has the other side within its 3 x 3 neighbourhood.
        bool border = false;
        // Marks pixels on both sides of the outline, for example columns 9 and 10 at the left
        // side. Positions outside the image count as not inside, the same as the empty ground, so
        // the image's own edge is no border.
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) border |= inside(x + dx, y + dy) != inside(x, y);
        const float* v = &e[(size_t(y) * 32 + x) * planes];
        if (border) {
          EXPECT_GE(v[0], 0.2f) << x << "," << y;
        } else {
          EXPECT_EQ(0.0f, v[0]) << x << "," << y;
        }
        // The alpha must be the source's 0.75, not the 0.5 the destination started with and not an
        // edge value.
        if (planes == 4) {
          EXPECT_EQ(0.75f, v[3]);
        }
      }
  }
  Img a, b;
  makeImage(a, 8, 8, 3, [](int, int, int) { return 0.0f; });
  makeImage(b, 8, 8, 1, [](int, int, int) { return 0.0f; });
  // Three planes against one: images whose plane counts differ are refused.
  EXPECT_EQ(kZRBadArgumentErr, ZREffectsFindEdges(a.image, b.image, {0, 0, 8, 8}));
}

}  // namespace
