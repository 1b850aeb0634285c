// The refine brush's mask step: refined pixels computed once at the scale of the render
// that asked for them, read from their mips at smaller scales, taken back from the store
// after a reload and after a quarter turn without refining again, "flags" in the archive,
// and a cancelled refinement that leaves nothing behind.
#include "AppTestSupport.h"
#include "BundleTestSupport.h"
#include "EditCommandsTestSupport.h"

#include "PCModel.h"
#include "PCStackCtrlr.h"

#include "ZRCoreStackMaskBundleRefine.h"

#include <ZRQtPixels/ZRCoreContext.h>
#include <ZRQtPixels/ZRCoreImage.h>
#include <ZRQtStack/ZRCoreStackCachedItem.h>
#include <ZRQtStack/ZRCoreStackGeometry.h>
#include <ZRQtStack/ZRCoreStackMaskBundleBrush.h>
#include <ZRQtStack/ZRCoreStackMaskGroup.h>

#include <ZREffects/ZREffectsKernels.h>

#include <ZRCore/ZRImage.h>

#include <CoreFoundation/CFDictionary.h>
#include <CoreFoundation/CFNumber.h>
#include <CoreFoundation/CFString.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

using bundletest::Ref;

constexpr int32_t kWidth = 80, kHeight = 40;
constexpr float kRefined = 0.25f;
const QString kModel = QStringLiteral("refine-test-photo");

// A render source of one value in every colour plane, `width` x `height` render pixels.
Ref<ZRCoreImage> flat(int32_t width, int32_t height, float value) {
  __ZRImage* image = nullptr;
  EXPECT_EQ(0, ZRImageCreateWithParams2(ZRRect{0, 0, width, height}, 32, 3, kZRColorSpaceRGB, 0,
                                        kZRImageDataSourceTiled, &image));
  const float values[3] = {value, value, value};
  EXPECT_EQ(0, ZRImageFillColor(image, values, 0, 2));
  Ref<ZRCoreImage> out;
  EXPECT_EQ(0, ZRCoreImage::createWithImage(image, 1.0f, out.out()));
  ZRImageRelease(image);
  return out;
}

// Plane 0 of the image over its extent, row by row.
std::vector<float> plane(ZRCoreImage* image) {
  __ZRImage* pixels = nullptr;
  EXPECT_EQ(0, ZRCoreContext::createZRImageFromRect(image, ZRRectToZRRectF(image->extent()), 1, 0, nullptr, pixels));
  if (!pixels) return {};
  const ZRRect bounds = ZRImageGetBounds(pixels);
  std::vector<float> rgb(size_t(zreffects::pixelCount(bounds)) * 3);
  zreffects::FloatView view{rgb.data(), bounds, 3, int64_t(bounds.width) * 3};
  EXPECT_EQ(0, zreffects::readPixels(pixels, view));
  ZRImageRelease(pixels);
  std::vector<float> values;
  for (size_t i = 0; i < rgb.size(); i += 3) values.push_back(rgb[i]);
  return values;
}

class refine_bundle : public ::testing::Test {
 protected:
  void SetUp() override {
    apptest::App();
    bundletest::RegisterOnce();
    ZRCoreStackMaskBundleRefine::setRefiner([this](__ZRImage*, __ZRImage*, ZRRect bounds, __ZRImage*,
                                                   __ZRImage* mask, int32_t flags, __ZRProgress*) {
      ++mRefinements;
      mFlags = flags;
      if (mCancel) return int32_t(1007);
      // A refinement whose pixels are easy to tell: the stroke's bounds take one value.
      __ZRImage* fill = nullptr;
      int32_t result = ZRImageCreateWithParams2(bounds, 32, 1, kZRColorSpaceGray, 0, kZRImageDataSourceTiled, &fill);
      if (result != 0) return result;
      const float value = kRefined;
      ZRImageFillColor(fill, &value, 0, 0);
      result = ZRImageBlit(fill, bounds, mask, bounds, 1);
      ZRImageRelease(fill);
      return result;
    });
  }
  void TearDown() override { ZRCoreStackMaskBundleRefine::setRefiner({}); }

  // A refine bundle whose stroke crosses the middle of the photo.
  Ref<ZRCoreStackMaskBundleRefine> bundle() {
    Ref<ZRCoreStackMaskBundleRefine> refine(new ZRCoreStackMaskBundleRefine());
    auto* group = new ZRCoreStackMaskGroup();
    auto* brush = new ZRCoreStackMaskBundleBrush();
    brush->beginStroke({}, StrokeElement{{40, 20}, 6, 8, 1.0f, Qt::NoModifier});
    EXPECT_EQ(0, group->insertNodeAtIndex(brush, -1));
    brush->Release();
    EXPECT_EQ(0, refine->setMaskGroup(group));
    group->Release();
    return refine;
  }
  // The mask after the bundle's step at the scale, over an empty mask.
  std::vector<float> render(ZRCoreStackMaskBundleRefine* refine, float scale, int32_t width = kWidth,
                            int32_t height = kHeight) {
    const int32_t w = int32_t(width * scale), h = int32_t(height * scale);
    Ref<ZRCoreImage> mask = flat(w, h, 0.0f);
    Ref<ZRCoreImage> photo = flat(w, h, 0.5f);
    ZRCoreStackCreateImageParams params;
    params.magnification = scale;
    params.modelID = kModel;
    params.maskSource = photo.get();
    Ref<ZRCoreImage> out;
    EXPECT_EQ(0, refine->createBrushImage(params, mask.get(), out.out()));
    return out.get() ? plane(out.get()) : std::vector<float>();
  }
  static int refinedCount(const std::vector<float>& values) {
    int n = 0;
    for (float v : values) n += v == kRefined ? 1 : 0;
    return n;
  }

  int mRefinements = 0;
  int32_t mFlags = -1;
  bool mCancel = false;
};

TEST_F(refine_bundle, PixelsMadeAtHalfScaleServeAQuarterFromTheirMipAlsoAfterAReload) {
  Ref<ZRCoreStackMaskBundleRefine> refine = bundle();
  refine->setFlags(3);
  // Before any caching the live approximation shows and nothing is refined.
  render(refine.get(), 0.5f);
  EXPECT_EQ(0, mRefinements);
  ASSERT_FALSE(refine->hasPixels());

  ASSERT_EQ(0, refine->cacheImages(nullptr, 0.5f, 2));
  const std::vector<float> half = render(refine.get(), 0.5f);
  EXPECT_EQ(1, mRefinements);
  EXPECT_EQ(3, mFlags);
  EXPECT_FLOAT_EQ(0.5f, refine->pixelScale());
  EXPECT_GT(refinedCount(half), 0);
  const std::vector<float> quarter = render(refine.get(), 0.25f);
  EXPECT_EQ(1, mRefinements) << "the half-size mip serves";
  EXPECT_GT(refinedCount(quarter), 0);
  EXPECT_LT(refinedCount(quarter), refinedCount(half));

  // A reload from the archive finds the stored pixels with their scale.
  CFMutableDictionaryRef info = nullptr;
  ASSERT_EQ(0, refine->createInfo(nullptr, info));
  Ref<ZRCoreStackMaskBundleRefine> reloaded = bundle();
  ASSERT_EQ(0, reloaded->loadInfo(nullptr, info));
  CFRelease(info);
  ASSERT_NE(nullptr, reloaded->cachedItem());
  EXPECT_EQ(quarter, render(reloaded.get(), 0.25f));
  EXPECT_FLOAT_EQ(0.5f, reloaded->pixelScale());
  EXPECT_EQ(half, render(reloaded.get(), 0.5f));
  EXPECT_EQ(1, mRefinements);
  // A full-size render never enlarges them: it shows the approximation.
  EXPECT_EQ(0, refinedCount(render(reloaded.get(), 1.0f)));
  EXPECT_EQ(1, mRefinements);
}

TEST_F(refine_bundle, AQuarterTurnTurnsTheStoredPixelsWithoutRefiningAgain) {
  // The refine step in the mask of an adjustment of a photo's stack, which gives it the
  // photo's model id.
  Ref<PCStackCtrlr> stack = edittest::NewStack(kWidth, kHeight);
  stack->setModelID(kModel);
  ZRCoreStackBundle* adjustment = edittest::AddBundle(stack.get(), PCModel::kGroupAdjustment, PCModel::kBundleAdjustment);
  ASSERT_NE(nullptr, adjustment);
  Ref<ZRCoreStackMaskBundleRefine> refine = bundle();
  auto* mask = new ZRCoreStackMaskGroup();
  ASSERT_EQ(0, mask->insertNodeAtIndex(refine.get(), -1));
  ASSERT_EQ(0, adjustment->setMaskGroup(mask));
  mask->Release();
  ASSERT_EQ(stack.get(), refine->stackCtrlr());

  ASSERT_EQ(0, refine->cacheImages(nullptr, 1.0f, 2));
  const std::vector<float> before = render(refine.get(), 1.0f);
  ASSERT_EQ(1, mRefinements);
  ASSERT_GT(refinedCount(before), 0);

  // Clockwise: (x, y) -> (H - y, x).
  ZRCoreRotateParams turn;
  turn.kind = kZRCoreRotateKindClockwise;
  turn.angle = 90;
  turn.matrix = QMatrix4x4(0, -1, 0, kHeight, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
  turn.oldWidth = kWidth;
  turn.oldHeight = kHeight;
  turn.newWidth = kHeight;
  turn.newHeight = kWidth;
  turn.oldRect = ZRRect{0, 0, kWidth, kHeight};
  turn.newRect = ZRRect{0, 0, kHeight, kWidth};
  ASSERT_EQ(0, refine->rotate(turn));

  const std::vector<float> after = render(refine.get(), 1.0f, kHeight, kWidth);
  EXPECT_EQ(1, mRefinements) << "the turned stored pixels serve";
  ASSERT_EQ(before.size(), after.size());
  for (int32_t y = 0; y < kHeight; ++y)
    for (int32_t x = 0; x < kWidth; ++x)
      ASSERT_EQ(before[size_t(y) * kWidth + x], after[size_t(x) * kHeight + (kHeight - 1 - y)]) << x << ", " << y;
}

TEST_F(refine_bundle, FlagsGoThroughTheArchiveAndACancelLeavesNoPixels) {
  Ref<ZRCoreStackMaskBundleRefine> refine = bundle();
  refine->setFlags(5);
  CFMutableDictionaryRef info = nullptr;
  ASSERT_EQ(0, refine->createInfo(nullptr, info));
  Ref<ZRCoreStackMaskBundleRefine> copy = bundle();
  ASSERT_EQ(0, copy->loadInfo(nullptr, info));
  EXPECT_EQ(5, copy->flags());
  // A "flags" of the wrong kind reads as none.
  CFDictionarySetValue(info, CFSTR("flags"), CFSTR("five"));
  ASSERT_EQ(0, copy->loadInfo(nullptr, info));
  EXPECT_EQ(0, copy->flags());
  CFRelease(info);

  mCancel = true;
  ASSERT_EQ(0, refine->cacheImages(nullptr, 1.0f, 1));
  ZRCoreStackCreateImageParams params;
  params.modelID = kModel;
  Ref<ZRCoreImage> mask = flat(kWidth, kHeight, 0.0f);
  Ref<ZRCoreImage> photo = flat(kWidth, kHeight, 0.5f);
  params.maskSource = photo.get();
  Ref<ZRCoreImage> out;
  EXPECT_EQ(1007, refine->createBrushImage(params, mask.get(), out.out()));
  EXPECT_FALSE(refine->hasPixels());
  EXPECT_EQ(nullptr, refine->cachedItem());
  mCancel = false;
  EXPECT_EQ(0, refine->createBrushImage(params, mask.get(), out.out()));
  EXPECT_EQ(2, mRefinements) << "the next render tries again";
  EXPECT_TRUE(refine->hasPixels());
}

}  // namespace
