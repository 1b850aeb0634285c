// The scale pass both deliverables drive the scaler with: a banded scale fed strip by
// strip, and scales started on several threads at once that each keep their own settings.
#include <ResizeEngine/STScaler.h>
#include <ResizeEngine/VTScalePass.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

constexpr int32_t kSide = 32;

// A grey step: dark left half, light right half.
std::vector<uint8_t> Step() {
  std::vector<uint8_t> pixels(static_cast<size_t>(kSide) * kSide);
  for (int32_t y = 0; y < kSide; ++y)
    for (int32_t x = 0; x < kSide; ++x) pixels[static_cast<size_t>(y) * kSide + x] = x < kSide / 2 ? 40 : 200;
  return pixels;
}

// The step doubled through the pass, strip by strip, with sharpening on or off.
std::vector<uint8_t> Doubled(const std::vector<uint8_t>& source, bool sharpen) {
  STScaleControlStruct control = {};
  STGetScaleControlStruct(&control);
  control.MultiThreaded = 0;
  control.FilmGrain = 0;
  control.Sharpen = sharpen ? 1 : 0;
  control.SharpenMethod = 0;
  control.SharpenRadius = 2;
  control.SharpenAmount = 1.0;
  control.SharpenHighThreshold = 0.0;
  control.SharpenLowThreshold = 0.0;
  const VTScene in{1.0f, 1.0f, 0, 0, kSide, kSide};
  const VTScene out{2.0f, 2.0f, 0, 0, kSide, kSide};
  std::vector<uint8_t> result(static_cast<size_t>(4) * kSide * kSide);
  VTScalePass pass;
  VTRect nextIn, nextOut;
  VTScaleStart start;
  start.pixelFormat = 0x210E;  // 8-bit, one sample
  if (pass.begin(control, in, out, start, true, false, &nextIn, &nextOut) != 0) return {};
  bool done = false;
  for (int steps = 0; !done && steps < 10000; ++steps) {
    // The input tile is the whole source placed at its scene; the pass finds each strip.
    int percent = 0;
    if (pass.step(const_cast<uint8_t*>(source.data()), kSide, 1, in, result.data(), 2 * kSide, 1, out, &nextIn, &nextOut,
                  &percent, &done) != 0)
      return {};
  }
  if (pass.end() != 0) return {};
  return result;
}

TEST(ScalePass, ABandedScaleIsFedStripByStrip) {
  const std::vector<uint8_t> plain = Doubled(Step(), false);
  ASSERT_FALSE(plain.empty());
  EXPECT_NEAR(40, plain[static_cast<size_t>(10) * 2 * kSide + 4], 2);
  EXPECT_NEAR(200, plain[static_cast<size_t>(50) * 2 * kSide + 60], 2);
  VTScalePass pass;
  EXPECT_FALSE(pass.isOpen());
  EXPECT_NE(0, pass.end()) << "nothing to end";
}

TEST(ScalePass, ScalesStartedTogetherKeepTheirOwnSettings) {
  const std::vector<uint8_t> source = Step();
  const std::vector<uint8_t> plain = Doubled(source, false);
  const std::vector<uint8_t> sharp = Doubled(source, true);
  ASSERT_FALSE(plain.empty());
  ASSERT_NE(plain, sharp) << "sharpening shows at the step";
  std::atomic<int> wrong{0};
  auto run = [&](bool sharpen) {
    for (int i = 0; i < 40; ++i)
      if (Doubled(source, sharpen) != (sharpen ? sharp : plain)) ++wrong;
  };
  std::thread a(run, false), b(run, true);
  a.join();
  b.join();
  EXPECT_EQ(0, wrong.load());
}

}  // namespace
