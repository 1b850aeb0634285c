// Over a photo of 8- or 16-bit samples, the develop operation's gains and curve come from
// tables over the sample values, filled in by the photo's read. Every sample value, in
// every plane layout, must come out of a render exactly as the same value does from a
// float photo (where no table is used), through each kind of operation and chain, at every
// lane width; and each table entry must be the one-sample formula of its sample.
#include "RenderTestSupport.h"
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

Photos makePhotos(int32_t depth, int32_t planes) {
  const int32_t space = planes < 3 ? kZRColorSpaceGray : kZRColorSpaceRGB;
  const int32_t alpha = planes == 2 || planes == 4;
  Photos photos;
  EXPECT_EQ(0, ZRImageCreateWithParams2({0, 0, kWidth, kHeight}, depth, planes, space, alpha, kZRImageDataSourceTiled,
                                        &photos.integer.out()));
  EXPECT_EQ(0, ZRImageCreateWithParams2({0, 0, kWidth, kHeight}, 32, planes, space, alpha, kZRImageDataSourceTiled,
                                        &photos.floats.out()));
  const size_t count = size_t(kWidth) * kHeight * planes;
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
  EXPECT_EQ(0, ZRImageWrite2(photos.integer, {0, 0, kWidth, kHeight}, 0, planes - 1, bytes.data(),
                             kWidth * planes * (depth / 8), 0));
  EXPECT_EQ(0, ZRImageWrite2(photos.floats, {0, 0, kWidth, kHeight}, 0, planes - 1, floats.data(),
                             kWidth * planes * 4, 0));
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
