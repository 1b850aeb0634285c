// The conversions every bundle shares (blending options, master opacity, style curves) and
// those of the tone and colour looks. Each reads its record's values first and then sets
// the filters of the new bundle; a filter the bundle does not have is left alone.
#include "ZRPresetConverter.h"

#include "KEFilterDataBleachBypass.h"
#include "KEFilterDataClarity.h"
#include "KEFilterDataColorEnhancer.h"
#include "KEFilterDataCrossProcess.h"
#include "KEFilterDataHDRLook.h"
#include "KEFilterDataMasterOpacity.h"
#include "KEFilterDataSunshine.h"
#include "KEFilterDataToneEnhancer.h"
#include "KEFilterDataVintage.h"
#include "KEPresetCurves.h"
#include "ZRCoreStackBundleCurvesData.h"
#include "ZRPresetConverterScale.h"

#include <HBX/EEBlendingOptions.h>
#include <ZRQtStack/ZRCoreFilterBlendingOptions.h>
#include <ZRQtStack/ZRCoreFilterDetail.h>
#include <ZRQtStack/ZRCoreFilterLooks.h>
#include <ZRQtStack/ZRCoreFilterToneEnhancer.h>
#include <ZRQtStack/ZRCoreStackBundle.h>
#include <ZRQtStack/ZRCoreStackItem.h>
#include <ZRQtStack/ZRFilterParameterKeys.h>

#include <array>

namespace {

using S = ZRPresetConverterScale;

// +1: a stack curve (id 0, 210 samples, 11 points) loaded from a legacy curve's form.
ZRBezierCurve* CreateStackCurve(ZRBezierCurve* legacy) {
  // The curve is made before the legacy form is looked at, so the caller gets an object in each
  // case. With no legacy curve, no form or a failed copy it stays as the constructor left it.
  auto* curve = new ZRBezierCurve(0, 210, 11);
  CFMutableDictionaryRef form = legacy ? legacy->presetData() : nullptr;
  // The load works on a copy, so that entries added or removed while loading do not change the
  // legacy curve's dictionary. The copy is shallow: the values inside are shared. The capacity 0
  // sets no size limit.
  CFMutableDictionaryRef copy = form ? CFDictionaryCreateMutableCopy(nullptr, 0, form) : nullptr;
  if (copy) {
    curve->initWithPresetData(copy);
    CFRelease(copy);
  }
  return curve;
}

// Writes one set of legacy blending options to a filter. It serves both convertBlendingOptions,
// which finds the filter by class id, and convertMasterOpacity, which takes it by index; both may
// pass null, and nothing is written then.
void SetBlendingOptions(ZRCoreFilter* filter, const EEBlendingOptions& options) {
  if (!filter) return;
  const EEBlendColors colors = options.getBlendColors();
  filter->setParamFloat(CFSTR(ZRPARAM_BlendingOptionsOpacity), S::P(static_cast<float>(options.getStrength())));
  filter->setParamInt(CFSTR(ZRPARAM_BlendingOptionsBlendMode), static_cast<int32_t>(options.getBlendMode()));
  // Only the custom colour choice is translated to the filter's own constant. Each other value is
  // written as its own number, so the legacy numbers are taken as apply types directly.
  filter->setParamInt(CFSTR(ZRPARAM_BlendingOptionsApplyType),
                      colors == kEEBlendColorsCustom ? ZRCoreFilterBlendingOptions::kBlendingOptionsApplyTypeCustomColor
                                                     : colors);
  // The colour is written whatever the apply type is, so a custom colour stored in the preset is
  // kept even when another choice is active.
  filter->setParamZRVec3F(CFSTR(ZRPARAM_BlendingOptionsApplyColor), S::Color(options.getCustomBlendColor()));
  // Highlights and shadows are only cast to float, while the strength above and the skin
  // protection below go through S::P.
  filter->setParamFloat(CFSTR(ZRPARAM_BlendingOptionsProtectHighlights), static_cast<float>(options.getProtectHighlights()));
  filter->setParamFloat(CFSTR(ZRPARAM_BlendingOptionsProtectShadows), static_cast<float>(options.getProtectShadows()));
  filter->setParamFloat(CFSTR(ZRPARAM_BlendingOptionsProtectSkin), S::P(static_cast<float>(options.getProtectFleshColors())));
}

float F(int32_t v) { return static_cast<float>(v); }

}  // namespace

// ---- Shared steps -------------------------------------------------------------------------

bool ZRPresetConverter::convertBlendingOptions(KEFilterData* record, ZRCoreStackBundle*& bundle) {
  // The filter is looked up by class id because its place differs from bundle to bundle or it may
  // be absent. A missing item or one with another kind of filter ends as null and is skipped.
  ZRCoreStackItem* item = bundle->stackItemWithClassID(QStringLiteral("blending_options"));
  // The record must not be null: its options are read even when no filter was found, since both
  // arguments are evaluated before the call.
  SetBlendingOptions(item ? dynamic_cast<ZRCoreFilterBlendingOptions*>(item->filter()) : nullptr,
                     record->getBlendOptions());
  return true;
}

// Here the blending options filter is expected at index 0 of the bundle, so no search by class id
// is needed. The record must not be null.
bool ZRPresetConverter::convertMasterOpacity(KEFilterData* record, ZRCoreStackBundle*& bundle) {
  SetBlendingOptions(bundle->filterAtIndex<ZRCoreFilterBlendingOptions>(0), record->getBlendOptions());
  return true;
}

// Replaces the four curves of a bundle with curves built from the legacy ones; legacy channel 0
// goes to slot 0, and so on up to 3. Either argument may be null, which lets callers pass the
// result of a cast unchecked. The target pointer itself is not changed.
void ZRPresetConverter::convertCurvesData(KEPresetCurves* curves, ZRCoreStackBundleCurvesData*& target) {
  if (!curves || !target) return;
  // The four curves are all built before the target is touched, so the target is changed only once
  // the legacy data have been read.
  std::array<ZRBezierCurve*, 4> made{};
  for (CurvesChannelType c = 0; c < 4; ++c) made[c] = CreateStackCurve(curves->curve(c));
  // The legacy preset's own selected channel is not carried over.
  target->setSelectedChannel(kZRBezierCurveComposite);
  for (int32_t c = 0; c < 4; ++c) {
    // setCurve comes before Release, because Release gives up the reference CreateStackCurve
    // returned. From then on the curve lives only by what the target took.
    target->setCurve(c, made[c]);
    made[c]->Release();
  }
}

// ---- Tone and colour looks ------------------------------------------------------------

bool ZRPresetConverter::convertVintage(KEFilterData* record, ZRCoreStackBundle*& bundle) {
  // Only a record of the wrong type ends the conversion here. The bundle's curves and its filter
  // are handled separately, so either is converted when the other is absent.
  auto* vintage = dynamic_cast<KEFilterDataVintage*>(record);
  if (!vintage) return true;
  const float amount = S::P(F(vintage->amount()));
  const float saturation = S::P(F(vintage->saturation()));
  const float grainAmount = S::P(F(vintage->filmGrainAmount()));
  const float grainSize = S::P(F(vintage->filmGrainSize()));
  // Null for a bundle that holds no curves; convertCurvesData then does nothing and the filter
  // values are still set.
  auto* curves = dynamic_cast<ZRCoreStackBundleCurvesData*>(bundle);
  convertCurvesData(vintage->presetCurves(), curves);
  if (auto* filter = bundle->filterAtIndex<ZRCoreFilterVintage>(0)) {
    filter->setParamFloat(CFSTR(ZRPARAM_VintageAmount), amount);
    filter->setParamFloat(CFSTR(ZRPARAM_VintageSaturation), saturation);
    filter->setParamFloat(CFSTR(ZRPARAM_VintageGrainAmount), grainAmount);
    filter->setParamFloat(CFSTR(ZRPARAM_VintageGrainSize), grainSize);
  }
  return true;
}

// Built like convertVintage: curves first, then the filter at index 0. All four values go through
// S::P, unlike the saturation of convertSunshine, which goes through S::R100.
bool ZRPresetConverter::convertCrossProcess(KEFilterData* record, ZRCoreStackBundle*& bundle) {
  auto* cross = dynamic_cast<KEFilterDataCrossProcess*>(record);
  if (!cross) return true;
  const float amount = S::P(F(cross->amount()));
  const float brightness = S::P(F(cross->brightness()));
  const float contrast = S::P(F(cross->contrast()));
  const float saturation = S::P(F(cross->saturation()));
  auto* curves = dynamic_cast<ZRCoreStackBundleCurvesData*>(bundle);
  convertCurvesData(cross->presetCurves(), curves);
  // This bundle has the cross process filter at index 0, while the lens flare bundle is asked for
  // it at index 1.
  if (auto* filter = bundle->filterAtIndex<ZRCoreFilterCrossProcess>(0)) {
    filter->setParamFloat(CFSTR(ZRPARAM_CrossProcessAmount), amount);
    filter->setParamFloat(CFSTR(ZRPARAM_CrossProcessBrightness), brightness);
    filter->setParamFloat(CFSTR(ZRPARAM_CrossProcessContrast), contrast);
    filter->setParamFloat(CFSTR(ZRPARAM_CrossProcessSaturation), saturation);
  }
  return true;
}

// Has no curves to convert, so a missing filter ends it at once, as a wrong record does. In both
// cases the result is still true.
bool ZRPresetConverter::convertBleachBypass(KEFilterData* record, ZRCoreStackBundle*& bundle) {
  auto* bleach = dynamic_cast<KEFilterDataBleachBypass*>(record);
  auto* filter = bundle->filterAtIndex<ZRCoreFilterBleachBypass>(0);
  if (!bleach || !filter) return true;
  const float amount = S::P(F(bleach->amount()));
  const float brightness = S::P(F(bleach->brightness()));
  const float contrast = S::P(F(bleach->contrast()));
  const float saturation = S::P(F(bleach->saturation()));
  const float detail = S::P(F(bleach->detail()));
  // The tint colour is turned into a three-part vector, and its strength travels separately as the
  // tint amount, so a colour is written even when that amount is 0.
  const ZRVec3F tint = S::Color(bleach->tintColor());
  const float tintAmount = S::P(F(bleach->tintAmount()));
  filter->setParamFloat(CFSTR(ZRPARAM_BleachBypassAmount), amount);
  filter->setParamFloat(CFSTR(ZRPARAM_BleachBypassBrightness), brightness);
  filter->setParamFloat(CFSTR(ZRPARAM_BleachBypassContrast), contrast);
  filter->setParamFloat(CFSTR(ZRPARAM_BleachBypassSaturation), saturation);
  filter->setParamFloat(CFSTR(ZRPARAM_BleachBypassDetail), detail);
  filter->setParamZRVec3F(CFSTR(ZRPARAM_BleachBypassTintColor), tint);
  filter->setParamFloat(CFSTR(ZRPARAM_BleachBypassTintAmount), tintAmount);
  return true;
}

// Mixes two scales: amount and glow go through S::P, warmth and saturation through S::R100. The
// scale belongs to the field of this record, not to the field's name.
bool ZRPresetConverter::convertSunshine(KEFilterData* record, ZRCoreStackBundle*& bundle) {
  auto* sunshine = dynamic_cast<KEFilterDataSunshine*>(record);
  auto* filter = bundle->filterAtIndex<ZRCoreFilterSunshine>(0);
  if (!sunshine || !filter) return true;
  const float amount = S::P(F(sunshine->amount()));
  const float warmth = S::R100(F(sunshine->warmth()));
  const float saturation = S::R100(F(sunshine->saturation()));
  const float glow = S::P(F(sunshine->glow()));
  filter->setParamFloat(CFSTR(ZRPARAM_SunshineAmount), amount);
  filter->setParamFloat(CFSTR(ZRPARAM_SunshineWarmth), warmth);
  filter->setParamFloat(CFSTR(ZRPARAM_SunshineSaturation), saturation);
  filter->setParamFloat(CFSTR(ZRPARAM_SunshineGlow), glow);
  return true;
}

// Converts single values and three lists of nine entries, one each for hue, saturation and
// lightness. All of them are read before the first parameter is set.
bool ZRPresetConverter::convertColorEnhancer(KEFilterData* record, ZRCoreStackBundle*& bundle) {
  auto* color = dynamic_cast<KEFilterDataColorEnhancer*>(record);
  auto* filter = bundle->filterAtIndex<ZRCoreFilterColorEnhancer>(0);
  if (!color || !filter) return true;
  // Temperature and tint use S::R400, a scale the other conversions here do not use.
  const float temperature = S::R400(F(color->temperature()));
  const float tint = S::R400(F(color->tint()));
  const float vibrance = S::R100(F(color->vibrance()));
  const bool protectSkin = color->protectSkin();
  const float highlights = S::P(F(color->highlights()));
  const float shadows = S::P(F(color->shadows()));
  const int32_t range = color->colorRange();
  // Entry 8 of each list, when it is not 0, stands for all nine entries.
  const auto entries = [](auto read) {
    // With entry 8 at 20, all nine results are S::R100 of 20 and the entries 0 to 7 are ignored.
    // With entry 8 at 0, each entry keeps its own value, so a common value of 0 cannot override
    // the others.
    std::array<float, 9> out{};
    const int32_t all = read(8);
    for (int32_t i = 0; i < 9; ++i) out[i] = S::R100(F(all != 0 ? all : read(i)));
    return out;
  };
  // The same rule is applied to each list by itself: a common hue does not affect saturation or
  // lightness. The readers are called at once, so the captured pointer does not outlive the
  // record.
  const auto hues = entries([color](int32_t i) { return color->hue(i); });
  const auto saturations = entries([color](int32_t i) { return color->saturation(i); });
  const auto lightnesses = entries([color](int32_t i) { return color->lightness(i); });
  filter->setParamFloat(CFSTR(ZRPARAM_ColorEnhancerTemp), temperature);
  filter->setParamFloat(CFSTR(ZRPARAM_ColorEnhancerTint), tint);
  filter->setParamFloat(CFSTR(ZRPARAM_ColorEnhancerVibrance), vibrance);
  filter->setParamBool(CFSTR(ZRPARAM_ColorEnhancerProtectSkin), protectSkin);
  filter->setParamFloat(CFSTR(ZRPARAM_ColorEnhancerHilites), highlights);
  filter->setParamFloat(CFSTR(ZRPARAM_ColorEnhancerShadows), shadows);
  // The selected range is written twice, as a whole number to the colour index and as a float to
  // the range parameter. A change to one needs the same change to the other.
  filter->setParamInt(CFSTR(ZRPARAM_ColorEnhancerColorIndex), range);
  filter->setParamFloat(CFSTR(ZRPARAM_ColorEnhancerRange), F(range));
  for (int32_t i = 0; i < 9; ++i) filter->setParamFloatAtIndex(CFSTR(ZRPARAM_ColorEnhancerHue), i, hues[i]);
  for (int32_t i = 0; i < 9; ++i) filter->setParamFloatAtIndex(CFSTR(ZRPARAM_ColorEnhancerSat), i, saturations[i]);
  for (int32_t i = 0; i < 9; ++i) filter->setParamFloatAtIndex(CFSTR(ZRPARAM_ColorEnhancerBrightness), i, lightnesses[i]);
  return true;
}

// Converts curves and filter values independently, like convertVintage. It does not use
// convertCurvesData, because the curves sit in the record itself and that method would reset the
// selected channel.
bool ZRPresetConverter::convertToneEnhancer(KEFilterData* record, ZRCoreStackBundle*& bundle) const {
  auto* tone = dynamic_cast<KEFilterDataToneEnhancer*>(record);
  if (!tone) return true;
  const float contrast = S::P(F(tone->localContrast()));
  const float shadows = S::P(F(tone->shadows()));
  const float highlights = S::P(F(tone->highlights()));
  const float whites = S::P(F(tone->whites()));
  const float blacks = S::P(F(tone->blacks()));
  const float compression = S::P(F(tone->compression()));
  const float clarity = S::P(F(tone->clarity()));
  if (auto* curves = dynamic_cast<ZRCoreStackBundleCurvesData*>(bundle)) {
    std::array<ZRBezierCurve*, 4> made{};
    // A channel without a legacy curve still gets a new stack curve, so the pointers used below
    // are not null.
    for (CurvesChannelType c = 0; c < 4; ++c) made[c] = CreateStackCurve(tone->curve(c));
    // Unlike the curve looks, the tone enhancer keeps the channel its user had selected.
    curves->setSelectedChannel(mCurveChannels.value(tone->channel(), kZRBezierCurveComposite));
    for (int32_t c = 0; c < 4; ++c) {
      // As in convertCurvesData, the curve is handed over first and our reference is given up
      // after that.
      curves->setCurve(c, made[c]);
      made[c]->Release();
    }
  }
  if (auto* filter = bundle->filterAtIndex<ZRCoreFilterToneEnhancer>(0)) {
    filter->setParamFloat(CFSTR(ZRPARAM_ToneEnhancerContrast), contrast);
    filter->setParamFloat(CFSTR(ZRPARAM_ToneEnhancerShadows), shadows);
    filter->setParamFloat(CFSTR(ZRPARAM_ToneEnhancerHilites), highlights);
    filter->setParamFloat(CFSTR(ZRPARAM_ToneEnhancerWhites), whites);
    filter->setParamFloat(CFSTR(ZRPARAM_ToneEnhancerBlacks), blacks);
    filter->setParamFloat(CFSTR(ZRPARAM_ToneEnhancerCompression), compression);
    filter->setParamFloat(CFSTR(ZRPARAM_ToneEnhancerClarity), clarity);
  }
  return true;
}

// Sets one filter at index 0 and writes nothing when the record or the filter does not fit.
// Detail, highlights, shadows and vibrance go through S::R100, the rest through S::P;
// convertToneEnhancer sends its highlights and shadows through S::P instead.
bool ZRPresetConverter::convertHDRLook(KEFilterData* record, ZRCoreStackBundle*& bundle) {
  auto* hdr = dynamic_cast<KEFilterDataHDRLook*>(record);
  auto* filter = bundle->filterAtIndex<ZRCoreFilterHDRLook>(0);
  if (!hdr || !filter) return true;
  const float compression = S::P(F(hdr->compression()));
  const float detail = S::R100(F(hdr->detail()));
  const float clarity = S::P(F(hdr->clarity()));
  const float highlights = S::R100(F(hdr->highlights()));
  const float shadows = S::R100(F(hdr->shadows()));
  const float vibrance = S::R100(F(hdr->vibrance()));
  const float glow = S::P(F(hdr->glow()));
  const float grunge = S::P(F(hdr->grunge()));
  filter->setParamFloat(CFSTR(ZRPARAM_HDRLookCompression), compression);
  filter->setParamFloat(CFSTR(ZRPARAM_HDRLookDetail), detail);
  filter->setParamFloat(CFSTR(ZRPARAM_HDRLookClarity), clarity);
  filter->setParamFloat(CFSTR(ZRPARAM_HDRLookHilights), highlights);
  filter->setParamFloat(CFSTR(ZRPARAM_HDRLookShadows), shadows);
  filter->setParamFloat(CFSTR(ZRPARAM_HDRLookVibrance), vibrance);
  filter->setParamFloat(CFSTR(ZRPARAM_HDRLookGlow), glow);
  filter->setParamFloat(CFSTR(ZRPARAM_HDRLookGrunge), grunge);
  return true;
}

// Fits four legacy clarity sizes into the three contrast sizes of the new filter at index 0; the
// other values map one to one, all through S::R100.
bool ZRPresetConverter::convertClarity(KEFilterData* record, ZRCoreStackBundle*& bundle) {
  auto* clarity = dynamic_cast<KEFilterDataClarity*>(record);
  auto* filter = bundle->filterAtIndex<ZRCoreFilterDynamicContrast>(0);
  if (!clarity || !filter) return true;
  // Low and micro share the small size. Each is scaled first and then added, so low 30 and micro
  // 20 give S::R100(30) + S::R100(20), and opposite signs work against each other.
  const float small = S::R100(F(clarity->clarityLow())) + S::R100(F(clarity->clarityMicro()));
  const float medium = S::R100(F(clarity->clarityMedium()));
  const float large = S::R100(F(clarity->clarityHigh()));
  const float vibrance = S::R100(F(clarity->vibrance()));
  const float shadows = S::R100(F(clarity->shadows()));
  const float highlights = S::R100(F(clarity->highlights()));
  const float whites = S::R100(F(clarity->whites()));
  const float blacks = S::R100(F(clarity->blacks()));
  filter->setParamFloat(CFSTR(ZRPARAM_DynamicContrastSmall), small);
  filter->setParamFloat(CFSTR(ZRPARAM_DynamicContrastMedium), medium);
  filter->setParamFloat(CFSTR(ZRPARAM_DynamicContrastLarge), large);
  filter->setParamFloat(CFSTR(ZRPARAM_DynamicContrastVibrance), vibrance);
  filter->setParamFloat(CFSTR(ZRPARAM_DynamicContrastShadows), shadows);
  filter->setParamFloat(CFSTR(ZRPARAM_DynamicContrastHilites), highlights);
  filter->setParamFloat(CFSTR(ZRPARAM_DynamicContrastWhites), whites);
  filter->setParamFloat(CFSTR(ZRPARAM_DynamicContrastBlacks), blacks);
  return true;
}
