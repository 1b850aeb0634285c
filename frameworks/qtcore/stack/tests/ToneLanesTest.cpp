// The tone curve and the develop point operation give the same bits one sample at a
// time, four pixels at a time (SSE2) and eight (AVX2, where the processor has it): special
// values, values outside 0 .. 1 and photo-like content, with every combination of gains,
// vignette, curve, saturation and vibrance, over rows whose lengths leave every tail.
// The operations are built into this test (as the library builds them) so that it can
// choose their width.
#include "RenderTestSupport.h"
#include "ZRCoreToneOps.h"
#include "ZRPhotoContent.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace {

using namespace rendertest;
using zrfilters::ColorSettings;
using zrfilters::ToneSettings;
using zrfilters::VignetteSettings;

// Restores the widest lanes when a test ends.
struct LaneWidth {
  explicit LaneWidth(int32_t width) { zrfilters::setLaneWidth(width); }
  ~LaneWidth() { zrfilters::setLaneWidth(8); }
};

// The widths this processor can run, narrowest first.
std::vector<int32_t> widths() {
  std::vector<int32_t> all;
  for (int32_t width : {1, 4, 8}) {
    LaneWidth set(width);
    if (zrfilters::laneWidth() == width) all.push_back(width);
  }
  return all;
}

// Samples that test every branch of the curve and of the colour work.
std::vector<float> testSamples(size_t count) {
  const float specials[] = {std::numeric_limits<float>::quiet_NaN(),
                            -std::numeric_limits<float>::quiet_NaN(),
                            std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(),
                            -0.0f,
                            0.0f,
                            1.0f,
                            std::nextafter(1.0f, 0.0f),
                            std::nextafter(1.0f, 2.0f),
                            std::nextafter(0.0f, 1.0f),
                            1e-40f,
                            -1e-40f,
                            4095.0f / 4096.0f,
                            4095.5f / 4096.0f,
                            1.0f / 4096.0f,
                            -2.0f,
                            3.0f,
                            1e30f,
                            -1e30f};
  std::vector<float> samples(count);
  for (size_t i = 0; i < count; ++i) {
    const uint32_t pick = zrtest::photocontent::hash3(static_cast<int32_t>(i), 5, 9);
    samples[i] = pick % 7 == 0 ? specials[(pick / 7) % (sizeof specials / sizeof specials[0])]
                               : float(pick % 1400001) / 1000000.0f - 0.2f;
  }
  return samples;
}

bool sameSample(float a, float b) {
  if (std::isnan(a) && std::isnan(b)) return true;  // which NaN comes out is the processor's choice
  return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(ToneLanes, TheCurveGivesTheSameBitsAtEveryWidth) {
  ToneSettings settings;
  settings.dehaze = 0.3f, settings.blacks = -0.4f, settings.shadows = 0.5f, settings.highlights = -0.6f;
  settings.contrast = 0.4f, settings.brightness = 0.3f;
  const zrfilters::ToneCurve curve(settings);
  const std::vector<float> samples = testSamples(4 * 103);
  std::vector<float> expected = samples;
  for (size_t i = 0; i < expected.size(); i += 4) {
    for (size_t c = 0; c < 3; ++c) expected[i + c] = curve.apply(samples[i + c]);
  }
  for (int32_t width : widths()) {
    LaneWidth set(width);
    // Every length from 0 up, so that each group size meets every tail.
    for (int64_t count = 0; count <= 103; count += count < 20 ? 1 : 17) {
      SCOPED_TRACE("width " + std::to_string(width) + ", " + std::to_string(count) + " pixels");
      std::vector<float> pixels = samples;
      curve.applyRGB(pixels.data(), count);
      for (size_t i = 0; i < pixels.size(); ++i) {
        const float want = i < size_t(count) * 4 ? expected[i] : samples[i];
        ASSERT_TRUE(sameSample(want, pixels[i])) << "sample " << i << ": " << want << " expected, " << pixels[i];
      }
    }
  }
}

// A dense sweep against the one-sample formula: every 16-bit sample (as the photo's
// 16-bit rows give it) at the gains of an exposure, and float bit patterns spread over
// the whole range (both signs, denormals, infinities and NaNs), through curves whose end
// slopes differ in size and sign.
TEST(ToneLanes, EveryLaneWidthGivesTheOneSampleCurveOverADenseSweep) {
  std::vector<float> samples;
  for (float gain : {1.0f, 1.1353f, 0.8706f}) {
    for (uint32_t k = 0; k <= 65535; ++k) samples.push_back(static_cast<float>(k) / 65535.0f * gain);
  }
  for (uint64_t bits = 0; bits <= 0xFFFFFFFFu; bits += 977) {
    const auto pattern = static_cast<uint32_t>(bits);
    float v;
    std::memcpy(&v, &pattern, sizeof v);
    samples.push_back(v);
  }
  std::vector<float> pixels;  // three samples and an alpha of 0.5 a pixel
  for (size_t i = 0; i < samples.size(); i += 3) {
    for (size_t c = 0; c < 3; ++c) pixels.push_back(i + c < samples.size() ? samples[i + c] : 0.25f);
    pixels.push_back(0.5f);
  }
  ToneSettings tone, steep, falling;
  tone.shadows = 0.3f, tone.highlights = -0.3f, tone.contrast = 0.3f;
  steep.blacks = -1.0f, steep.whites = 1.0f, steep.contrast = 1.0f, steep.brightness = 1.0f;
  falling.dehaze = 1.0f, falling.contrast = -1.0f, falling.shadows = -1.0f, falling.highlights = -1.0f;
  for (const ToneSettings& settings : {tone, steep, falling}) {
    const zrfilters::ToneCurve curve(settings);
    std::vector<float> expected = pixels;
    for (size_t i = 0; i < expected.size(); i += 4) {
      for (size_t c = 0; c < 3; ++c) expected[i + c] = curve.apply(pixels[i + c]);
    }
    for (int32_t width : widths()) {
      SCOPED_TRACE("width " + std::to_string(width) + ", slopes " + std::to_string(curve.slope0()) + " and " +
                   std::to_string(curve.slope1()));
      LaneWidth set(width);
      std::vector<float> out = pixels;
      curve.applyRGB(out.data(), static_cast<int64_t>(out.size() / 4));
      for (size_t i = 0; i < out.size(); ++i) {
        ASSERT_TRUE(sameSample(expected[i], out[i]))
            << "sample " << i << " (" << pixels[i] << "): " << expected[i] << " expected, " << out[i];
      }
    }
  }
}

// A float photo: photo-like content over -0.2 .. 1.2 with special values strewn in.
Image makeFloatPhoto(int32_t width, int32_t height) {
  Image photo;
  EXPECT_EQ(0, ZRImageCreateWithParams2({0, 0, width, height}, 32, 3, kZRColorSpaceRGB, 0, kZRImageDataSourceTiled,
                                        &photo.out()));
  const std::vector<float> specials = testSamples(size_t(width) * height * 3);
  std::vector<float> pixels(specials.size());
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      for (int32_t p = 0; p < 3; ++p) {
        const size_t at = (size_t(y) * width + x) * 3 + size_t(p);
        const float content = zrtest::photoSample16(x + 300, y + 200, p) / 65535.0f * 1.4f - 0.2f;
        pixels[at] = (at % 11 == 0) ? specials[at] : content;
      }
    }
  }
  zreffects::FloatView view{pixels.data(), {0, 0, width, height}, 3, int64_t{width} * 3};
  EXPECT_EQ(0, zreffects::writePixels(photo, view));
  return photo;
}

std::vector<float> renderFloats(ZRCoreImage* image) {
  ZRCoreContext context;
  context.setDepth(32);
  context.setThreadCount(1);
  Image out;
  EXPECT_EQ(0, context.render(image, image->extent(), out.out()));
  return out.get() ? readPixels(out) : std::vector<float>();
}

TEST(ToneLanes, TheDevelopPointOperationGivesTheSameBitsAtEveryWidth) {
  constexpr int32_t kWidth = 203, kHeight = 37;  // rows of 25 eights and 3 over
  Image photo = makeFloatPhoto(kWidth, kHeight);
  Ref<ZRCoreImage> base = source(photo);
  struct Case {
    const char* name;
    std::array<float, 3> gains;
    float vignette;
    ToneSettings tone;
    ColorSettings color;
  };
  ToneSettings curve;
  curve.exposure = 0.3f, curve.shadows = 0.4f, curve.highlights = -0.5f, curve.contrast = 0.2f;
  ToneSettings exposureOnly;
  exposureOnly.exposure = -0.6f;
  ColorSettings saturation, vibrance, both;
  saturation.saturation = 0.4f;
  vibrance.vibrance = -0.7f;
  both.saturation = -0.3f, both.vibrance = 0.8f;
  const Case cases[] = {
      {"gains", {1.2f, 1.0f, 0.8f}, 0, ToneSettings{}, ColorSettings{}},
      {"exposure", {1, 1, 1}, 0, exposureOnly, ColorSettings{}},
      {"curve", {1, 1, 1}, 0, curve, ColorSettings{}},
      {"saturation", {1, 1, 1}, 0, ToneSettings{}, saturation},
      {"vibrance", {1, 1, 1}, 0, ToneSettings{}, vibrance},
      {"gains, curve", {0.9f, 1.1f, 1.3f}, 0, curve, ColorSettings{}},
      {"gains, saturation and vibrance", {0.9f, 1.1f, 1.3f}, 0, ToneSettings{}, both},
      {"curve, saturation", {1, 1, 1}, 0, curve, saturation},
      {"everything", {1.1f, 0.95f, 0.85f}, 0, curve, both},
      {"vignette, curve, vibrance", {1.1f, 0.95f, 0.85f}, -0.4f, curve, vibrance},
  };
  for (const Case& c : cases) {
    VignetteSettings vignette;
    vignette.amount = c.vignette;
    vignette.frame = base->extent();
    Ref<ZRCoreImage> developed(zrfilters::createDevelopPointImage(base, c.gains, vignette, c.tone, c.color));
    ASSERT_TRUE(developed.get()) << c.name;
    std::vector<float> reference;
    for (int32_t width : widths()) {
      SCOPED_TRACE(std::string(c.name) + ", width " + std::to_string(width));
      LaneWidth set(width);
      const std::vector<float> pixels = renderFloats(developed);
      if (reference.empty()) {
        reference = pixels;
        continue;
      }
      ASSERT_EQ(reference.size(), pixels.size());
      for (size_t i = 0; i < pixels.size(); ++i) {
        ASSERT_TRUE(sameSample(reference[i], pixels[i]))
            << "sample " << i << ": " << reference[i] << " one at a time, " << pixels[i];
      }
    }
  }
}

// Develop operations in a row run as one pass; the pixels must be those of one pass after
// the other (the first rendered into a float image, the second over that image), at every
// width: with the vignette in the first operation (run over the row before the fused
// groups), in the second (which then runs on its own), and three in a row.
TEST(ToneLanes, DevelopOperationsInARowGiveTheBitsOfOnePassAfterTheOther) {
  constexpr int32_t kWidth = 203, kHeight = 29;
  Image photo = makeFloatPhoto(kWidth, kHeight);
  Ref<ZRCoreImage> base = source(photo);
  struct Op {
    std::array<float, 3> gains;
    float vignette;
    ToneSettings tone;
    ColorSettings color;
  };
  ToneSettings develop, enhancer, exposure;
  develop.exposure = 0.4f, develop.contrast = 0.3f, develop.blacks = 0.2f;
  enhancer.shadows = 0.3f, enhancer.highlights = -0.3f, enhancer.brightness = -0.2f;
  exposure.exposure = -0.5f;
  ColorSettings saturation, vibrance;
  saturation.saturation = 0.2f;
  vibrance.vibrance = 0.6f;
  const Op plainDevelop{{1, 1, 1}, 0, develop, saturation}, tone{{1, 1, 1}, 0, enhancer, ColorSettings{}};
  const Op balanced{{1.2f, 1.0f, 0.8f}, 0, develop, vibrance}, vignetted{{0.9f, 1.0f, 1.1f}, -0.5f, enhancer, saturation};
  const Op gainsOnly{{1.1f, 0.9f, 1.0f}, 0, exposure, ColorSettings{}}, colourOnly{{1, 1, 1}, 0, ToneSettings{}, vibrance};
  struct Case {
    const char* name;
    std::vector<Op> ops;
  };
  const Case cases[] = {
      {"develop, tone", {plainDevelop, tone}},
      {"gains and vibrance, tone", {balanced, tone}},
      {"vignette first", {vignetted, plainDevelop}},
      {"vignette second", {balanced, vignetted}},
      {"gains only, colour only", {gainsOnly, colourOnly}},
      {"three in a row", {balanced, tone, colourOnly}},
  };
  auto make = [&](ZRCoreImage* input, const Op& op) {
    VignetteSettings vignette;
    vignette.amount = op.vignette;
    vignette.frame = base->extent();
    return Ref<ZRCoreImage>(zrfilters::createDevelopPointImage(input, op.gains, vignette, op.tone, op.color));
  };
  for (const Case& c : cases) {
    // One pass after the other, each over a float image of the pass before.
    std::vector<Image> passes;
    std::vector<Ref<ZRCoreImage>> held;
    {
      LaneWidth set(1);
      ZRCoreImage* input = base;
      for (const Op& op : c.ops) {
        held.push_back(make(input, op));
        ASSERT_TRUE(held.back().get()) << c.name;
        ZRCoreContext context;
        context.setDepth(32);
        context.setThreadCount(1);
        Image out;
        ASSERT_EQ(0, context.render(held.back(), held.back()->extent(), out.out()));
        passes.push_back(std::move(out));
        held.push_back(source(passes.back()));
        input = held.back();
      }
    }
    const std::vector<float> expected = readPixels(passes.back());
    std::vector<Ref<ZRCoreImage>> chain;
    ZRCoreImage* top = base;
    for (const Op& op : c.ops) {
      chain.push_back(make(top, op));
      top = chain.back();
    }
    for (int32_t width : widths()) {
      SCOPED_TRACE(std::string(c.name) + ", width " + std::to_string(width));
      LaneWidth set(width);
      const std::vector<float> pixels = renderFloats(top);
      ASSERT_EQ(expected.size(), pixels.size());
      for (size_t i = 0; i < pixels.size(); ++i) {
        ASSERT_TRUE(sameSample(expected[i], pixels[i]))
            << "sample " << i << ": " << expected[i] << " in separate passes, " << pixels[i];
      }
    }
  }
}

}  // namespace
