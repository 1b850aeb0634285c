// The develop Black & White bundle makes a grey photo: each pixel becomes the grey of its
// luminosity, moved by the colour response of its colour range, whether the bundle is new,
// set by hand, or loaded from an archive written before the bundle had its grey stage.
#include "BundleTestSupport.h"

#include "ZRCoreStackBundleBlackAndWhite.h"

#include <ZRQtPixels/ZRCoreContext.h>
#include <ZRQtPixels/ZRCoreImage.h>
#include <ZRQtStack/ZRCoreStackImageParams.h>
#include <ZRQtStack/ZRCoreStackItem.h>
#include <ZRQtStack/ZRCoreStackTypes.h>
#include <ZRQtStack/ZRFilterParameterKeys.h>

#include <ZREffects/ZREffectsKernels.h>

#include <ZRCore/ZRImage.h>

#include <CoreFoundation/CFArray.h>

#include <array>
#include <vector>

namespace {

using bundletest::CF;
using bundletest::MakeBundle;
using bundletest::Ref;

using RGB = std::array<float, 3>;
// A red and a blue pixel, the photo's two halves.
const RGB kRed{0.80f, 0.25f, 0.23f};
const RGB kBlue{0.0f, 0.15f, 0.70f};

float luminosity(const RGB& p) { return 0.30f * p[0] + 0.59f * p[1] + 0.11f * p[2]; }

// The two pixels through the bundle's filters, as float RGB.
std::vector<RGB> render(ZRCoreStackBundle* bundle) {
  __ZRImage* photo = nullptr;
  EXPECT_EQ(0, ZRImageCreateWithParams2({0, 0, 2, 1}, 32, 3, kZRColorSpaceRGB, 0, kZRImageDataSourceTiled, &photo));
  std::vector<float> pixels{kRed[0], kRed[1], kRed[2], kBlue[0], kBlue[1], kBlue[2]};
  zreffects::FloatView in{pixels.data(), {0, 0, 2, 1}, 3, 6};
  EXPECT_EQ(0, zreffects::writePixels(photo, in));
  Ref<ZRCoreImage> input;
  EXPECT_EQ(0, ZRCoreImage::createWithImage(photo, 1.0f, input.out()));
  ZRImageRelease(photo);
  Ref<ZRCoreImage> out;
  EXPECT_EQ(0, bundle->createFiltersImage(ZRCoreStackCreateImageParams(), input.get(), out.out()));
  if (!out.get()) return {};
  ZRCoreContext context;
  context.setDepth(32);
  __ZRImage* rendered = nullptr;
  EXPECT_EQ(0, context.render(out.get(), {0, 0, 2, 1}, rendered));
  if (!rendered) return {};
  const int32_t planes = ZRImageGetNumPlanes(rendered);
  std::vector<float> values(size_t(2) * planes);
  zreffects::FloatView view{values.data(), {0, 0, 2, 1}, planes, int64_t{2} * planes};
  EXPECT_EQ(0, zreffects::readPixels(rendered, view));
  ZRImageRelease(rendered);
  return {RGB{values[0], values[1], values[2]}, RGB{values[size_t(planes)], values[size_t(planes) + 1], values[size_t(planes) + 2]}};
}

// The bundle's archive as it was written before the grey stage: its items without the
// black-and-white filter.
CFMutableDictionaryRef withoutGreyStage(ZRCoreStackBundle* bundle) {
  CFMutableDictionaryRef info = bundletest::Archive(bundle);
  auto items = static_cast<CFArrayRef>(CFDictionaryGetValue(info, kZRCoreStackKeyItems));
  EXPECT_NE(nullptr, items);
  if (!items) return info;
  CFMutableArrayRef kept = CFArrayCreateMutable(nullptr, 0, &kCFTypeArrayCallBacks);
  for (CFIndex i = 0; i < CFArrayGetCount(items); ++i) {
    auto item = static_cast<CFDictionaryRef>(CFArrayGetValueAtIndex(items, i));
    if (!CFEqual(CFDictionaryGetValue(item, CFSTR("class")), CFSTR("ZRCoreFilterBlackAndWhite"))) CFArrayAppendValue(kept, item);
  }
  EXPECT_EQ(CFArrayGetCount(items) - 1, CFArrayGetCount(kept));
  CFDictionarySetValue(info, kZRCoreStackKeyItems, kept);
  CFRelease(kept);
  return info;
}

TEST(DevelopBlackAndWhiteBundle, EveryWayTheBundleComesToBeItMakesAGreyPhoto) {
  auto neutral = MakeBundle<ZRCoreStackBundleBlackAndWhite>("group_develop", "bundle_black_and_white");
  ASSERT_TRUE(neutral.get());
  const std::vector<RGB> plain = render(neutral.get());
  ASSERT_EQ(2u, plain.size());
  // The neutral values: each pixel the grey of its own luminosity.
  EXPECT_NEAR(luminosity(kRed), plain[0][0], 1e-3f);
  EXPECT_NEAR(luminosity(kBlue), plain[1][0], 1e-3f);

  // A red response raised by hand, then the same bundle archived as before the grey stage
  // and loaded into a new bundle, and reloaded as a style or an undo step loads it.
  auto byHand = MakeBundle<ZRCoreStackBundleBlackAndWhite>("group_develop", "bundle_black_and_white");
  ASSERT_TRUE(byHand.get());
  byHand->stackItemAtIndex(0)->setParamFloat(CFSTR(ZRPARAM_BlackAndWhiteColorResponseRed), 0.8f);
  CF<CFMutableDictionaryRef> old(withoutGreyStage(byHand.get()));
  auto loaded = MakeBundle<ZRCoreStackBundleBlackAndWhite>("group_develop", "bundle_black_and_white");
  auto reloaded = MakeBundle<ZRCoreStackBundleBlackAndWhite>("group_develop", "bundle_black_and_white");
  ASSERT_TRUE(loaded.get() && reloaded.get());
  ASSERT_EQ(0, loaded->loadInfo(nullptr, old.get()));
  ASSERT_EQ(0, reloaded->reloadInfo(old.get()));
  const struct {
    const char* name;
    ZRCoreStackBundle* bundle;
  } cases[] = {{"set by hand", byHand.get()}, {"loaded", loaded.get()}, {"reloaded", reloaded.get()}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<RGB> shown = render(c.bundle);
    ASSERT_EQ(2u, shown.size());
    for (const RGB& p : shown) {
      EXPECT_NEAR(p[0], p[1], 1e-4f);
      EXPECT_NEAR(p[0], p[2], 1e-4f);
    }
    // The red range is lighter in grey than with the neutral values; blue stays.
    EXPECT_GT(shown[0][0], plain[0][0] + 0.05f);
    EXPECT_NEAR(plain[1][0], shown[1][0], 0.02f);
  }
}

}  // namespace
