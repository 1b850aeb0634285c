// Over a photo of 8- or 16-bit samples, the develop operation's gains and curve come from
// tables over the sample values, filled in by the photo's read. Every sample value, in
// every plane layout, must come out of a render exactly as the same value does from a
// float photo (where no table is used), through each kind of operation and chain, at every
// lane width; and each table entry must be the one-sample formula of its sample.
#include "RenderTestSupport.h"
#include "ZRCoreRender.h"
#include "ZRCoreRenderNodes.h"
#include "ZRCoreToneOps.h"

#include <cmath>
#include <cstring>
#include <string>

namespace {

using namespace rendertest;
using zrfilters::ColorSettings;
using zrfilters::ToneSettings;
using zrfilters::VignetteSettings;

// Odd sizes, so that rows end in every tail; more pixels than 16-bit values.
constexpr int32_t kWidth = 263, kHeight = 251;

struct LaneWidth {
  explicit LaneWidth(int32_t width) { zrfilters::setLaneWidth(width); }
  ~LaneWidth() { zrfilters::setLaneWidth(8); }
};

std::vector<int32_t> widths() {
  std::vector<int32_t> all;
  for (int32_t width : {1, 4, 8}) {
    LaneWidth set(width);
    if (zrfilters::laneWidth() == width) all.push_back(width);
  }
  return all;
}

// Sample of plane p at pixel i: every value of the depth in each plane, each plane in its
// own order (an odd step walks through every value).
uint32_t sampleAt(int64_t i, int32_t p, int32_t depth) {
  const uint32_t values = 1u << depth, steps[4] = {1, 40503, 2047, 7};
  return static_cast<uint32_t>((i * steps[p] + uint32_t(p) * 12345u) % values);
}

// The same photo with integer samples of `depth` bits and as floats, each float the
// sample as a read converts it.
struct Photos {
  Image integer, floats;
};

Photos makePhotos(int32_t depth, int32_t planes, int32_t width = kWidth, int32_t height = kHeight) {
  const int32_t space = planes < 3 ? kZRColorSpaceGray : kZRColorSpaceRGB;
  const int32_t alpha = planes == 2 || planes == 4;
  Photos photos;
  EXPECT_EQ(0, ZRImageCreateWithParams2({0, 0, width, height}, depth, planes, space, alpha, kZRImageDataSourceTiled,
                                        &photos.integer.out()));
  EXPECT_EQ(0, ZRImageCreateWithParams2({0, 0, width, height}, 32, planes, space, alpha, kZRImageDataSourceTiled,
                                        &photos.floats.out()));
  const size_t count = size_t(width) * height * planes;
  std::vector<uint8_t> bytes(count * (depth / 8));
  std::vector<float> floats(count);
  const float unit = depth == 8 ? 1.0f / 255.0f : 1.0f / 65535.0f;
  for (size_t at = 0; at < count; ++at) {
    const uint32_t sample = sampleAt(static_cast<int64_t>(at / planes), static_cast<int32_t>(at % planes), depth);
    if (depth == 8) {
      bytes[at] = static_cast<uint8_t>(sample);
    } else {
      const uint16_t wide = static_cast<uint16_t>(sample);
      std::memcpy(bytes.data() + at * 2, &wide, 2);
    }
    floats[at] = static_cast<float>(sample) * unit;
  }
  EXPECT_EQ(0, ZRImageWrite2(photos.integer, {0, 0, width, height}, 0, planes - 1, bytes.data(),
                             width * planes * (depth / 8), 0));
  EXPECT_EQ(0, ZRImageWrite2(photos.floats, {0, 0, width, height}, 0, planes - 1, floats.data(),
                             width * planes * 4, 0));
  return photos;
}

// Float RGBA pixels of a render.
std::vector<float> renderRGBA(ZRCoreImage* image) {
  ZRCoreContext context;
  context.setDepth(32);
  context.setTransparency(true);
  context.setThreadCount(2);
  context.setTileSize(128);
  Image out;
  EXPECT_EQ(0, context.render(image, image->extent(), out.out()));
  return out.get() ? readPixels(out) : std::vector<float>();
}

bool sameSample(float a, float b) {
  if (std::isnan(a) && std::isnan(b)) return true;
  return std::memcmp(&a, &b, sizeof a) == 0;
}

struct Op {
  std::array<float, 3> gains;
  float vignette;
  ToneSettings tone;
  ColorSettings color;
};

Ref<ZRCoreImage> makeOp(ZRCoreImage* input, const Op& op) {
  VignetteSettings vignette;
  vignette.amount = op.vignette;
  vignette.frame = input->extent();
  return Ref<ZRCoreImage>(zrfilters::createDevelopPointImage(input, op.gains, vignette, op.tone, op.color));
}

TEST(SampleTables, IntegerPhotosRenderAsTheFloatPhotoOfTheSameValues) {
  ToneSettings develop, enhancer, exposure, bright;
  develop.exposure = 0.4f, develop.contrast = 0.3f, develop.blacks = 0.2f;
  enhancer.shadows = 0.3f, enhancer.highlights = -0.3f, enhancer.brightness = -0.2f;
  exposure.exposure = -0.5f;
  bright.exposure = 1.5f, bright.whites = -0.4f;  // many samples past white
  ColorSettings saturation, vibrance;
  saturation.saturation = 0.2f;
  vibrance.vibrance = 0.6f;
  const Op plainDevelop{{1, 1, 1}, 0, develop, saturation}, tone{{1, 1, 1}, 0, enhancer, ColorSettings{}};
  const Op balanced{{1.2f, 1.0f, 0.8f}, 0, develop, vibrance};
  const Op sharedGain{{1.1f, 0.9f, 1.1f}, 0, bright, ColorSettings{}};
  const Op gainsOnly{{1.1f, 0.9f, 1.0f}, 0, exposure, ColorSettings{}};
  const Op colourOnly{{1, 1, 1}, 0, ToneSettings{}, vibrance};
  const Op vignetted{{0.9f, 1.0f, 1.1f}, -0.5f, enhancer, saturation};
  struct Case {
    const char* name;
    std::vector<Op> ops;
  };
  const Case cases[] = {
      {"develop with saturation", {plainDevelop}},
      {"three gains, curve, vibrance", {balanced}},
      {"two channels sharing a gain, past white", {sharedGain}},
      {"gains and exposure, no curve", {gainsOnly}},
      {"colour only (no tables)", {colourOnly}},
      {"vignette (no tables)", {vignetted}},
      {"develop, tone (one pass)", {plainDevelop, tone}},
      {"gains only, colour only (one pass)", {gainsOnly, colourOnly}},
      {"develop, vignette (two passes)", {balanced, vignetted}},
      {"three in a row", {balanced, tone, colourOnly}},
  };
  const struct {
    int32_t depth, planes;
  } layouts[] = {{16, 3}, {16, 4}, {16, 1}, {16, 2}, {8, 3}, {8, 4}};
  for (const auto& layout : layouts) {
    Photos photos = makePhotos(layout.depth, layout.planes);
    Ref<ZRCoreImage> integerBase = source(photos.integer), floatBase = source(photos.floats);
    for (const Case& c : cases) {
      std::vector<Ref<ZRCoreImage>> integerChain, floatChain;
      ZRCoreImage* integerTop = integerBase;
      ZRCoreImage* floatTop = floatBase;
      for (const Op& op : c.ops) {
        integerChain.push_back(makeOp(integerTop, op));
        floatChain.push_back(makeOp(floatTop, op));
        ASSERT_TRUE(integerChain.back().get() && floatChain.back().get()) << c.name;
        integerTop = integerChain.back();
        floatTop = floatChain.back();
      }
      for (int32_t width : widths()) {
        SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(layout.depth) + " bits, " +
                     std::to_string(layout.planes) + " planes, width " + std::to_string(width));
        LaneWidth set(width);
        const std::vector<float> expected = renderRGBA(floatTop), pixels = renderRGBA(integerTop);
        ASSERT_EQ(expected.size(), pixels.size());
        for (size_t i = 0; i < pixels.size(); ++i) {
          ASSERT_TRUE(sameSample(expected[i], pixels[i]))
              << "pixel " << i / 4 << " sample " << i % 4 << ": " << expected[i] << " from floats, " << pixels[i];
        }
      }
    }
  }
}

// A float as a 16-bit write stores it: held to 0 .. 1 (NaN as 0), scaled and rounded.
uint16_t sample16(float v) {
  if (!(v > 0.0f)) return 0;
  return static_cast<uint16_t>(static_cast<int32_t>((v < 1.0f ? v : 1.0f) * 65535.0f + 0.5f));
}

std::vector<uint16_t> readSamples16(__ZRImage* image) {
  const ZRRect bounds = ZRImageGetBounds(image);
  std::vector<uint16_t> samples(static_cast<size_t>(zreffects::pixelCount(bounds)) * 3);
  EXPECT_EQ(0, ZRImageRead2(image, bounds, 0, 2, samples.data(), bounds.width * 6, 0));
  return samples;
}

// A 16-bit render of a 16-bit photo through the develop operation's tables (and the next
// operation's stages) may go from the photo's samples to the output's samples without
// RGBA floats in between: its samples must be the float render's written as 16 bits, at
// every lane width, over rows that start and end inside a group of pixels, in tiles with
// edges, with results past both ends of 0 .. 1. Graphs the straight path cannot take
// must be left to the float path, which gives the same.
TEST(SampleTables, SixteenBitRendersGoStraightFromSamplesToTheSamplesOfTheFloatRender) {
  ToneSettings develop, enhancer, bright;
  develop.exposure = 0.4f, develop.contrast = 0.3f, develop.blacks = 0.2f;
  enhancer.shadows = 0.3f, enhancer.highlights = -0.3f, enhancer.brightness = -0.2f;
  bright.exposure = 1.5f, bright.whites = -0.4f;  // many samples past white
  ColorSettings saturation, vibrance, strong;
  saturation.saturation = 0.2f;
  vibrance.vibrance = 0.6f;
  strong.saturation = 1.0f;  // channels pushed below black and past white
  const Op plainDevelop{{1, 1, 1}, 0, develop, saturation}, tone{{1, 1, 1}, 0, enhancer, ColorSettings{}};
  const Op balanced{{1.2f, 1.0f, 0.8f}, 0, develop, vibrance};
  const Op sharedGain{{1.1f, 0.9f, 1.1f}, 0, bright, ColorSettings{}};
  const Op gainsOnly{{1.1f, 0.9f, 1.0f}, 0, ToneSettings{}, ColorSettings{}};
  const Op colourOnly{{1, 1, 1}, 0, ToneSettings{}, vibrance};
  const Op pushed{{1, 1, 1}, 0, develop, strong};
  const Op vignetted{{0.9f, 1.0f, 1.1f}, -0.5f, enhancer, saturation};
  struct Case {
    const char* name;
    std::vector<Op> ops;
    bool straight;  // the graph the straight path takes
  };
  const Case cases[] = {
      {"develop with saturation", {plainDevelop}, true},
      {"develop, tone (one pass)", {plainDevelop, tone}, true},
      {"three gains, vibrance, tone", {balanced, tone}, true},
      {"two channels sharing a gain, past white", {sharedGain}, true},
      {"gains only, colour only (one pass)", {gainsOnly, colourOnly}, true},
      {"saturation past both ends, tone", {pushed, tone}, true},
      {"vignette (no tables)", {vignetted}, false},
      {"develop, vignette (two passes)", {balanced, vignetted}, false},
      {"three in a row", {balanced, tone, colourOnly}, false},
  };
  // A crop at an odd offset, so that rows start and end inside a group of pixels, and one
  // reaching past the photo, whose pixels there are transparent.
  // A photo large enough that renders of its crops still pay for the tables.
  constexpr int32_t kLargeWidth = 301, kLargeHeight = 263;
  const ZRRect inside{3, 5, kLargeWidth - 10, kLargeHeight - 7}, across{-2, 4, kLargeWidth, kLargeHeight - 4};
  Photos photos = makePhotos(16, 3, kLargeWidth, kLargeHeight);
  Ref<ZRCoreImage> base = source(photos.integer);
  for (const Case& c : cases) {
    std::vector<Ref<ZRCoreImage>> chain;
    ZRCoreImage* top = base;
    for (const Op& op : c.ops) {
      chain.push_back(makeOp(top, op));
      ASSERT_TRUE(chain.back().get()) << c.name;
      top = chain.back();
    }
    for (const ZRRect& crop : {inside, across}) {
      Ref<ZRCoreImage> cropped(zrrender::createCropImage(top, crop));
      const ZRRect extent = cropped->extent();
      const bool straight = c.straight && crop.x >= 0;
      for (int32_t width : widths()) {
        SCOPED_TRACE(std::string(c.name) + (crop.x < 0 ? ", crop past the photo" : "") + ", width " +
                     std::to_string(width));
        LaneWidth set(width);
        const std::vector<float> floats = readPixels(render(cropped, extent, 32, 1, 128));
        std::vector<uint16_t> expected(floats.size());
        for (size_t i = 0; i < floats.size(); ++i) expected[i] = sample16(floats[i]);
        // Through the context: tiles of 128 with edge tiles, on two threads.
        const std::vector<uint16_t> rendered = readSamples16(render(cropped, extent, 16, 2, 128));
        ASSERT_EQ(expected.size(), rendered.size());
        for (size_t i = 0; i < rendered.size(); ++i) {
          ASSERT_EQ(expected[i], rendered[i]) << "pixel " << i / 3 << " sample " << i % 3 << ", from " << floats[i];
        }
        // Straight from the renderer, which says whether it took the graph: a rectangle
        // starting at an odd column of the output (past the photo's left edge with the
        // second crop).
        const ZRRect part{crop.x < 0 ? 1 : 7, 2, extent.width - 12, extent.height - 3};
        std::vector<uint16_t> samples(static_cast<size_t>(zreffects::pixelCount(part)) * 3, 0xABCD);
        zrrender::Renderer renderer(nullptr, zreffects::pixelCount(extent));
        int32_t result = -1;
        ASSERT_EQ(straight, renderer.renderSamples16(cropped, part, samples.data(), int64_t{part.width} * 3, result));
        if (!straight) {
          EXPECT_EQ(-1, result) << "nothing done";
          continue;
        }
        ASSERT_EQ(0, result);
        for (int32_t y = 0; y < part.height; ++y) {
          for (int32_t i = 0; i < part.width * 3; ++i) {
            const size_t at = (size_t(y + part.y) * extent.width + part.x) * 3 + size_t(i);
            ASSERT_EQ(expected[at], samples[size_t(y) * part.width * 3 + i]) << "row " << y << " sample " << i;
          }
        }
      }
    }
  }
}

// The straight path takes 16-bit RGB photos only, and only renders that pay for the
// tables; everything else goes through floats.
TEST(SampleTables, OtherPhotosAndSmallRendersDoNotGoStraightToSamples) {
  ToneSettings develop;
  develop.exposure = 0.4f, develop.contrast = 0.3f;
  const Op op{{1, 1, 1}, 0, develop, ColorSettings{}};
  const struct {
    int32_t depth, planes;
    int64_t pixels;
    bool straight;
  } layouts[] = {{16, 3, kWidth * kHeight, true}, {16, 3, 1000, false}, {16, 4, kWidth * kHeight, false},
                 {16, 1, kWidth * kHeight, false}, {8, 3, kWidth * kHeight, false}};
  for (const auto& layout : layouts) {
    SCOPED_TRACE(std::to_string(layout.depth) + " bits, " + std::to_string(layout.planes) + " planes, " +
                 std::to_string(layout.pixels) + " pixels");
    Photos photos = makePhotos(layout.depth, layout.planes);
    Ref<ZRCoreImage> base = source(photos.integer);
    Ref<ZRCoreImage> developed = makeOp(base, op);
    const ZRRect part{0, 0, 16, 4};
    std::vector<uint16_t> samples(static_cast<size_t>(zreffects::pixelCount(part)) * 3);
    zrrender::Renderer renderer(nullptr, layout.pixels);
    int32_t result = -1;
    EXPECT_EQ(layout.straight, renderer.renderSamples16(developed, part, samples.data(), int64_t{part.width} * 3, result));
    EXPECT_EQ(layout.straight ? 0 : -1, result);
  }
}

// Entry s of channel c is the sample converted as a read converts it, times the channel's
// gain, through the curve, one sample at a time; channels share a table only when their
// gains are the same; operations whose first stages are not per-channel give none.
TEST(SampleTables, EachEntryIsTheOneSampleFormulaOfItsSample) {
  Image photo = makePhoto(8, 8, 16, scene);
  Ref<ZRCoreImage> base = source(photo);
  ToneSettings curve;
  curve.exposure = 0.7f, curve.shadows = 0.5f, curve.dehaze = 0.3f;
  ToneSettings noCurve;
  noCurve.exposure = -0.3f;
  struct Case {
    const char* name;
    std::array<float, 3> gains;
    float vignette;
    ToneSettings tone;
    bool tables;
  };
  const Case cases[] = {
      {"three gains and a curve", {1.3f, 1.0f, 0.7f}, 0, curve, true},
      {"shared gains", {0.8f, 1.2f, 0.8f}, 0, curve, true},
      {"gains without a curve", {1.3f, 1.0f, 1.3f}, 0, noCurve, true},
      {"a vignette first", {1.3f, 1.0f, 0.7f}, 0.4f, curve, false},
  };
  for (const Case& c : cases) {
    VignetteSettings vignette;
    vignette.amount = c.vignette;
    vignette.frame = base->extent();
    Ref<ZRCoreImage> op(zrfilters::createDevelopPointImage(base, c.gains, vignette, c.tone, ColorSettings{}));
    const auto* point = dynamic_cast<const zrrender::PointImage*>(op.get());
    ASSERT_TRUE(point) << c.name;
    const zrfilters::ToneCurve toneCurve(c.tone);
    const float exposure = static_cast<float>(std::exp2(c.tone.exposure / zrfilters::kGamma));
    for (int32_t depth : {8, 16, 32}) {
      SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(depth) + " bits");
      const zrrender::SampleTables* tables = point->sampleTables(depth);
      ASSERT_EQ(c.tables && depth != 32, tables != nullptr);
      if (!tables) continue;
      EXPECT_EQ(tables->channel[0] == tables->channel[2], c.gains[0] == c.gains[2]);
      EXPECT_NE(tables->channel[0], tables->channel[1]);
      for (int ch = 0; ch < 3; ++ch) {
        const double balance = std::pow(double(c.gains[size_t(ch)]), 1.0 / zrfilters::kGamma);
        const float gain = static_cast<float>(balance) * exposure;
        for (uint32_t s = 0; s < (1u << depth); ++s) {
          float v = static_cast<float>(s) * (depth == 8 ? 1.0f / 255.0f : 1.0f / 65535.0f) * gain;
          if (!c.tone.curveIsIdentity()) v = toneCurve.apply(v);
          ASSERT_TRUE(sameSample(v, tables->channel[ch][s])) << "channel " << ch << " sample " << s;
        }
      }
      EXPECT_EQ(tables, point->sampleTables(depth)) << "built once";
    }
  }
}

}  // namespace
