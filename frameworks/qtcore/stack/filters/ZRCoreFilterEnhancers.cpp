#include <ZRQtCore/ZRCoreFilterToneEnhancer.h>

#include <ZRQtCore/ZRCoreImage.h>

#include "ZRCoreToneOps.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

namespace zrfilters {

// Chains the develop point operation and clarity over input 0 of `filter`; hands out the
// input itself when neither changes anything.
int32_t chainDevelop(const ZRCoreFilter& filter, const std::array<float, 3>& gains, const VignetteSettings& vignette,
                     const ToneSettings& tone, const ColorSettings& color, float clarity, ZRCoreImage* start,
                     ZRCoreImage*& out) {
  ZRCoreImage* current = start;
  current->AddRef();
  // Clarity works on the toned image; saturation comes after it.
  ColorSettings none;
  if (ZRCoreImage* toned = createDevelopPointImage(current, gains, vignette, tone, clarity != 0 ? none : color)) {
    current->Release();
    current = toned;
  }
  if (ZRCoreImage* local = createClarityImage(current, clarity, clarityRadius(filter.scale()))) {
    current->Release();
    current = local;
    if (ZRCoreImage* coloured = createDevelopPointImage(current, {1, 1, 1}, VignetteSettings{}, ToneSettings{}, color)) {
      current->Release();
      current = coloured;
    }
  }
  out = current;
  return kZRNoErr;
}

}  // namespace zrfilters

namespace {

int32_t needInput(const ZRCoreFilter& filter, ZRCoreImage*& out) {
  out = nullptr;
  if (!filter.inputImage(0)) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  return kZRNoErr;
}

}  // namespace

int32_t ZRCoreFilterToneEnhancer::createOutputImage(ZRCoreImage*& out) const {
  int32_t result = needInput(*this, out);
  if (result != kZRNoErr) return result;
  zrfilters::ToneSettings tone;
  tone.exposure = paramFloat(CFSTR("ToneEnhancerExposure"));
  tone.contrast = paramFloat(CFSTR("ToneEnhancerContrast"));
  tone.brightness = paramFloat(CFSTR("ToneEnhancerBrightness"));
  tone.highlights = paramFloat(CFSTR("ToneEnhancerHilites"));
  tone.shadows = paramFloat(CFSTR("ToneEnhancerShadows"));
  tone.whites = paramFloat(CFSTR("ToneEnhancerWhites"));
  tone.blacks = paramFloat(CFSTR("ToneEnhancerBlacks"));
  return zrfilters::chainDevelop(*this, {1, 1, 1}, zrfilters::VignetteSettings{}, tone, zrfilters::ColorSettings{},
                                 paramFloat(CFSTR("ToneEnhancerClarity")), inputImage(0), out);
}

int32_t ZRCoreFilterColorEnhancer::createOutputImage(ZRCoreImage*& out) const {
  int32_t result = needInput(*this, out);
  if (result != kZRNoErr) return result;
  zrfilters::ColorSettings color;
  color.saturation = paramFloat(CFSTR("ColorEnhancerSaturation"));
  color.vibrance = paramFloat(CFSTR("ColorEnhancerVibrance"));
  const std::array<float, 3> gains =
      zrfilters::gainsForRelativeTempTint(paramFloat(CFSTR("ColorEnhancerTemp")), paramFloat(CFSTR("ColorEnhancerTint")));
  return zrfilters::chainDevelop(*this, gains, zrfilters::VignetteSettings{}, zrfilters::ToneSettings{}, color, 0,
                                 inputImage(0), out);
}
