// Automatic adjustments and white balance: the switches are archived and restored (the
// values are made again for the photo), manual values come back when auto tone goes off,
// comparisons leave automatic values out, and the white-balance presets give their
// values in kelvin and relative units; the switchable bundles start with their defaults.
#include "BundleTestSupport.h"

#include "PCBundleSupport.h"
#include "ZRCoreStackBundleAdjustment.h"
#include "ZRCoreStackBundleBlackAndWhite.h"
#include "ZRCoreStackBundleBlur.h"
#include "ZRCoreStackBundleColor.h"
#include "ZRCoreStackBundleColorTone.h"
#include "ZRCoreStackBundleEffectsBlackAndWhite.h"
#include "ZRCoreStackBundleNoiseReduction.h"
#include "ZRCoreStackBundleOverallSettings.h"
#include "ZRCoreStackBundleSharpening.h"
#include "ZRCoreStackBundleToneEnhancer.h"

#include <ZRQtStack/ZRCoreFilterRAWDecodeStage2.h>
#include <ZRQtPixels/ZRCoreImage.h>
#include <ZRQtStack/ZRCoreStackImageParams.h>
#include <ZRQtStack/ZRFilterParameterKeys.h>

#include <ZRDocument/ZRDocRawData.h>

namespace {

using bundletest::CF;
using bundletest::MakeBundle;
using bundletest::Ref;

CFDictionaryRef values(std::initializer_list<std::pair<CFStringRef, float>> entries) {
  CFMutableDictionaryRef dict =
      CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
  for (const auto& [key, value] : entries) {
    float v = value;
    CFNumberRef number = CFNumberCreate(nullptr, kCFNumberFloatType, &v);
    CFDictionarySetValue(dict, key, number);
    CFRelease(number);
  }
  return dict;
}

// A photo with raw development data: the Tone and Color bundle works in kelvin for it.
struct RawPhoto {
  CImageDocRawData* rawData = ZRDocRawDataCreate(nullptr);
  ~RawPhoto() { ZRDocRawDataRelease(rawData); }
};

TEST(BundleAuto, SwitchesAreArchivedAndTheirValuesMadeAgainForThePhoto) {
  auto tone = MakeBundle<ZRCoreStackBundleToneEnhancer>("group_effects", "bundle_tone_enhancer");
  auto color = MakeBundle<ZRCoreStackBundleColor>("group_effects", "bundle_color_enhancer");
  auto bw = MakeBundle<ZRCoreStackBundleBlackAndWhite>("group_develop", "bundle_black_and_white");
  auto effectsBw = MakeBundle<ZRCoreStackBundleEffectsBlackAndWhite>("group_effects", "bundle_effects_black_and_white");
  auto colorTone = MakeBundle<ZRCoreStackBundleColorTone>("group_develop", "bundle_color_tone");
  ASSERT_TRUE(tone.get() && color.get() && bw.get() && effectsBw.get() && colorTone.get());

  CF<CFDictionaryRef> toneValues(values({{CFSTR(ZRPARAM_ToneEnhancerExposure), 0.5f}}));
  tone->setAutoAdjustValues(toneValues.get());
  ASSERT_EQ(0, tone->setAutoAdjust(true, false));
  CF<CFDictionaryRef> colorValues(values({{CFSTR(ZRPARAM_ColorEnhancerSaturation), 0.25f}}));
  color->setAutoAdjustValues(colorValues.get());
  ASSERT_EQ(0, color->setAutoAdjust(true));
  EXPECT_EQ(1, color->whiteBalance());  // Auto
  CF<CFDictionaryRef> responseValues(values({{CFSTR(ZRPARAM_BlackAndWhiteColorResponseRed), 0.5f}}));
  bw->setAutoAdjustValues(responseValues.get());
  ASSERT_EQ(0, bw->setAutoAdjust(true));
  EXPECT_FLOAT_EQ(0.5f, bw->stackItemAtIndex(0)->paramFloat(CFSTR(ZRPARAM_BlackAndWhiteColorResponseRed)));
  CF<CFDictionaryRef> bwTone(values({{CFSTR(ZRPARAM_BlackAndWhiteBlacks), -0.2f}}));
  effectsBw->setAutoToneValues(bwTone.get());
  ASSERT_EQ(0, effectsBw->setAutoTone(true));
  // The automatic tone lands in the black-and-white item, never as tone enhancer keys.
  EXPECT_FLOAT_EQ(-0.2f, effectsBw->blackAndWhiteStackItem()->paramFloat(CFSTR(ZRPARAM_BlackAndWhiteBlacks)));
  colorTone->setWhiteBalance(3);

  const struct {
    ZRCoreStackBundle* bundle;
    const char* key;
    int32_t expected;
  } archived[] = {
      {tone.get(), "auto_adjust", 1},           {color.get(), "auto_adjust", 1},
      {color.get(), "white_balance", 1},        {bw.get(), "auto_adjust", 1},
      {effectsBw.get(), "auto_tone", 1},        {effectsBw.get(), "auto_color_response", 0},
      {colorTone.get(), "auto_tone", 0},        {colorTone.get(), "white_balance", 3},
      {colorTone.get(), "auto_color", 0},
  };
  for (const auto& a : archived) {
    CF<CFMutableDictionaryRef> info(bundletest::Archive(a.bundle));
    CFStringRef key = pcbundle::createCFString(QString::fromLatin1(a.key));
    ASSERT_TRUE(CFDictionaryGetValue(info.get(), key)) << a.key;
    EXPECT_EQ(a.expected, pcbundle::dictInt(info.get(), key, pcbundle::dictBool(info.get(), key) ? 1 : 0))
        << a.bundle->classID().toStdString() << " " << a.key;
    CFRelease(key);
  }

  // Restored into new bundles: the switches come back, the values do not (they belong to
  // the photo they were computed on).
  auto restore = [](ZRCoreStackBundle* from, ZRCoreStackBundle* into) {
    CF<CFMutableDictionaryRef> info(bundletest::Archive(from));
    EXPECT_EQ(0, into->reloadInfo(info.get()));
  };
  auto tone2 = MakeBundle<ZRCoreStackBundleToneEnhancer>("group_effects", "bundle_tone_enhancer");
  restore(tone.get(), tone2.get());
  EXPECT_TRUE(tone2->autoAdjust());
  EXPECT_EQ(nullptr, tone2->autoAdjustValues());
  auto color2 = MakeBundle<ZRCoreStackBundleColor>("group_effects", "bundle_color_enhancer");
  restore(color.get(), color2.get());
  EXPECT_TRUE(color2->autoAdjust());
  EXPECT_EQ(1, color2->whiteBalance());
  EXPECT_EQ(nullptr, color2->autoAdjustValues());
  auto effectsBw2 = MakeBundle<ZRCoreStackBundleEffectsBlackAndWhite>("group_effects", "bundle_effects_black_and_white");
  restore(effectsBw.get(), effectsBw2.get());
  EXPECT_TRUE(effectsBw2->autoTone());
  EXPECT_FALSE(effectsBw2->autoColorResponse());
  EXPECT_EQ(nullptr, effectsBw2->autoToneValues());
  // A Color Enhancer loaded with a preset other than As Shot makes its values at the
  // next render.
  auto color3 = MakeBundle<ZRCoreStackBundleColor>("group_effects", "bundle_color_enhancer");
  color3->setWhiteBalance(3);
  ASSERT_NE(nullptr, color3->whiteBalanceValues());
  auto color4 = MakeBundle<ZRCoreStackBundleColor>("group_effects", "bundle_color_enhancer");
  restore(color3.get(), color4.get());
  EXPECT_EQ(3, color4->whiteBalance());
  EXPECT_EQ(nullptr, color4->whiteBalanceValues());
  EXPECT_EQ(0, color4->prepareToCreateImage());
  EXPECT_NE(nullptr, color4->whiteBalanceValues());
  auto colorTone2 = MakeBundle<ZRCoreStackBundleColorTone>("group_develop", "bundle_color_tone");
  restore(colorTone.get(), colorTone2.get());
  EXPECT_EQ(3, colorTone2->whiteBalance());
}

TEST(BundleAuto, AutoToneOffGivesTheManualValuesBack) {
  auto tone = MakeBundle<ZRCoreStackBundleToneEnhancer>("group_develop", "bundle_curves");
  ASSERT_TRUE(tone.get());
  ZRCoreStackItem* item = tone->stackItemAtIndex(0);
  float manual = -0.3f;
  for (CFStringRef key : ZRCoreStackBundleToneEnhancer::kManualKeys) {
    item->setParamFloat(key, manual);
    manual += 0.1f;
  }
  CF<CFDictionaryRef> computed(values({{CFSTR(ZRPARAM_ToneEnhancerExposure), 1.5f}, {CFSTR(ZRPARAM_ToneEnhancerBlacks), 0.8f},
                                       {CFSTR(ZRPARAM_ToneEnhancerContrast), 0.6f}}));
  tone->setAutoAdjustValues(computed.get());
  ASSERT_EQ(0, tone->setAutoAdjust(true, true));
  EXPECT_FLOAT_EQ(1.5f, item->paramFloat(CFSTR(ZRPARAM_ToneEnhancerExposure)));
  ASSERT_EQ(0, tone->setAutoAdjust(false, true));
  manual = -0.3f;
  for (CFStringRef key : ZRCoreStackBundleToneEnhancer::kManualKeys) {
    EXPECT_FLOAT_EQ(manual, item->paramFloat(key));
    manual += 0.1f;
  }
  EXPECT_EQ(nullptr, tone->autoAdjustValues());
  // Without a controller nothing is computed yet: the switch is on, and the values are
  // made before the render, which cannot go on without a photo to analyse.
  EXPECT_EQ(0, tone->setAutoAdjust(true, false));
  EXPECT_TRUE(tone->autoAdjust());
  EXPECT_EQ(nullptr, tone->autoAdjustValues());
  EXPECT_EQ(1026, tone->prepareToCreateImage());
  EXPECT_TRUE(tone->autoAdjust());
}

TEST(BundleAuto, ComparisonsLeaveAutomaticValuesOut) {
  auto a = MakeBundle<ZRCoreStackBundleToneEnhancer>("group_effects", "bundle_tone_enhancer");
  auto b = MakeBundle<ZRCoreStackBundleToneEnhancer>("group_effects", "bundle_tone_enhancer");
  CF<CFDictionaryRef> va(values({{CFSTR(ZRPARAM_ToneEnhancerExposure), 1.0f}}));
  CF<CFDictionaryRef> vb(values({{CFSTR(ZRPARAM_ToneEnhancerExposure), -1.0f}}));
  a->setAutoAdjustValues(va.get());
  b->setAutoAdjustValues(vb.get());
  ASSERT_EQ(0, a->setAutoAdjust(true, false));
  EXPECT_FALSE(*a.get() == *b.get());  // one automatic, one manual
  ASSERT_EQ(0, b->setAutoAdjust(true, false));
  EXPECT_TRUE(*a.get() == *b.get());  // different exposures, both automatic
  b->stackItemAtIndex(0)->setParamFloat(CFSTR(ZRPARAM_ToneEnhancerClarity), 0.4f);
  EXPECT_FALSE(*a.get() == *b.get());  // clarity is the user's

  // The effects Black & White after a reset: colour response on, mixer off, no automatics.
  auto bw = MakeBundle<ZRCoreStackBundleEffectsBlackAndWhite>("group_effects", "bundle_effects_black_and_white");
  CF<CFDictionaryRef> response(values({{CFSTR(ZRPARAM_BlackAndWhiteColorResponseRed), 0.5f}}));
  bw->setAutoColorResponseValues(response.get());
  ASSERT_EQ(0, bw->setAutoColorResponse(true));
  EXPECT_FALSE(bw->isDefault());
  bw->setColorResponseEnabled(false);
  bw->setChannelMixerEnabled(true);
  ASSERT_EQ(0, bw->reset());
  EXPECT_TRUE(bw->isColorResponseEnabled());
  EXPECT_FALSE(bw->isChannelMixerEnabled());
  EXPECT_FALSE(bw->autoAdjust());
  EXPECT_TRUE(bw->isDefault());
}

TEST(BundleAuto, WhiteBalancePresetsInKelvin) {
  RawPhoto photo;
  const struct {
    int32_t mode;
    float kelvin, tint;
  } cases[] = {
      {0, -1, -1},  // as shot: the photo's own kelvin values
      {2, 5500, 10}, {3, 6500, 10}, {4, 7500, 10}, {5, 2850, 0}, {6, 3800, 21}, {7, 5500, 0},
      {1, 4321, -7},  // Auto and Custom keep the values they have
      {8, 4321, -7},
  };
  for (const auto& c : cases) {
    auto bundle = MakeBundle<ZRCoreStackBundleColorTone>("group_develop", "bundle_color_tone");
    ASSERT_TRUE(bundle.get());
    const float white[4] = {1, 1, 1, 1};
    Ref<ZRCoreImage> image;
    ASSERT_EQ(0, ZRCoreImage::createWithColor({0, 0, 8, 8}, white, image.out()));
    ASSERT_EQ(0, bundle->configure(image.get(), nullptr, photo.rawData));
    bundle->setFreshSettings(true);
    ASSERT_EQ(0, bundle->didConfigure());
    ASSERT_TRUE(bundle->useKelvin()) << "fresh settings switch a raw photo to kelvin";
    EXPECT_FALSE(bundle->freshSettings());
    bundle->setTemperature(true, 4321);
    bundle->setTint(true, -7);
    bundle->setWhiteBalance(c.mode);
    const bool asShot = c.mode == 0;
    EXPECT_FLOAT_EQ(asShot ? bundle->rawFilter()->asShotKelvin() : c.kelvin, bundle->temperature(true)) << c.mode;
    EXPECT_FLOAT_EQ(asShot ? bundle->rawFilter()->asShotTint() : c.tint, bundle->tint(true)) << c.mode;
  }
}

TEST(BundleAuto, PhotosThatAreNotRawNeverShowKelvin) {
  auto bundle = MakeBundle<ZRCoreStackBundleColorTone>("group_develop", "bundle_color_tone");
  ASSERT_TRUE(bundle.get());
  bundle->rawStackItem()->setParamBool(CFSTR(ZRPARAM_RAWDecodeUseKelvinKey), true);
  bundle->setTemperature(true, 3000);
  bundle->setFreshSettings(true);
  ASSERT_EQ(0, bundle->didConfigure());
  EXPECT_FALSE(bundle->useKelvin());
  EXPECT_FLOAT_EQ(ZRCoreFilterRAWBase::kTempKelvinDef, bundle->temperature(true));
  // The presets go through relative units: Tungsten is cooler than as shot, As Shot is 0.
  bundle->setWhiteBalance(5);
  EXPECT_LT(bundle->temperature(false), 0.0f);
  bundle->setWhiteBalance(0);
  EXPECT_FLOAT_EQ(0.0f, bundle->temperature(false));
  EXPECT_FLOAT_EQ(0.0f, bundle->tint(false));
  EXPECT_FALSE(bundle->canDisable());
}

TEST(BundleAuto, KelvinArchivesCarryMatchingRelativeValues) {
  RawPhoto photo;
  auto bundle = MakeBundle<ZRCoreStackBundleColorTone>("group_develop", "bundle_color_tone");
  auto ctrlr = bundletest::CtrlrWithBundle(bundle.get());
  const float white[4] = {1, 1, 1, 1};
  Ref<ZRCoreImage> image;
  ASSERT_EQ(0, ZRCoreImage::createWithColor({0, 0, 8, 8}, white, image.out()));
  ASSERT_EQ(0, bundle->configure(image.get(), nullptr, photo.rawData));
  bundle->setUseKelvin(true);
  bundle->setTemperature(true, 6500);
  bundle->setTint(true, 15);
  // Back to relative units: the relative pair is the kelvin pair converted.
  bundle->setUseKelvin(false);
  float kelvin = 0, tint = 0;
  ZRCoreFilterRAWBase::relativeToKelvinTempertureTint(bundle->temperature(false), bundle->tint(false),
                                                      bundle->rawFilter()->asShotKelvin(),
                                                      bundle->rawFilter()->asShotTint(), kelvin, tint);
  EXPECT_NEAR(6500, kelvin, 0.5);
  EXPECT_NEAR(15, tint, 1e-3);
  // Resetting a kelvin key of a raw photo gives the as-shot value.
  bundle->setTemperature(true, 9000);
  ASSERT_EQ(0, bundle->resetStackItemKey(bundle->rawStackItem(), CFSTR(ZRPARAM_RAWDecodeTempKelvinKey)));
  EXPECT_FLOAT_EQ(bundle->rawFilter()->asShotKelvin(), bundle->temperature(true));
  // Lens keys move pixels; tone keys do not.
  const int before = ctrlr->resets;
  bundle->rawStackItem()->setParamFloat(CFSTR(ZRPARAM_ToneEnhancerExposure), 0.5f);
  EXPECT_EQ(before, ctrlr->resets);
  bundle->rawStackItem()->setParamCFString(CFSTR(ZRPARAM_RAWDecodeLensModelKey), CFSTR("Another lens"));
  EXPECT_GT(ctrlr->resets, before);
}

TEST(BundleAuto, SwitchableAndBlendingBundlesStartAsThePanesExpect) {
  auto blur = MakeBundle<ZRCoreStackBundleBlur>("group_effects", "bundle_blur");
  auto sharpen = MakeBundle<ZRCoreStackBundleSharpening>("group_effects", "bundle_sharpening");
  auto sharpen2 = MakeBundle<ZRCoreStackBundleSharpening>("group_effects", "bundle_sharpening");
  auto noise = MakeBundle<ZRCoreStackBundleNoiseReduction>("group_effects", "bundle_noise_reduction");
  auto adjustment = MakeBundle<ZRCoreStackBundleAdjustment>("group_adjustment", "bundle_adjustment");
  auto overall = MakeBundle<ZRCoreStackBundleOverallSettings>("group_overall_settings", "bundle_overall_settings");
  ASSERT_TRUE(blur.get() && sharpen.get() && sharpen2.get() && noise.get() && adjustment.get() && overall.get());

  EXPECT_TRUE(blur->isGaussianBlurFilterEnabled());
  EXPECT_FALSE(blur->isMotionBlurFilterEnabled() || blur->isRadialBlurFilterEnabled() ||
               blur->isSurfaceBlurFilterEnabled() || blur->isBoxBlurFilterEnabled());
  EXPECT_TRUE(sharpen->isHighPassFilterEnabled());
  EXPECT_FALSE(sharpen->isProgressiveFilterEnabled() || sharpen->isUnsharpMaskFilterEnabled());
  EXPECT_TRUE(sharpen->protectColorsStackItem()->isEnabled());
  // The colour-protection switch is not the user's: it takes no part in comparisons.
  sharpen2->protectColorsStackItem()->setEnabled(false);
  EXPECT_TRUE(*sharpen.get() == *sharpen2.get());
  sharpen2->setUnsharpMaskFilterEnabled(true);
  EXPECT_FALSE(*sharpen.get() == *sharpen2.get());

  // Smoothing of the motion blur adds a pass only from 1 up.
  blur->setMotionBlurFilterEnabled(true);
  EXPECT_EQ(0, blur->smoothing());
  blur->motionBlurStackItem()->setParamInt(CFSTR(ZRPARAM_MotionBlurSmoothing), 3);
  EXPECT_EQ(3, blur->smoothing());

  // A failed render still leaves colour protection switched on.
  Ref<ZRCoreImage> none;
  EXPECT_EQ(1005, sharpen->createFiltersImage(ZRCoreStackCreateImageParams(), nullptr, none.out()));
  EXPECT_TRUE(sharpen->protectColorsStackItem()->isEnabled());

  EXPECT_TRUE(noise->setShowLumaOnly(true));
  EXPECT_FALSE(noise->setShowLumaOnly(true));

  EXPECT_FLOAT_EQ(-1.0f, adjustment->stackItemAtIndex(0)->paramFloat(CFSTR(ZRPARAM_ToneEnhancerExposure)));
  EXPECT_EQ(2, adjustment->defaultMaskType());

  // Overall Settings has nothing to blend over before the develop group rendered.
  const float white[4] = {1, 1, 1, 1};
  Ref<ZRCoreImage> image;
  ASSERT_EQ(0, ZRCoreImage::createWithColor({0, 0, 8, 8}, white, image.out()));
  Ref<ZRCoreImage> out;
  ZRCoreStackCreateImageParams params;
  params.imageType = "preview";
  EXPECT_EQ(1016, overall->createFiltersImage(params, image.get(), out.out()));
}

}  // namespace
