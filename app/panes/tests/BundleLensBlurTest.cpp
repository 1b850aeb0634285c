// The Lens Blur bundle's painted brush is the depth mask of the blur: no mask blurs the
// whole photo, an empty brush keeps it sharp, a full (inverted) one blurs it again, and
// the bundle's own result is never masked a second time by the framework.
#include "BundleTestSupport.h"

#include "ZRCoreStackBundleLensBlur.h"

#include <ZRQtPixels/ZRCoreContext.h>
#include <ZRQtPixels/ZRCoreImage.h>
#include <ZRQtStack/ZRCoreStackImageParams.h>
#include <ZRQtStack/ZRCoreStackMaskGroup.h>
#include <ZRQtStack/ZRFilterParameterKeys.h>

#include <ZREffects/ZREffectsKernels.h>

#include <ZRCore/ZRImage.h>

#include <cmath>
#include <vector>

namespace {

using bundletest::MakeBundle;
using bundletest::Ref;

constexpr int32_t kSide = 24;

// A white square on black: a blur moves light across its edge.
__ZRImage* makeSquarePhoto() {
  __ZRImage* photo = nullptr;
  EXPECT_EQ(0, ZRImageCreateWithParams2({0, 0, kSide, kSide}, 32, 3, kZRColorSpaceRGB, 0, kZRImageDataSourceTiled,
                                        &photo));
  std::vector<float> pixels(size_t(kSide) * kSide * 3, 0.0f);
  for (int32_t y = 8; y < 16; ++y)
    for (int32_t x = 8; x < 16; ++x)
      for (int32_t p = 0; p < 3; ++p) pixels[(size_t(y) * kSide + x) * 3 + p] = 1.0f;
  zreffects::FloatView view{pixels.data(), {0, 0, kSide, kSide}, 3, int64_t{kSide} * 3};
  EXPECT_EQ(0, zreffects::writePixels(photo, view));
  return photo;
}

std::vector<float> renderBundle(ZRCoreStackBundleLensBlur* bundle, ZRCoreImage* input) {
  ZRCoreStackCreateImageParams params;
  Ref<ZRCoreImage> out;
  EXPECT_EQ(0, bundle->createFiltersImage(params, input, out.out()));
  if (!out.get()) return {};
  ZRCoreContext context;
  context.setDepth(32);
  __ZRImage* pixels = nullptr;
  EXPECT_EQ(0, context.render(out.get(), {0, 0, kSide, kSide}, pixels));
  std::vector<float> values(size_t(kSide) * kSide * ZRImageGetNumPlanes(pixels));
  zreffects::FloatView view{values.data(), {0, 0, kSide, kSide}, ZRImageGetNumPlanes(pixels),
                            int64_t{kSide} * ZRImageGetNumPlanes(pixels)};
  EXPECT_EQ(0, zreffects::readPixels(pixels, view));
  ZRImageRelease(pixels);
  // The filter keeps no image once the render is made.
  EXPECT_EQ(nullptr, bundle->lensBlurFilter()->maskImage());
  return values;
}

// How far the render is from the photo: the largest difference of a sample.
float change(const std::vector<float>& render, __ZRImage* photo) {
  std::vector<float> original(render.size());
  const int32_t planes = int32_t(render.size() / (size_t(kSide) * kSide));
  zreffects::FloatView view{original.data(), {0, 0, kSide, kSide}, planes, int64_t{kSide} * planes};
  EXPECT_EQ(0, zreffects::readPixels(photo, view));
  float most = 0;
  for (size_t i = 0; i < render.size(); ++i) most = std::max(most, std::fabs(render[i] - original[i]));
  return most;
}

TEST(stack_filters_blur_bundle, TheBrushIsTheDepthMaskOfTheBlur) {
  auto bundle = MakeBundle<ZRCoreStackBundleLensBlur>("group_effects", "bundle_lens_blur");
  ASSERT_TRUE(bundle.get());
  ASSERT_TRUE(bundle->lensBlurFilter());
  EXPECT_FALSE(bundle->applyBrush());
  bundle->stackItemAtIndex(0)->setParamInt(CFSTR(ZRPARAM_LensBlurRadius), 4);

  __ZRImage* photo = makeSquarePhoto();
  Ref<ZRCoreImage> input;
  ASSERT_EQ(0, ZRCoreImage::createWithImage(photo, 1.0f, input.out()));

  // No mask: the blur covers the photo.
  EXPECT_GT(change(renderBundle(bundle.get(), input.get()), photo), 0.1f);
  // A fresh mask is an empty brush: no depth anywhere, the photo stays sharp.
  ZRCoreStackMaskGroup* group = nullptr;
  ASSERT_EQ(0, bundle->makeMask(group));
  EXPECT_LT(change(renderBundle(bundle.get(), input.get()), photo), 1e-4f);
  // The inverted brush is full depth everywhere: blurred as without a mask.
  ASSERT_EQ(0, bundle->invertMask());
  EXPECT_GT(change(renderBundle(bundle.get(), input.get()), photo), 0.1f);
  ZRImageRelease(photo);
}

TEST(stack_filters_blur_bundle, BrushImageNeedsAnEntryAndTheFilterAndKeepsOutEmpty) {
  auto bundle = MakeBundle<ZRCoreStackBundleLensBlur>("group_effects", "bundle_lens_blur");
  ASSERT_TRUE(bundle.get());
  ZRCoreStackCreateImageParams params;
  ZRCoreImage* out = reinterpret_cast<ZRCoreImage*>(&params);  // not null before the call
  EXPECT_EQ(1005, bundle->createBrushImage(params, nullptr, out));
  EXPECT_EQ(nullptr, out);

  // A bundle that never got its row has no lens blur filter.
  Ref<ZRCoreStackBundleLensBlur> bare(new ZRCoreStackBundleLensBlur());
  ZRCoreStackBundleLensBlur::CacheEntry entry;
  EXPECT_EQ(1005, bare->createBrushImage(params, &entry, out));

  // With a mask, the entry holds the brush image and the filter reads it; `out` stays null.
  __ZRImage* photo = makeSquarePhoto();
  Ref<ZRCoreImage> input;
  ASSERT_EQ(0, ZRCoreImage::createWithImage(photo, 1.0f, input.out()));
  ZRCoreStackMaskGroup* group = nullptr;
  ASSERT_EQ(0, bundle->makeMask(group));
  ZRCoreStackBundleLensBlur::CacheEntry withPhoto;
  withPhoto.photo = input.get();
  out = reinterpret_cast<ZRCoreImage*>(&params);
  EXPECT_EQ(0, bundle->createBrushImage(params, &withPhoto, out));
  EXPECT_EQ(nullptr, out);
  ASSERT_NE(nullptr, withPhoto.brushImage);
  EXPECT_EQ(withPhoto.brushImage, bundle->lensBlurFilter()->maskImage());
  bundle->lensBlurFilter()->setMaskImage(nullptr);
  ZRImageRelease(photo);
}

}  // namespace
