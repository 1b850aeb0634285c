// The whole stack as one image: bundles in stack order and by render weight, disabled
// bundles and items left out, base images per magnification, and a graph that keeps
// its values while the stack is edited.
#include "RenderTestSupport.h"

#include <ZRQtStack/ZRCoreStackBundle.h>
#include <ZRQtStack/ZRCoreStackCtrlr.h>
#include <ZRQtStack/ZRCoreStackImageParams.h>
#include <ZRQtStack/ZRCoreStackItem.h>
#include <ZRQtPixels/ZRCoreStackMips.h>
#include <ZRQtStack/ZRFilterParameterKeys.h>

#include <ZRCore/ZRColorProfile.h>

namespace {

using namespace rendertest;
using stacktest::addBundle;
using stacktest::kDevelop;
using stacktest::kEffects;
using stacktest::makeStack;

struct Fixture {
  Image photo = makePhoto(320, 240, 16, scene);
  Ref<ZRCoreStackCtrlr> stack{makeStack({kDevelop, kEffects})};
  ZRCoreStackBundle* crop = nullptr;
  ZRCoreStackBundle* colour = nullptr;
  ZRCoreStackBundle* adjustment = nullptr;

  Fixture() {
    // The crop bundle first: render weights, not insertion, put the develop stage first.
    crop = addBundle(stack, kDevelop, "bundle_crop");
    colour = addBundle(stack, kDevelop, "bundle_color_tone");
    adjustment = addBundle(stack, kEffects, "bundle_adjustment");
    stack->setBaseImage(photo);
    colour->stackItemAtIndex(0)->setParamFloat(CFSTR(ZRPARAM_ToneEnhancerExposure), 0.5f);
    crop->stackItemAtIndex(1)->setParamZRRectF(CFSTR(ZRPARAM_CropRect), {20, 10, 200, 150});
    adjustment->stackItemAtIndex(0)->setParamFloat(CFSTR(ZRPARAM_ToneEnhancerContrast), 0.4f);
  }

  std::vector<float> renderStack(float magnification = 1.0f) {
    ZRCoreStackCreateImageParams params;
    params.magnification = magnification;
    params.name = QStringLiteral("test");
    Ref<ZRCoreImage> image;
    EXPECT_EQ(0, stack->createImage(params, image.out()));
    if (!image.get()) return {};
    return readPixels(render(image, image->extent()));
  }
};

// The same chain built by hand.
std::vector<float> byHand(__ZRImage* photo, bool exposure, bool crop, bool contrast) {
  Ref<ZRCoreImage> current = source(photo);
  if (exposure) {
    Ref<ZRCoreFilter> f = makeFilter("ZRCoreFilterRAWDecodeStage2");
    f->setParamFloat(CFSTR(ZRPARAM_ToneEnhancerExposure), 0.5f);
    Ref<ZRCoreImage> next = apply(f, current);
    current.reset(next.get());
    next.get()->AddRef();
  }
  if (crop) {
    Ref<ZRCoreFilter> f = makeFilter("ZRCoreFilterCrop");
    f->setParamZRRectF(CFSTR(ZRPARAM_CropRect), {20, 10, 200, 150});
    Ref<ZRCoreImage> next = apply(f, current);
    current.reset(next.get());
    next.get()->AddRef();
  }
  if (contrast) {
    Ref<ZRCoreFilter> f = makeFilter("ZRCoreFilterToneEnhancer");
    f->setParamFloat(CFSTR(ZRPARAM_ToneEnhancerContrast), 0.4f);
    Ref<ZRCoreImage> next = apply(f, current);
    current.reset(next.get());
    next.get()->AddRef();
  }
  return readPixels(render(current, current->extent()));
}

TEST(StackRender, BundlesRenderInStackOrderAndDisabledOnesAreLeftOut) {
  Fixture f;
  EXPECT_EQ(byHand(f.photo, true, true, true), f.renderStack());

  f.adjustment->setEnabled(false);
  EXPECT_EQ(byHand(f.photo, true, true, false), f.renderStack());

  f.adjustment->setEnabled(true);
  f.crop->stackItemAtIndex(1)->setEnabled(false);  // the crop item alone
  EXPECT_EQ(byHand(f.photo, true, false, true), f.renderStack());
}

TEST(StackRender, TheGraphKeepsItsValuesWhileTheStackChanges) {
  Fixture f;
  ZRCoreStackCreateImageParams params;
  params.name = QStringLiteral("test");
  Ref<ZRCoreImage> before;
  ASSERT_EQ(0, f.stack->createImage(params, before.out()));
  f.colour->stackItemAtIndex(0)->setParamFloat(CFSTR(ZRPARAM_ToneEnhancerExposure), -2.0f);
  f.crop->stackItemAtIndex(1)->setParamZRRectF(CFSTR(ZRPARAM_CropRect), {0, 0, 50, 50});
  EXPECT_EQ(byHand(f.photo, true, true, true), readPixels(render(before, before->extent())));
}

TEST(StackRender, BaseImagesPerMagnification) {
  Fixture f;
  ZRCoreImage* full = nullptr;
  ZRCoreImage* again = nullptr;
  ZRCoreImage* half = nullptr;
  ASSERT_EQ(0, f.stack->baseImageForMag(QStringLiteral("a"), 1.0f, full));
  ASSERT_EQ(0, f.stack->baseImageForMag(QStringLiteral("a"), 1.0f, again));
  ASSERT_EQ(0, f.stack->baseImageForMag(QStringLiteral("a"), 0.5f, half));
  EXPECT_EQ(full, again);  // lent, made once
  EXPECT_EQ(320, full->extent().width);
  EXPECT_EQ(160, half->extent().width);
  // Levels are made once for every name and magnification that reads them.
  ZRCoreImage* eighth = nullptr;
  ASSERT_EQ(0, f.stack->baseImageForMag(QStringLiteral("c"), 0.125f, eighth));
  ASSERT_EQ(0, f.stack->baseImageForMag(QStringLiteral("d"), 0.5f, half));
  EXPECT_EQ(4, f.stack->mips()->madeLevelCount());
  EXPECT_EQ(40, eighth->extent().width);
  // A magnification between levels reads the level above it and scales the rest.
  ZRCoreImage* between = nullptr;
  ASSERT_EQ(0, f.stack->baseImageForMag(QStringLiteral("e"), 0.3f, between));
  EXPECT_EQ(96, between->extent().width);
  EXPECT_EQ(4, f.stack->mips()->madeLevelCount());
  // The crop rectangle is in full-size pixels: at half size the stack is half as large.
  ZRCoreStackCreateImageParams params;
  params.magnification = 0.5f;
  params.name = QStringLiteral("half");
  Ref<ZRCoreImage> image;
  ASSERT_EQ(0, f.stack->createImage(params, image.out()));
  EXPECT_EQ(100, image->extent().width);
  EXPECT_EQ(75, image->extent().height);
  // A proxy base: the photo at a quarter is what full size asks for at a quarter.
  f.stack->setProxyMag(0.5f);
  ZRCoreImage* quarter = nullptr;
  ASSERT_EQ(0, f.stack->baseImageForMag(QStringLiteral("b"), 0.25f, quarter));
  EXPECT_EQ(160, quarter->extent().width);

  Ref<ZRCoreStackCtrlr> empty{makeStack({kDevelop})};
  ZRCoreImage* none = nullptr;
  EXPECT_EQ(1016, empty->baseImageForMag(QStringLiteral("a"), 1.0f, none));
  EXPECT_EQ(nullptr, none);
  EXPECT_EQ(1005, f.stack->baseImageForMag(QStringLiteral("a"), 0.0f, none));
}

}  // namespace

namespace {

using namespace rendertest;

TEST(StackRenderColour, PhotosInOtherProfilesArriveInTheWorkingSpace) {
  // sRGB white and greys stay neutral, saturated sRGB red is a less saturated red in the
  // wider working space, and a photo without profile is taken as working-space values.
  const float colours[4][3] = {{1, 1, 1}, {0.5f, 0.5f, 0.5f}, {1, 0, 0}, {0.2f, 0.6f, 0.3f}};
  Image photo = makePhoto(4, 1, 16, [&](int32_t x, int32_t, int32_t p) { return colours[x][p]; });
  __ZRColorProfile* srgb = ZRColorProfileCreateStandard(kZRColorProfileSRGB);
  ASSERT_TRUE(srgb);
  Ref<ZRCoreImage> converted;
  ASSERT_EQ(0, ZRCoreImage::createWithImage(photo, 1.0f, srgb, converted.out()));
  const std::vector<float> px = readPixels(render(converted, {0, 0, 4, 1}));
  EXPECT_NEAR(1.0f, px[0], 2e-3f);
  EXPECT_NEAR(px[0], px[1], 2e-3f);
  EXPECT_NEAR(px[0], px[2], 2e-3f);
  EXPECT_NEAR(px[3], px[4], 2e-3f);
  EXPECT_NEAR(px[3], px[5], 2e-3f);
  EXPECT_LT(px[6], 0.95f);  // red less than full in the wider space
  EXPECT_GT(px[7], 0.05f);
  EXPECT_GT(px[6], px[7]);

  Ref<ZRCoreImage> plain;
  ASSERT_EQ(0, ZRCoreImage::createWithImage(photo, 1.0f, nullptr, plain.out()));
  Image same = render(plain, {0, 0, 4, 1}, 16);
  EXPECT_TRUE(ZRImageEqual(same, photo));
  ZRColorProfileRelease(srgb);
}

}  // namespace
