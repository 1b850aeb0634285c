// The pixel rules of mask images: the trimask encoding and its two conversions at every
// depth, and fill, invert, merge and add on small masks with hand-computed pixels.
#include "ImagingTestSupport.h"

#include <cmath>
#include <functional>
#include <string>

using namespace imagingtest;

namespace {

class MaskDepths : public ::testing::TestWithParam<int32_t> {};

// Within one sample step of the depth (a float mask: within float rounding).
double Step(int32_t depth) {
  return depth == 32 ? 1e-6 : 1.0;
}

TEST_P(MaskDepths, NormalToTrimaskAndBackKeepsEveryValueWithinOneStep) {
  const int32_t depth = GetParam();
  const double full = Full(depth);
  const double unknown = Unknown(depth);
  const std::vector<double> normal = depth == 32 ? std::vector<double>{0.0, 1.0, 128.0 / 255.0, 0.001, 0.75, 0.999}
                                                 : std::vector<double>{0, full, std::round(full * 128 / 255), 1,
                                                                       std::round(full * 0.75), full - 1};
  Image image = MakeMask(static_cast<int32_t>(normal.size()), 1, depth, normal);
  ASSERT_EQ(ZRPreviewMaskConvertNormalMaskImageToTrimask(image.get()), 0);
  const std::vector<double> trimask = Samples(image.get());
  // Nothing stays nothing, everything stays everything, and anything that shows at all is
  // set: above unknown, in the same order as before (the set range is half as fine, so the
  // step below full may meet it).
  EXPECT_EQ(trimask[0], 0.0);
  EXPECT_EQ(trimask[1], full);
  for (size_t i = 2; i < normal.size(); ++i) {
    EXPECT_GT(trimask[i], unknown) << i;
    EXPECT_LE(trimask[i], full) << i;
  }
  EXPECT_LT(trimask[3], trimask[2]);
  EXPECT_LT(trimask[2], trimask[4]);
  EXPECT_LE(trimask[4], trimask[5]);

  ASSERT_EQ(ZRPreviewMaskConvertTrimaskMaskImageToNormal(image.get()), 0);
  const std::vector<double> back = Samples(image.get());
  EXPECT_EQ(back[0], 0.0);
  EXPECT_EQ(back[1], full);
  for (size_t i = 2; i < normal.size(); ++i) EXPECT_NEAR(back[i], normal[i], Step(depth)) << i;
}

TEST_P(MaskDepths, TrimaskToNormalAndBackKeepsSetValuesAndDropsTheUndecided) {
  const int32_t depth = GetParam();
  const double full = Full(depth);
  const double unknown = Unknown(depth);
  const double step = depth == 32 ? 1e-3 : 1.0;
  // Outside, unknown, inside, and set values just above unknown, in the middle and near
  // the top, and a value between outside and unknown.
  const std::vector<double> trimask = {0, unknown, full, unknown + step, unknown + 64 * step, full - step, unknown / 2};
  Image image = MakeMask(static_cast<int32_t>(trimask.size()), 1, depth, trimask);
  ASSERT_EQ(ZRPreviewMaskConvertTrimaskMaskImageToNormal(image.get()), 0);
  const std::vector<double> normal = Samples(image.get());
  EXPECT_EQ(normal[0], 0.0);
  EXPECT_EQ(normal[1], 0.0) << "unknown does not count as set";
  EXPECT_EQ(normal[2], full);
  EXPECT_GT(normal[3], 0.0);
  EXPECT_LT(normal[3], normal[4]);
  EXPECT_LT(normal[4], normal[5]);
  EXPECT_EQ(normal[6], 0.0) << "below unknown is outside";

  ASSERT_EQ(ZRPreviewMaskConvertNormalMaskImageToTrimask(image.get()), 0);
  const std::vector<double> back = Samples(image.get());
  const double exact = depth == 32 ? 1e-6 : 0.0;
  for (size_t i : {0, 2, 3, 4, 5}) EXPECT_NEAR(back[i], trimask[i], exact) << i;
  EXPECT_EQ(back[1], 0.0);
  EXPECT_EQ(back[6], 0.0);
}

TEST_P(MaskDepths, AFreshMaskFilledWithOneShowsEverythingInEitherForm) {
  const int32_t depth = GetParam();
  for (bool trimask : {false, true}) {
    Image image = MakeMask(3, 2, depth, std::vector<double>(6, 0.0));
    ASSERT_EQ(ZRPreviewMaskFillMaskImage(image.get(), trimask, 1.0f), 0);
    EXPECT_EQ(Samples(image.get()), std::vector<double>(6, Full(depth))) << trimask;
  }
}

INSTANTIATE_TEST_SUITE_P(Depths, MaskDepths, ::testing::Values(8, 16, 32));

// One operation on an 8-bit 4 x 1 destination, with a source where it takes one.
struct MaskCase {
  const char* name;
  std::vector<double> destination;
  std::vector<double> source;
  std::function<int32_t(__ZRImage* source, __ZRImage* destination)> run;
  std::vector<double> expected;
};

TEST(MaskImages, FillInvertMergeAndAddGiveTheHandComputedPixels) {
  const ZRRect all{0, 0, 4, 1};
  const std::vector<MaskCase> cases = {
      {"fill normal 1.0", {0, 7, 200, 255}, {}, [](__ZRImage*, __ZRImage* d) { return ZRPreviewMaskFillMaskImage(d, false, 1.0f); },
       {255, 255, 255, 255}},
      {"fill normal 0.5", {0, 7, 200, 255}, {}, [](__ZRImage*, __ZRImage* d) { return ZRPreviewMaskFillMaskImage(d, false, 0.5f); },
       {128, 128, 128, 128}},
      {"fill normal held inside 0 .. 1", {9, 9, 9, 9}, {}, [](__ZRImage*, __ZRImage* d) { return ZRPreviewMaskFillMaskImage(d, false, 2.0f); },
       {255, 255, 255, 255}},
      {"fill trimask 0 is outside", {9, 9, 9, 9}, {}, [](__ZRImage*, __ZRImage* d) { return ZRPreviewMaskFillMaskImage(d, true, 0.0f); },
       {0, 0, 0, 0}},
      // 128 + 0.5 * 127 = 191.5, rounded half up.
      {"fill trimask 0.5 is half set", {9, 9, 9, 9}, {}, [](__ZRImage*, __ZRImage* d) { return ZRPreviewMaskFillMaskImage(d, true, 0.5f); },
       {192, 192, 192, 192}},
      {"invert normal", {0, 255, 100, 128}, {}, [](__ZRImage*, __ZRImage* d) { return ZRPreviewMaskInvertMaskImage(d, false); },
       {255, 0, 155, 127}},
      // Outside and inside change places, unknown stays, a set 64/127 becomes 63/127.
      {"invert trimask", {0, 255, 128, 192}, {}, [](__ZRImage*, __ZRImage* d) { return ZRPreviewMaskInvertMaskImage(d, true); },
       {255, 0, 128, 191}},
      {"merge normal multiplies", {255, 255, 255, 128}, {255, 128, 0, 255},
       [&](__ZRImage* s, __ZRImage* d) { return ZRPreviewMaskMergeMaskImages(s, false, d, all); }, {255, 128, 0, 128}},
      // The trimask source: inside 1, unknown 0, outside 0, 192 is 64/127 of full.
      {"merge trimask source", {200, 200, 200, 255}, {255, 128, 0, 192},
       [&](__ZRImage* s, __ZRImage* d) { return ZRPreviewMaskMergeMaskImages(s, true, d, all); }, {200, 0, 0, 129}},
      {"merge inside a rectangle only", {255, 255, 255, 255}, {0, 0, 0, 0},
       [](__ZRImage* s, __ZRImage* d) { return ZRPreviewMaskMergeMaskImages(s, false, d, ZRRect{1, 0, 2, 1}); },
       {255, 0, 0, 255}},
      {"add normal keeps the larger", {10, 50, 0, 200}, {0, 100, 255, 50},
       [&](__ZRImage* s, __ZRImage* d) { return ZRPreviewMaskAddMaskImages(s, false, d, all); }, {10, 100, 255, 200}},
      {"add trimask source", {10, 50, 0, 0}, {128, 255, 0, 129},
       [&](__ZRImage* s, __ZRImage* d) { return ZRPreviewMaskAddMaskImages(s, true, d, all); }, {10, 255, 0, 2}},
      {"an empty rectangle changes nothing", {1, 2, 3, 4}, {255, 255, 255, 255},
       [](__ZRImage* s, __ZRImage* d) { return ZRPreviewMaskAddMaskImages(s, false, d, ZRRect{1, 0, 0, 1}); },
       {1, 2, 3, 4}},
  };
  for (const MaskCase& c : cases) {
    SCOPED_TRACE(c.name);
    Image destination = MakeMask(4, 1, 8, c.destination);
    Image source = MakeMask(4, 1, 8, c.source.empty() ? std::vector<double>(4, 0.0) : c.source);
    ASSERT_EQ(c.run(source.get(), destination.get()), 0);
    EXPECT_EQ(Samples(destination.get()), c.expected);
  }
}

TEST(MaskImages, WorkStripByStripOverTiledImagesLargerThanOneStrip) {
  // More than a million samples: the walk takes two strips and crosses tile rows.
  const int32_t width = 1100;
  const int32_t height = 1000;
  Image image = MakeMask(width, height, 8, {}, kZRImageDataSourceTiled);
  ASSERT_EQ(ZRPreviewMaskFillMaskImage(image.get(), false, 0.25f), 0);
  ASSERT_EQ(ZRPreviewMaskInvertMaskImage(image.get(), false), 0);
  const std::vector<double> samples = Samples(image.get());
  EXPECT_EQ(samples.front(), 255.0 - 64.0);
  EXPECT_EQ(samples.back(), 255.0 - 64.0);
  EXPECT_EQ(samples[static_cast<size_t>(width) * 999 + 513], 255.0 - 64.0);
}

TEST(MaskImages, RefuseWhatIsNoMask) {
  zrtest::LogCapture log;
  Image one = MakeMask(2, 2, 8, {});
  Image two;
  ASSERT_EQ(ZRImageCreateWithParams2(ZRRect{0, 0, 2, 2}, 8, 2, kZRColorSpaceGray, 1, kZRImageDataSourceMemory,
                                     two.out()),
            0);
  EXPECT_EQ(ZRPreviewMaskMergeMaskImages(one.get(), false, two.get(), ZRRect{0, 0, 2, 2}), kZRUnsupportedDepthErr);
  EXPECT_EQ(ZRPreviewMaskFillMaskImage(nullptr, false, 1.0f), kZRBadArgumentErr);
  EXPECT_EQ(ZRPreviewMaskFillMaskImage(one.get(), false, std::nanf("")), kZRBadArgumentErr);
  EXPECT_EQ(ZRPreviewMaskAddMaskImages(nullptr, false, one.get(), ZRRect{0, 0, 2, 2}), kZRBadArgumentErr);
  EXPECT_EQ(log.events(kZRBadArgumentErr), 3);
  EXPECT_EQ(log.events(kZRUnsupportedDepthErr), 1);
}

// The trimask flag comes first: the value-first order of some call sites must not compile,
// since it would convert both arguments silently.
template <class I>
concept FillTakesValueFirst = requires(I* image) { ZRPreviewMaskFillMaskImage(image, 1.0, true); };
template <class I>
concept FillTakesFlagFirst = requires(I* image) { ZRPreviewMaskFillMaskImage(image, true, 1.0); };
static_assert(!FillTakesValueFirst<__ZRImage>);
static_assert(FillTakesFlagFirst<__ZRImage>);

}  // namespace
