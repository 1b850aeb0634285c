// The filter pipe: a two-pass separable blur run tile by tile equals the same maths over
// the whole image, the callback sees every pass once per tile with the run's user data,
// and reads stay inside the inputs.
#include "ImagingTestSupport.h"

#include <ZRImaging/ZRFilterPipe.h>

#include <cmath>

using namespace imagingtest;

namespace {

using Filter = zrtest::Held<__ZRFilter, ZRFilterRelease>;

const char* const kBlurProgram = "// separable gaussian, test twin\nuniform vec2 u_step; uniform float u_sigma;";
const char* const kShiftProgram = "// reads far to the left, test twin";

// One tap row of a Gaussian: the weights a blur of sigma uses on each side.
std::vector<float> Weights(float sigma) {
  const int taps = static_cast<int>(2.5f * sigma);
  std::vector<float> w(static_cast<size_t>(taps) + 1);
  for (int i = 0; i <= taps; ++i) w[static_cast<size_t>(i)] = std::exp(-static_cast<float>(i * i) / (2 * sigma * sigma));
  return w;
}

// The blur of one pixel along `step`, reading through `at` (held inside the image).
template <class At>
float BlurAt(At at, int x, int y, int dx, int dy, float sigma) {
  const std::vector<float> w = Weights(sigma);
  float sum = at(x, y), weight = 1.0f;
  for (size_t i = 1; i < w.size(); ++i) {
    const int k = static_cast<int>(i);
    sum += (at(x - k * dx, y - k * dy) + at(x + k * dx, y + k * dy)) * w[i];
    weight += 2 * w[i];
  }
  return sum / weight;
}

void BlurTwin(const ZRFilterTwinContext& c, int32_t x, int32_t y, int32_t planes, float* out) {
  const ZRVec2F step = c.UniformFloat2("u_step");
  for (int32_t p = 0; p < planes; ++p)
    out[p] = BlurAt([&](int sx, int sy) { return c.Sample(0, sx, sy, p); }, x, y, static_cast<int>(step.x),
                    static_cast<int>(step.y), c.UniformFloat("u_sigma"));
}

void ShiftTwin(const ZRFilterTwinContext& c, int32_t x, int32_t y, int32_t planes, float* out) {
  for (int32_t p = 0; p < planes; ++p) out[p] = c.Sample(0, x - 100, y - 100000, p);
}

// Counts the callback per pass and tile, and checks the user data.
struct Passes {
  int pass = 0;
  std::vector<std::pair<int, ZRRect>> seen;
  __ZRFilter* filter = nullptr;
  static int32_t Callback(ZRGPUMessageParams message) {
    auto* self = static_cast<Passes*>(message.run->userData);
    EXPECT_EQ(message.code, kZRGPUMessageBeginPass);
    EXPECT_EQ(message.filter, self->filter);
    self->seen.push_back({self->pass, message.tile});
    __ZRGPUProgram* program = ZRFilterGetProgram(message.filter);
    ZRGPUProgramSetUniformVariableFloat(program, "u_sigma", 3.0f);
    ZRGPUProgramSetUniformVariableFloat2(program, "u_step", self->pass == 0 ? 1.0f : 0.0f, self->pass == 0 ? 0.0f : 1.0f);
    return 0;
  }
};

void ReleaseRun(ZRFilterRunParams* run) { run->Release(); }
using HeldRun = zrtest::Held<ZRFilterRunParams, ReleaseRun>;

Image FloatImage(int32_t w, int32_t h, const std::vector<double>& samples) { return MakeMask(w, h, 32, samples); }

}  // namespace

TEST(imaging_pipe, TiledSeparableRunEqualsWholeImage) {
  constexpr int32_t w = 1024, h = 600;
  std::vector<double> samples(static_cast<size_t>(w) * h);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) samples[static_cast<size_t>(y) * w + x] = ((x * 7 + y * 13) % 97) / 96.0;
  Image input = FloatImage(w, h, samples), scratch = FloatImage(w, h, {}), output = FloatImage(w, h, {});
  ASSERT_EQ(ZRFilterRegisterTwin(kBlurProgram, BlurTwin), 0);
  Filter filter(ZRFilterCreate());
  Passes passes;
  passes.filter = filter.get();
  ASSERT_EQ(ZRFilterInit(filter.get(), &Passes::Callback, kBlurProgram, "void main() {}"), 0);
  HeldRun run(new ZRFilterRunParams());
  run->userData = &passes;
  run->region = ZRRect{0, 0, w, h};
  run->input = input.get();
  run->output = scratch.get();
  ASSERT_EQ(ZRFilterPipeRunWorkset(filter.get(), run.get()), 0);
  passes.pass = 1;
  run->input = scratch.get();
  run->output = output.get();
  ASSERT_EQ(ZRFilterPipeRunWorkset(filter.get(), run.get()), 0);

  // The same maths over the whole image at once, reads held to the image.
  const auto held = [](const std::vector<float>& img) {
    return [&img](int x, int y) {
      x = std::clamp(x, 0, w - 1);
      y = std::clamp(y, 0, h - 1);
      return img[static_cast<size_t>(y) * w + x];
    };
  };
  std::vector<float> source(samples.begin(), samples.end()), across(source.size()), expected(source.size());
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) across[static_cast<size_t>(y) * w + x] = BlurAt(held(source), x, y, 1, 0, 3.0f);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) expected[static_cast<size_t>(y) * w + x] = BlurAt(held(across), x, y, 0, 1, 3.0f);
  const std::vector<double> result = Samples(output.get());
  size_t differing = 0;
  for (size_t i = 0; i < result.size(); ++i) differing += static_cast<float>(result[i]) != expected[i];
  EXPECT_EQ(differing, 0u);

  // Each pass: the four tiles of the 512 grid, once each.
  ASSERT_EQ(passes.seen.size(), 8u);
  for (int pass = 0; pass < 2; ++pass) {
    std::vector<std::pair<int32_t, int32_t>> origins;
    for (const auto& [p, tile] : passes.seen)
      if (p == pass) origins.push_back({tile.x, tile.y});
    std::sort(origins.begin(), origins.end());
    EXPECT_EQ(origins, (std::vector<std::pair<int32_t, int32_t>>{{0, 0}, {0, 512}, {512, 0}, {512, 512}}));
  }
  ZRFilterRegisterTwin(kBlurProgram, nullptr);
}

// A twin that reads far outside the image gets the nearest edge pixel (the sanitizer
// holds that nothing outside is touched); a region partly outside the output is clipped.
TEST(imaging_pipe, ReadsAreHeldInsideTheImage) {
  Image input = FloatImage(3, 2, {0.1, 0.2, 0.3, 0.4, 0.5, 0.6}), output = FloatImage(3, 2, {});
  ASSERT_EQ(ZRFilterRegisterTwin(kShiftProgram, ShiftTwin), 0);
  Filter filter(ZRFilterCreate());
  ASSERT_EQ(ZRFilterInit(filter.get(), nullptr, kShiftProgram, nullptr), 0);
  ZRFilterRunParams* run = new ZRFilterRunParams();
  run->input = input.get();
  run->output = output.get();
  run->region = ZRRect{-5, -5, 100, 100};
  EXPECT_EQ(ZRFilterPipeRunWorkset(filter.get(), run), 0);
  for (double v : Samples(output.get())) EXPECT_FLOAT_EQ(static_cast<float>(v), 0.1f);
  run->Release();
  ZRFilterRegisterTwin(kShiftProgram, nullptr);
}

TEST(imaging_pipe, RefusesWhatItCannotRun) {
  Image image = FloatImage(2, 2, {0, 0, 0, 0});
  Filter filter(ZRFilterCreate());
  ZRFilterRunParams* run = new ZRFilterRunParams();
  run->input = image.get();
  run->output = image.get();
  run->region = ZRRect{0, 0, 2, 2};
  EXPECT_EQ(ZRFilterPipeRunWorkset(filter.get(), run), kZRObjectNotObtainedErr);
  ASSERT_EQ(ZRFilterInit(filter.get(), nullptr, "no twin for this", nullptr), 0);
  EXPECT_EQ(ZRFilterPipeRunWorkset(filter.get(), run), kZRNotFoundErr);
  run->input = nullptr;
  EXPECT_EQ(ZRFilterPipeRunWorkset(filter.get(), run), kZRBadArgumentErr);
  EXPECT_EQ(ZRFilterInit(filter.get(), nullptr, nullptr, nullptr), kZRBadArgumentErr);
  EXPECT_EQ(ZRFilterGetProgram(nullptr), nullptr);
  run->Release();
}
