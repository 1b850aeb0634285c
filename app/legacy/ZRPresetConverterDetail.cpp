// The conversions of the detail records: Blur, Lens Blur, Sharpening, Noise Reduction,
// Portrait Enhancer (into the skin retouching bundle) and Glow. Each reads its record's
// values first and then sets the filters of the new bundle; a filter the bundle does not
// have is left alone.
#include "ZRPresetConverter.h"

#include "KEFilterDataBlur.h"
#include "KEFilterDataGlow.h"
#include "KEFilterDataLensBlur.h"
#include "KEFilterDataNoiseReduction.h"
#include "KEFilterDataPortraitEnhancer.h"
#include "KEFilterDataSharpening.h"
#include "ZRCoreStackBundleBlur.h"
#include "ZRCoreStackBundleSharpening.h"
#include "ZRPresetConverterScale.h"

#include <ZREffects/ZREffects.h>
#include <ZRQtStack/ZRCoreFilterBlendingOptions.h>
#include <ZRQtStack/ZRCoreFilterBlur.h>
#include <ZRQtStack/ZRCoreFilterDetail.h>
#include <ZRQtStack/ZRCoreFilterFinishing.h>
#include <ZRQtStack/ZRCoreFilterLooks.h>
#include <ZRQtStack/ZRCoreStackBundle.h>
#include <ZRQtStack/ZRFilterParameterKeys.h>

#include <array>

namespace {

using S = ZRPresetConverterScale;

// Turns the records' whole numbers into floats, which also keeps the divisions below from being
// integer divisions. Whole numbers up to 16777216 in size convert exactly.
float F(int32_t v) { return static_cast<float>(v); }

}  // namespace

// Enables the one blur the record names, but writes the record's values into all five blur
// filters, so the disabled ones carry them as well. A record of another type changes nothing and
// still gives true, as in the other conversions here: the result does not tell whether anything
// was set.
bool ZRPresetConverter::convertBlur(KEFilterData* record, ZRCoreStackBundle*& bundle) {
  auto* blur = dynamic_cast<KEFilterDataBlur*>(record);
  if (!blur) return true;
  const float amount = S::P(F(blur->strength()));
  const float quality = S::Q20(F(blur->quality()));
  // Divides by 255, so 51 becomes 0.2 and 255 becomes 1.
  const float threshold = F(blur->threshold()) / 255.0f;
  // The cast cuts off the fraction; it does not round.
  const int32_t smoothing = static_cast<int32_t>(S::Smoothing(F(blur->smoothing())));
  // The record's halo serves as the radius of the Gaussian, surface and box blurs alike.
  const int32_t radius = blur->halo();
  const int32_t distance = blur->distance();
  const int32_t angle = blur->angle();
  const float x = blur->xPos();
  const float y = blur->yPos();
  const BlurType kind = blur->blurType();

  if (auto* blurBundle = dynamic_cast<ZRCoreStackBundleBlur*>(bundle)) {
    // All five are switched off first, so at most one is on afterwards, whatever the bundle
    // started with. If the bundle is not a blur bundle, this choice is skipped, but the filters
    // below are still looked up and filled.
    blurBundle->setGaussianBlurFilterEnabled(false);
    blurBundle->setRadialBlurFilterEnabled(false);
    blurBundle->setSurfaceBlurFilterEnabled(false);
    blurBundle->setMotionBlurFilterEnabled(false);
    blurBundle->setBoxBlurFilterEnabled(false);
    switch (kind) {
      case kBlurTypeGaussian: blurBundle->setGaussianBlurFilterEnabled(true); break;
      case kBlurTypeRadial: blurBundle->setRadialBlurFilterEnabled(true); break;
      case kBlurTypeSurface: blurBundle->setSurfaceBlurFilterEnabled(true); break;
      case kBlurTypeMotion: blurBundle->setMotionBlurFilterEnabled(true); break;
      default: break;  // no blur of the list: all stay off (the box blur is never chosen)
    }
  }
  // The indexes follow the bundle's filter order, which is Gaussian, motion, radial, surface, box,
  // and not the order of the switch above. Each lookup names both position and type, so a change
  // to the bundle's order has to be made here too.
  if (auto* gaussian = bundle->filterAtIndex<ZRCoreFilterGaussianBlur>(0)) {
    gaussian->setParamFloat(CFSTR(ZRPARAM_GaussianBlurRadius), F(radius));
    gaussian->setParamFloat(CFSTR(ZRPARAM_GaussianBlurAmount), amount);
  }
  if (auto* motion = bundle->filterAtIndex<ZRCoreFilterMotionBlur>(1)) {
    motion->setParamInt(CFSTR(ZRPARAM_MotionBlurDistance), distance);
    motion->setParamInt(CFSTR(ZRPARAM_MotionBlurAngle), angle);
    motion->setParamFloat(CFSTR(ZRPARAM_MotionBlurQuality), quality);
    motion->setParamInt(CFSTR(ZRPARAM_MotionBlurSmoothing), smoothing);
  }
  if (auto* radial = bundle->filterAtIndex<ZRCoreFilterRadialBlur>(2)) {
    // The zoom is a constant of the record class; the other radial values come from the record.
    radial->setParamFloat(CFSTR(ZRPARAM_RadialBlurZooming), KEFilterDataBlur::kRadialBlurZoom);
    // The radial filter takes quality as a whole number of hundredths, so 0.25 is stored as 25 and
    // any remaining fraction is cut off. The motion and surface filters take the same value
    // unscaled.
    radial->setParamInt(CFSTR(ZRPARAM_RadialBlurQuality), static_cast<int32_t>(100.0f * quality));
    radial->setParamFloat(CFSTR(ZRPARAM_RadialBlurCenterX), x);
    radial->setParamFloat(CFSTR(ZRPARAM_RadialBlurCenterY), y);
    radial->setParamInt(CFSTR(ZRPARAM_RadialBlurSmoothing), smoothing);
  }
  if (auto* surface = bundle->filterAtIndex<ZRCoreFilterSurfaceBlur>(3)) {
    // The same radius goes in as an integer here and as a float for the Gaussian blur; each setter
    // must match the kind of its parameter.
    surface->setParamInt(CFSTR(ZRPARAM_SurfaceBlurRadius), radius);
    surface->setParamFloat(CFSTR(ZRPARAM_SurfaceBlurThreshold), threshold);
    surface->setParamFloat(CFSTR(ZRPARAM_SurfaceBlurAmount), amount);
    surface->setParamFloat(CFSTR(ZRPARAM_SurfaceBlurQuality), quality);
  }
  // Filled like the others, although the switch above leaves this filter off.
  if (auto* box = bundle->filterAtIndex<ZRCoreFilterBoxBlur>(4)) box->setParamInt(CFSTR(ZRPARAM_BoxBlurRadius), radius);
  return true;
}

// Needs both the record and the filter before it reads anything; with either one absent the bundle
// stays as it was. The bundle pointer itself must not be null, because it is used before the
// check.
bool ZRPresetConverter::convertLensBlur(KEFilterData* record, ZRCoreStackBundle*& bundle) {
  auto* lens = dynamic_cast<KEFilterDataLensBlur*>(record);
  auto* filter = bundle->filterAtIndex<ZRCoreFilterLensBlur>(0);
  if (!lens || !filter) return true;
  // The radius and the number of sides are handed over without rescaling, unlike the six other
  // values.
  const float radius = F(lens->radius());
  const float opticQuality = S::P(F(lens->opticQuality()));
  const int32_t sides = lens->sides();
  const float curvature = S::P(F(lens->curvature()));
  const float blooming = S::P(F(lens->blooming()));
  const float brightness = S::R100(F(lens->brightness()));
  const float contrast = S::R100(F(lens->contrast()));
  const float grain = S::P(F(lens->filmGrain()));
  filter->setParamFloat(CFSTR(ZRPARAM_LensBlurRadius), radius);
  filter->setParamFloat(CFSTR(ZRPARAM_LensBlurOpticQuality), opticQuality);
  filter->setParamInt(CFSTR(ZRPARAM_LensBlurSides), sides);
  filter->setParamFloat(CFSTR(ZRPARAM_LensBlurCurvature), curvature);
  filter->setParamFloat(CFSTR(ZRPARAM_LensBlurBlooming), blooming);
  filter->setParamFloat(CFSTR(ZRPARAM_LensBlurBrightness), brightness);
  filter->setParamFloat(CFSTR(ZRPARAM_LensBlurContrast), contrast);
  filter->setParamFloat(CFSTR(ZRPARAM_LensBlurGrainAmount), grain);
  return true;
}

// Works like the blur conversion: one of three sharpening filters is enabled, all three get their
// values, and the colour protection is set whichever is chosen. The record's strength is the
// amount of all three.
bool ZRPresetConverter::convertSharpening(KEFilterData* record, ZRCoreStackBundle*& bundle) {
  auto* sharpening = dynamic_cast<KEFilterDataSharpening*>(record);
  if (!sharpening) return true;
  const float amount = S::P(F(sharpening->strength()));
  // Divided by 60 and cut to a whole number before it becomes a float again: 150 gives 2.5 and is
  // stored as 2, and values from 0 to 59 give 0.
  const float unsharpRadius = F(static_cast<int32_t>(static_cast<double>(sharpening->unsharpHalo()) / 60.0));
  // The factor is 1/64, so 32 becomes 0.5 and 64 becomes 1. As a power of two it adds no rounding
  // error.
  const float darks = F(sharpening->protectDarks()) * 0.015625f;
  const float lights = F(sharpening->protectLights()) * 0.015625f;
  // Skin protection is divided by 255 while darks and lights are divided by 64, so equal record
  // values give different strengths: 64 is 1 for darks but about 0.25 for skin.
  const float skin = F(sharpening->protectSkin()) / 255.0f;
  // This value goes to the unsharp mask only, and the progressive protection on the next line to
  // the progressive filter only.
  const float threshold = F(sharpening->unsharpMaskProtection()) * 0.015625f;
  const float smoothing = F(sharpening->progressiveProtection()) * 0.015625f;
  const float detail = S::P(F(sharpening->detail()));
  // Radius of the high-pass and progressive filters, without rescaling. The unsharp mask has a
  // halo of its own in the record, reduced above.
  const int32_t halo = sharpening->halo();
  const SharpenType kind = sharpening->type();

  if (auto* sharpBundle = dynamic_cast<ZRCoreStackBundleSharpening*>(bundle)) {
    // Cleared first so that two sharpening filters cannot stay on together.
    sharpBundle->setHighPassFilterEnabled(false);
    sharpBundle->setProgressiveFilterEnabled(false);
    sharpBundle->setUnsharpMaskFilterEnabled(false);
    switch (kind) {
      case kSharpenTypeHighPass: sharpBundle->setHighPassFilterEnabled(true); break;
      case kSharpenTypeProgressive: sharpBundle->setProgressiveFilterEnabled(true); break;
      case kSharpenTypeUnsharpMask: sharpBundle->setUnsharpMaskFilterEnabled(true); break;
      // A kind outside the three leaves all of them off, yet their values are still written below.
      default: break;
    }
  }
  if (auto* highPass = bundle->filterAtIndex<ZRCoreFilterSharpenHighPass>(0)) {
    highPass->setParamInt(CFSTR(ZRPARAM_SharpenHighPassRadius), halo);
    highPass->setParamFloat(CFSTR(ZRPARAM_SharpenHighPassAmount), amount);
  }
  if (auto* progressive = bundle->filterAtIndex<ZRCoreFilterSharpenProgressive>(1)) {
    progressive->setParamFloat(CFSTR(ZRPARAM_SharpenProgressiveAmount), amount);
    progressive->setParamFloat(CFSTR(ZRPARAM_SharpenProgressiveRadius), F(halo));
    progressive->setParamFloat(CFSTR(ZRPARAM_SharpenProgressiveDetail), detail);
    progressive->setParamFloat(CFSTR(ZRPARAM_SharpenProgressiveSmoothing), smoothing);
  }
  if (auto* unsharp = bundle->filterAtIndex<ZRCoreFilterUnsharpMask>(2)) {
    unsharp->setParamFloat(CFSTR(ZRPARAM_UnsharpMaskRadius), unsharpRadius);
    unsharp->setParamFloat(CFSTR(ZRPARAM_UnsharpMaskStrength), amount);
    unsharp->setParamFloat(CFSTR(ZRPARAM_UnsharpMaskThreshold), threshold);
  }
  // Protection is separate from the kind of sharpening: its values are written in every case, and
  // the switch above does not enable or disable this filter.
  if (auto* protect = bundle->filterAtIndex<ZRCoreFilterProtectColors>(3)) {
    protect->setParamFloat(CFSTR(ZRPARAM_ProtectColorsProtectDarks), darks);
    protect->setParamFloat(CFSTR(ZRPARAM_ProtectColorsProtectLites), lights);
    protect->setParamFloat(CFSTR(ZRPARAM_ProtectColorsProtectSkin), skin);
  }
  return true;
}

// Spreads one record over two filters: the strengths go to the noise filter at index 0, and the
// colours they apply to go to the blending options at index 1. Each is looked up on its own, so
// one is still filled when the other is absent.
bool ZRPresetConverter::convertNoiseReduction(KEFilterData* record, ZRCoreStackBundle*& bundle) {
  auto* noise = dynamic_cast<KEFilterDataNoiseReduction*>(record);
  if (!noise) return true;
  const float detail = S::P(F(noise->detailStrength()));
  const float luma = S::P(F(noise->luminanceStrength()));
  const float color = S::P(F(noise->colorStrength()));
  const EEBlendColors colors = noise->blendColors();
  const ZRVec3F dropper = S::Color(noise->dropperColor());
  const float range = S::P(F(noise->colorRange()));
  if (auto* filter = bundle->filterAtIndex<ZRCoreFilterNoiseReduction>(0)) {
    filter->setParamFloat(CFSTR(ZRPARAM_NoiseReductionDetailAmount), detail);
    filter->setParamFloat(CFSTR(ZRPARAM_NoiseReductionLumaAmount), luma);
    filter->setParamFloat(CFSTR(ZRPARAM_NoiseReductionColorAmount), color);
  }
  if (auto* apply = bundle->filterAtIndex<ZRCoreFilterBlendingOptions>(1)) {
    // Only the custom choice is translated to the filter's own constant. The other choices are
    // passed on by number, so the record's and the filter's numbering must agree for them.
    apply->setParamInt(CFSTR(ZRPARAM_BlendingOptionsApplyType),
                       colors == kEEBlendColorsCustom ? ZRCoreFilterBlendingOptions::kBlendingOptionsApplyTypeCustomColor
                                                      : colors);
    // Colour and range are stored even when the apply type is not the custom colour.
    apply->setParamZRVec3F(CFSTR(ZRPARAM_BlendingOptionsApplyColor), dropper);
    apply->setParamFloat(CFSTR(ZRPARAM_BlendingOptionsApplyRange), range);
  }
  return true;
}

// Fills a single filter and, as with the lens blur, does nothing unless both record and filter are
// there.
bool ZRPresetConverter::convertPortraitEnhancer(KEFilterData* record, ZRCoreStackBundle*& bundle) {
  auto* portrait = dynamic_cast<KEFilterDataPortraitEnhancer*>(record);
  auto* filter = bundle->filterAtIndex<ZRCoreFilterPortraitEnhancer>(0);
  if (!portrait || !filter) return true;
  const float blemishes = S::P(F(portrait->blemishes()));
  const float smoothing = S::P(F(portrait->smoothing()));
  const float shine = S::P(F(portrait->shine()));
  // The colour range has a scale of its own, different from the helper used for the three
  // strengths above, so the two must not be swapped.
  const float range = S::R200(F(portrait->skinColorRange()));
  const ZRVec3F skin = S::Color(portrait->skinColor());
  filter->setParamFloat(CFSTR(ZRPARAM_PortraitEnhancerBlemishes), blemishes);
  filter->setParamFloat(CFSTR(ZRPARAM_PortraitEnhancerSmoothing), smoothing);
  filter->setParamFloat(CFSTR(ZRPARAM_PortraitEnhancerShine), shine);
  filter->setParamFloat(CFSTR(ZRPARAM_PortraitEnhancerSkinRange), range);
  filter->setParamZRVec3F(CFSTR(ZRPARAM_PortraitEnhancerSkinColor), skin);
  return true;
}

// Translates the record's blend mode into a style number, which is the mode's position in the
// table below: "over" is 4, its reverse 5, "sLit" 6 and its reverse 7. The order of the rows is
// therefore stored in presets and must not change. The codes have four characters, so the space
// that ends "mul " is part of it.
bool ZRPresetConverter::convertGlow(KEFilterData* record, ZRCoreStackBundle*& bundle) {
  // Built once (a function-local static is initialised once, whichever thread is first).
  static const std::array<ZRBlendMode, 8> kGlowStyle = {
      KEBlendMode("lite"),
      KEBlendMode("dark"),
      KEBlendMode("mul "),
      KEBlendMode("scrn"),
      KEBlendMode("over"),
      static_cast<ZRBlendMode>(ZREffectsGetReverseBlendMode(KEBlendMode("over"))),
      KEBlendMode("sLit"),
      static_cast<ZRBlendMode>(ZREffectsGetReverseBlendMode(KEBlendMode("sLit"))),
  };
  auto* glow = dynamic_cast<KEFilterDataGlow*>(record);
  auto* filter = bundle->filterAtIndex<ZRCoreFilterGlow>(0);
  if (!glow || !filter) return true;
  const ZRBlendMode mode = glow->mode();
  const float amount = S::P(F(glow->strength()));
  const int32_t radius = glow->halo();
  const float warmth = S::R100(F(glow->warmth()));
  const float saturation = S::R100(F(glow->saturation()));
  // The first equal row wins. A mode that is not in the table leaves the style parameter as the
  // new bundle had it.
  for (size_t i = 0; i < kGlowStyle.size(); ++i) {
    if (kGlowStyle[i] == mode) {
      filter->setParamInt(CFSTR(ZRPARAM_GlowStyle), static_cast<int32_t>(i));
      break;
    }
  }
  filter->setParamFloat(CFSTR(ZRPARAM_GlowAmount), amount);
  filter->setParamInt(CFSTR(ZRPARAM_GlowRadius), radius);
  // The mode itself is stored next to the style, so it is kept even when no style matched.
  filter->setParamInt(CFSTR(ZRPARAM_GlowBlendMode), static_cast<int32_t>(mode));
  filter->setParamFloat(CFSTR(ZRPARAM_GlowWarmth), warmth);
  filter->setParamFloat(CFSTR(ZRPARAM_GlowSaturation), saturation);
  return true;
}
