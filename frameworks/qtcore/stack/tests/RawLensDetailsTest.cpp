// The develop stage's lens fringe reduction and its Details switch, rendered through a
// whole stack (the permanent Tone & Color bundle over a photo): the purple and green
// sliders take the colour out of fringes beside high-contrast edges and leave the scene's
// own colours and every other pixel alone; Details off renders exactly as without
// sharpening and noise reduction.
#include "RenderTestSupport.h"

#include <ZRQtStack/ZRCoreStackBundle.h>
#include <ZRQtStack/ZRCoreStackCtrlr.h>
#include <ZRQtStack/ZRCoreStackImageParams.h>
#include <ZRQtStack/ZRCoreStackItem.h>
#include <ZRQtStack/ZRFilterParameterKeys.h>

#include <algorithm>
#include <cmath>

namespace {

using namespace rendertest;
using stacktest::addBundle;
using stacktest::kDevelop;
using stacktest::makeStack;

constexpr int32_t kWidth = 160, kHeight = 96;
constexpr float kPurpleFringe[3] = {0.55f, 0.25f, 0.75f};
constexpr float kGreenFringe[3] = {0.30f, 0.70f, 0.25f};

// Dark on the left, bright on the right of x = 80 in the top half, with a three-pixel
// purple fringe on the dark side of that edge; in the bottom half, the same edge at x = 40
// with a green fringe, and far from any edge a purple and a green patch of the scene's
// own (rows 72 .. 88, columns 100 .. 116 and 130 .. 146, on an even grey).
float fringes(int32_t x, int32_t y, int32_t p) {
  if (y < 48) {
    if (x >= 77 && x < 80) return kPurpleFringe[p];
    return x < 80 ? 0.08f : 0.95f;
  }
  if (y < 64) {
    if (x >= 37 && x < 40) return kGreenFringe[p];
    return x < 40 ? 0.08f : 0.95f;
  }
  if (y >= 72 && y < 88 && x >= 100 && x < 116) return kPurpleFringe[p];
  if (y >= 72 && y < 88 && x >= 130 && x < 146) return kGreenFringe[p];
  return 0.45f;
}

struct Develop {
  Image photo = makePhoto(kWidth, kHeight, 16, fringes);
  Ref<ZRCoreStackCtrlr> stack{makeStack({kDevelop})};
  ZRCoreStackItem* raw = nullptr;

  Develop() {
    ZRCoreStackBundle* colour = addBundle(stack, kDevelop, "bundle_color_tone");
    raw = colour ? colour->stackItemAtIndex(0) : nullptr;
    stack->setBaseImage(photo);
  }

  std::vector<float> render() {
    ZRCoreStackCreateImageParams params;
    params.name = QStringLiteral("test");
    Ref<ZRCoreImage> image;
    EXPECT_EQ(0, stack->createImage(params, image.out()));
    if (!image.get()) return {};
    return readPixels(rendertest::render(image, ZRRect{0, 0, kWidth, kHeight}));
  }
};

const float* at(const std::vector<float>& pixels, int32_t x, int32_t y) {
  return pixels.data() + (size_t(y) * kWidth + x) * 3;
}

// How purple a pixel is (red and blue above green) and how green (green above both).
float purpleness(const float* p) { return std::min(p[0], p[2]) - p[1]; }
float greenness(const float* p) { return p[1] - std::max(p[0], p[2]); }

float meanOver(const std::vector<float>& pixels, int32_t x0, int32_t x1, int32_t y0, int32_t y1,
               float (*measure)(const float*)) {
  double sum = 0;
  for (int32_t y = y0; y < y1; ++y)
    for (int32_t x = x0; x < x1; ++x) sum += measure(at(pixels, x, y));
  return static_cast<float>(sum / double((x1 - x0) * (y1 - y0)));
}

// Whether the two renders agree in every pixel of the rectangle.
bool sameOver(const std::vector<float>& a, const std::vector<float>& b, int32_t x0, int32_t x1, int32_t y0, int32_t y1) {
  for (int32_t y = y0; y < y1; ++y)
    for (int32_t x = x0; x < x1; ++x)
      for (int c = 0; c < 3; ++c)
        if (at(a, x, y)[c] != at(b, x, y)[c]) return false;
  return true;
}

float luminosity(const float* p) { return 0.3f * p[0] + 0.59f * p[1] + 0.11f * p[2]; }

TEST(stack_develop_lens, DefringeTakesTheColourOutOfFringesAlongEdgesAndLeavesTheRestAlone) {
  Develop d;
  ASSERT_NE(nullptr, d.raw);
  const std::vector<float> plain = d.render();
  ASSERT_EQ(plain.size(), size_t(kWidth) * kHeight * 3);
  const float purpleBefore = meanOver(plain, 77, 80, 4, 44, purpleness);
  const float greenBefore = meanOver(plain, 37, 40, 52, 60, greenness);
  ASSERT_GT(purpleBefore, 0.2f);
  ASSERT_GT(greenBefore, 0.2f);

  struct Case {
    float purple, green;
    bool purpleLower, greenLower;
  } cases[] = {{1.0f, 0.0f, true, false}, {0.0f, 1.0f, false, true}, {0.5f, 0.5f, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "purple " << c.purple << ", green " << c.green);
    d.raw->setParamFloat(CFSTR(ZRPARAM_RAWDecodeDefringePurpleKey), c.purple);
    d.raw->setParamFloat(CFSTR(ZRPARAM_RAWDecodeDefringeGreenKey), c.green);
    const std::vector<float> cleaned = d.render();
    const float purpleAfter = meanOver(cleaned, 77, 80, 4, 44, purpleness);
    const float greenAfter = meanOver(cleaned, 37, 40, 52, 60, greenness);
    if (c.purpleLower) {
      EXPECT_LT(purpleAfter, purpleBefore * (1.0f - 0.8f * c.purple)) << "the purple fringe keeps its colour";
    } else {
      EXPECT_TRUE(sameOver(plain, cleaned, 70, 90, 0, 48)) << "the green slider touched the purple fringe";
    }
    if (c.greenLower) {
      EXPECT_LT(greenAfter, greenBefore * (1.0f - 0.8f * c.green)) << "the green fringe keeps its colour";
    } else {
      EXPECT_TRUE(sameOver(plain, cleaned, 30, 50, 48, 64)) << "the purple slider touched the green fringe";
    }
    // The fringe keeps its brightness: only its colour goes.
    EXPECT_NEAR(luminosity(at(plain, 78, 20)), luminosity(at(cleaned, 78, 20)), 0.02f);
    // The scene's own purple and green far from any edge, the flat areas and the edge's
    // two sides stay as they were.
    EXPECT_TRUE(sameOver(plain, cleaned, 96, 150, 66, kHeight)) << "colours away from edges changed";
    EXPECT_TRUE(sameOver(plain, cleaned, 0, 70, 0, 48));
    EXPECT_TRUE(sameOver(plain, cleaned, 86, kWidth, 0, 48));
  }

  // The lens steps are off with Lens Correction: the sliders stay set and render nothing.
  d.raw->setParamFloat(CFSTR(ZRPARAM_RAWDecodeDefringePurpleKey), 1.0f);
  d.raw->setParamBool(CFSTR(ZRPARAM_RAWDecodeEnableLensCorrect), false);
  EXPECT_EQ(plain, d.render());
}

TEST(stack_develop_lens, DefringedTilesJoinWithoutSeams) {
  Develop d;
  ASSERT_NE(nullptr, d.raw);
  d.raw->setParamFloat(CFSTR(ZRPARAM_RAWDecodeDefringePurpleKey), 1.0f);
  d.raw->setParamFloat(CFSTR(ZRPARAM_RAWDecodeDefringeGreenKey), 1.0f);
  ZRCoreStackCreateImageParams params;
  params.name = QStringLiteral("test");
  Ref<ZRCoreImage> image;
  ASSERT_EQ(0, d.stack->createImage(params, image.out()));
  // Tiles of 16 pixels cut through both fringes; the whole in one tile is the reference.
  EXPECT_EQ(readPixels(render(image, ZRRect{0, 0, kWidth, kHeight}, 32, 1, 512)),
            readPixels(render(image, ZRRect{0, 0, kWidth, kHeight}, 32, 3, 16)));
}

TEST(stack_develop_details, DetailsOffRendersAsWithoutSharpeningAndNoiseReduction) {
  Develop d;
  ASSERT_NE(nullptr, d.raw);
  const std::vector<float> undetailed = d.render();
  d.raw->setParamFloat(CFSTR(ZRPARAM_RAWDecodeSharpnessKey), 0.8f);
  d.raw->setParamFloat(CFSTR(ZRPARAM_RAWDecodeMaskingKey), 0.2f);
  d.raw->setParamFloat(CFSTR(ZRPARAM_RAWDecodeDenoiseLuminanceKey), 0.6f);
  d.raw->setParamFloat(CFSTR(ZRPARAM_RAWDecodeDenoiseChromaKey), 0.5f);
  const std::vector<float> detailed = d.render();
  EXPECT_NE(undetailed, detailed) << "sharpening and noise reduction change nothing";
  d.raw->setParamBool(CFSTR(ZRPARAM_RAWDecodeEnableDetails), false);
  EXPECT_EQ(undetailed, d.render());
  // Back on, the values kept render again.
  d.raw->setParamBool(CFSTR(ZRPARAM_RAWDecodeEnableDetails), true);
  EXPECT_EQ(detailed, d.render());
}

}  // namespace
