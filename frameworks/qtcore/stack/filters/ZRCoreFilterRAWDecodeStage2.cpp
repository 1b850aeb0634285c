/*
 * Develops a photo from its parameters: white balance, lens corrections, tone and colour, then
 * noise reduction and sharpening. The base class keeps the raw record and the as-shot kelvin and
 * tint taken from it, which anchor the conversion between relative and kelvin white balance in
 * both directions. createOutputImage gathers the settings, starts from the raw data or else the
 * input, and passes one owned image reference from step to step, so that each replaced image is
 * released once. The detail steps come last and work on the developed result.
 */
#include <ZRQtStack/ZRCoreFilterRAWDecodeStage2.h>

#include <ZRQtStack/ZRCoreFilterParamInfo.h>
#include <ZRQtStack/ZRCoreFilterToneEnhancer.h>
#include <ZRQtPixels/ZRCoreImage.h>
#include <ZRQtStack/ZRFilterParameterKeys.h>

#include "ZRCoreColorTemperature.h"
#include "ZRCoreDefringeOps.h"
#include "ZRCoreDevelopChain.h"
#include "ZRCoreDetailOps.h"
#include "ZRCoreRawLinearImage.h"
#include "ZRCoreToneOps.h"

#include <ZRDocument/ZRDocRawData.h>
#include <ZRLumex/ZRLumex.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

#include <algorithm>
#include <cmath>

namespace {

// One relative temperature step in mired, one relative tint step in kelvin tint units.
constexpr double kMiredStep = 50.0;
constexpr double kTintStep = 37.5;
// A distortion of 1 is this k of the radial map (negative: it pulls a barrel in).
constexpr float kDistortionScale = -0.15f;

}  // namespace

const float ZRCoreFilterRAWBase::kTempKelvinMin = 2000.0f;
const float ZRCoreFilterRAWBase::kTempKelvinMax = 50000.0f;
const float ZRCoreFilterRAWBase::kTempKelvinDef = 5500.0f;
const float ZRCoreFilterRAWBase::kTempTintDef = 0.0f;
const float ZRCoreFilterRAWBase::kTintKelvinDef = 0.0f;

// Steps are taken in mired, a million divided by kelvin, and not in kelvin itself. From an as-shot
// 5000 K, which is 200 mired, a temperature of 1 gives 150 mired, about 6667 K. asShotKelvin must
// not be 0.
void ZRCoreFilterRAWBase::relativeToKelvinTempertureTint(float temperature, float tint, float asShotKelvin,
                                                         float asShotTint, float& kelvin, float& kelvinTint) {
  // Warmer (positive) means a lower mired value than as shot.
  const double mired = 1.0e6 / asShotKelvin - temperature * kMiredStep;
  // A large step from a high as-shot value can reach zero or below: 25000 K is 40 mired, and one
  // step up gives -10. That is taken as the maximum instead of turning into a negative kelvin.
  const double k = mired > 0 ? 1.0e6 / mired : kTempKelvinMax;
  kelvin = static_cast<float>(std::min(std::max(k, double(kTempKelvinMin)), double(kTempKelvinMax)));
  // Unlike kelvin, the tint is not held to a range here.
  kelvinTint = static_cast<float>(asShotTint + tint * kTintStep);
}

// Inverse of relativeToKelvinTempertureTint: 6667 K against an as-shot 5000 K gives (200 - 150) /
// 50 = 1. A round trip returns the same temperature only if the kelvin value was not held at a
// limit on the way. kelvin must not be 0.
void ZRCoreFilterRAWBase::relativeTempTintFromKelvinTempTint(float kelvin, float kelvinTint, float asShotKelvin,
                                                             float asShotTint, float& temperature, float& tint) {
  temperature = static_cast<float>((1.0e6 / asShotKelvin - 1.0e6 / kelvin) / kMiredStep);
  tint = static_cast<float>((kelvinTint - asShotTint) / kTintStep);
}

// Values out of range are ignored, not clamped, and NaN fails both comparisons, so the earlier
// anchor stays. A later setRawDataRef with a different record overwrites both values.
void ZRCoreFilterRAWBase::setAsShot(float kelvin, float tint) {
  if (kelvin >= kTempKelvinMin && kelvin <= kTempKelvinMax) mAsShotKelvin = kelvin;
  if (std::isfinite(tint)) mAsShotTint = tint;
}

ZRCoreFilterRAWBase::~ZRCoreFilterRAWBase() {
  if (mRawData) ZRDocRawDataRelease(mRawData);
}

void ZRCoreFilterRAWBase::setRawDataRef(CImageDocRawData* rawData) {
  // Setting the same record again changes nothing, so values given through setAsShot survive it.
  if (rawData == mRawData) return;
  // The new record is retained before the old one is released, so that letting go of the old one
  // cannot take the new one with it.
  if (rawData) ZRDocRawDataRetain(rawData);
  if (mRawData) ZRDocRawDataRelease(mRawData);
  mRawData = rawData;
  // The kelvin values are anchored to the light the camera balanced for; a photo that is
  // not raw, or a record whose camera colour is unknown, keeps the defaults.
  mAsShotKelvin = kTempKelvinDef;
  mAsShotTint = kTintKelvinDef;
  ZRLumexData* data = nullptr;
  if (!rawData || ZRDocRawDataGetLumexData(rawData, &data) != 0 || !data) return;
  double kelvin = 0, tint = 0;
  if (!zrfilters::asShotColorTemperature(data->cameraToXYZ, data->asShotMultipliers, data->daylightMultipliers,
                                         kelvin, tint))
    return;
  // A computed light outside the kelvin range is held to its nearest end, so the anchor is never
  // one that setAsShot would refuse.
  mAsShotKelvin = static_cast<float>(std::clamp(kelvin, double{kTempKelvinMin}, double{kTempKelvinMax}));
  double tintMin = -150, tintMax = 150;
  // The tint limits come from the parameter's own entry when there is one; the figures above are
  // only the fallback.
  if (const ZRCoreFilterParamInfo* info = paramInfo(CFSTR(ZRPARAM_RAWDecodeTintKelvinKey))) {
    tintMin = info->minimum;
    tintMax = info->maximum;
  }
  mAsShotTint = static_cast<float>(std::clamp(tint, tintMin, tintMax));
}

bool ZRCoreFilterRAWBase::tempTintKelvinSet() const { return paramBool(CFSTR(ZRPARAM_RAWDecodeUseKelvinKey)); }

// Writes the kelvin pair from the relative pair, and updateTempTintKelvin does the reverse.
// Neither touches the switch read by tempTintKelvinSet, so which pair is rendered does not change
// here.
void ZRCoreFilterRAWBase::convertToKelvin() {
  float kelvin = 0, kelvinTint = 0;
  relativeToKelvinTempertureTint(paramFloat(CFSTR(ZRPARAM_ColorEnhancerTemp)), paramFloat(CFSTR(ZRPARAM_ColorEnhancerTint)),
                                 mAsShotKelvin, mAsShotTint, kelvin, kelvinTint);
  setParamFloat(CFSTR(ZRPARAM_RAWDecodeTempKelvinKey), kelvin);
  setParamFloat(CFSTR(ZRPARAM_RAWDecodeTintKelvinKey), kelvinTint);
}

void ZRCoreFilterRAWBase::updateTempTintKelvin() {
  float temperature = 0, tint = 0;
  relativeTempTintFromKelvinTempTint(paramFloat(CFSTR(ZRPARAM_RAWDecodeTempKelvinKey)), paramFloat(CFSTR(ZRPARAM_RAWDecodeTintKelvinKey)),
                                     mAsShotKelvin, mAsShotTint, temperature, tint);
  setParamFloat(CFSTR(ZRPARAM_ColorEnhancerTemp), temperature);
  setParamFloat(CFSTR(ZRPARAM_ColorEnhancerTint), tint);
}

int32_t ZRCoreFilterRAWDecodeStage2::createAutoValues(int32_t function, ZRCoreImage* image,
                                                      CFMutableDictionaryRef& values) const {
  // Both automatic functions hand analyseImage a different routine to run on the image; any other
  // function goes to the base class.
  if (function == kAutoTone) return analyseImage(image, &ZRCoreFilterToneEnhancer::createAutoToneValues, values);
  if (function == kAutoColor) return analyseImage(image, &ZRCoreFilterColorEnhancer::createAutoColorValues, values);
  return ZRCoreFilter::createAutoValues(function, image, values);
}

int32_t ZRCoreFilterRAWDecodeStage2::createOutputImage(ZRCoreImage*& out) const {
  out = nullptr;
  ZRCoreImage* input = inputImage(0);
  if (!input) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  // White balance as linear-light gains.
  std::array<float, 3> gains = {1, 1, 1};
  if (paramBool(CFSTR(ZRPARAM_RAWDecodePickKey))) {
    const ZRVec3F picked = paramZRVec3F(CFSTR(ZRPARAM_RAWDecodPickColorKey));
    // The floor keeps a black or negative channel from leading to a division by zero in the gains
    // below.
    const double lin[3] = {std::pow(std::max(picked.x, 1e-4f), zrfilters::kGamma),
                           std::pow(std::max(picked.y, 1e-4f), zrfilters::kGamma),
                           std::pow(std::max(picked.z, 1e-4f), zrfilters::kGamma)};
    // The gains turn the picked colour into a grey of the same weighted brightness. For linear
    // 0.5, 0.4, 0.2 the target is 0.408 and the gains are 0.816, 1.02 and 2.04, which bring each
    // channel to 0.408.
    const double target = 0.30 * lin[0] + 0.59 * lin[1] + 0.11 * lin[2];
    for (int i = 0; i < 3; ++i) gains[static_cast<size_t>(i)] = static_cast<float>(target / lin[i]);
  } else {
    float temperature = paramFloat(CFSTR(ZRPARAM_ColorEnhancerTemp)), tint = paramFloat(CFSTR(ZRPARAM_ColorEnhancerTint));
    // When kelvin is switched on, that pair replaces the relative values just read. It is
    // converted first because the gains are computed from relative steps.
    if (tempTintKelvinSet()) {
      relativeTempTintFromKelvinTempTint(paramFloat(CFSTR(ZRPARAM_RAWDecodeTempKelvinKey)),
                                         paramFloat(CFSTR(ZRPARAM_RAWDecodeTintKelvinKey)), asShotKelvin(), asShotTint(),
                                         temperature, tint);
    }
    gains = zrfilters::gainsForRelativeTempTint(temperature, tint);
  }

  zrfilters::ToneSettings tone;
  tone.exposure = paramFloat(CFSTR(ZRPARAM_ToneEnhancerExposure));
  tone.contrast = paramFloat(CFSTR(ZRPARAM_ToneEnhancerContrast));
  tone.brightness = paramFloat(CFSTR(ZRPARAM_ToneEnhancerBrightness));
  tone.highlights = paramFloat(CFSTR(ZRPARAM_ToneEnhancerHilites));
  tone.shadows = paramFloat(CFSTR(ZRPARAM_ToneEnhancerShadows));
  tone.whites = paramFloat(CFSTR(ZRPARAM_ToneEnhancerWhites));
  tone.blacks = paramFloat(CFSTR(ZRPARAM_ToneEnhancerBlacks));
  tone.dehaze = paramFloat(CFSTR(ZRPARAM_RAWDecodeDehaze));
  zrfilters::ColorSettings color;
  color.saturation = paramFloat(CFSTR(ZRPARAM_ColorEnhancerSaturation));

  const bool lens = paramBool(CFSTR(ZRPARAM_RAWDecodeEnableLensCorrect));
  zrfilters::VignetteSettings vignette;
  // With lens correction off, vignette and defringe keep their default settings and distortion is
  // 0, whatever values the parameters hold.
  if (lens) {
    vignette.amount = paramFloat(CFSTR(ZRPARAM_RAWDecodeVignetteKey));
    vignette.midpoint = paramFloat(CFSTR(ZRPARAM_RAWDecodeVignetteMidPointKey));
    vignette.frame = input->extent();
  }
  // From here on start is a reference this method owns. If there is no raw record, or no linear
  // image comes back for it, the input takes its place with an added reference, so the releases
  // below balance in both cases.
  ZRCoreImage* start = rawDataRef() ? zrfilters::createRawLinearImage(input, rawDataRef()) : nullptr;
  if (!start) {
    start = input;
    start->AddRef();
  }
  const float distortion = lens ? paramFloat(CFSTR(ZRPARAM_RAWDecodeDistortionKey)) : 0.0f;
  // Skipping the warp at zero spares the photo a needless resampling. A slider value of 0.5 is
  // passed on as -0.075.
  if (distortion != 0) {
    ZRCoreImage* straightened = zrrender::createRadialWarpImage(start, distortion * kDistortionScale);
    start->Release();
    start = straightened;
  }
  // Colour fringes are the lens's: reduced on the photo's own colours, before white
  // balance and tone move them.
  zrfilters::DefringeSettings defringe;
  if (lens) {
    defringe.purple = paramFloat(CFSTR(ZRPARAM_RAWDecodeDefringePurpleKey));
    defringe.green = paramFloat(CFSTR(ZRPARAM_RAWDecodeDefringeGreenKey));
  }
  // A null result means there is no defringed image to use, and start goes on unchanged.
  if (ZRCoreImage* clean = zrfilters::createDefringedImage(start, defringe, scale())) {
    start->Release();
    start = clean;
  }
  const int32_t result = zrfilters::chainDevelop(*this, gains, vignette, tone, color,
                                                 paramFloat(CFSTR(ZRPARAM_ToneEnhancerClarity)), start, out);
  // Released before the result is checked, so the reference is dropped on failure too.
  start->Release();
  if (result != kZRNoErr) return result;
  return addDetail(out);
}

// Takes over the caller's reference in image and leaves an owned one in its place, possibly to a
// different object.
int32_t ZRCoreFilterRAWDecodeStage2::addDetail(ZRCoreImage*& image) const {
  // Noise reduction, then sharpening, then the view the Details pane shows while one of
  // its sliders is held (transient switches: they render only while set). With Details
  // switched off the photo is neither sharpened nor smoothed, whatever the values kept.
  const bool details = paramBool(CFSTR(ZRPARAM_RAWDecodeEnableDetails));
  zrfilters::NoiseSettings noise;
  noise.luma = paramFloat(CFSTR(ZRPARAM_RAWDecodeDenoiseLuminanceKey));
  noise.lumaRadius = paramFloat(CFSTR(ZRPARAM_RAWDecodeDenoiseLumaRadiusKey));
  noise.colour = paramFloat(CFSTR(ZRPARAM_RAWDecodeDenoiseChromaKey));
  noise.colourRadius = paramFloat(CFSTR(ZRPARAM_RAWDecodeDenoiseChromaRadiusKey));
  // Swaps in the next step's image. A null keeps the current one, so a step that produces nothing
  // drops out of the chain. The old image is released only after the new one has been built from
  // it.
  const auto replace = [&image](ZRCoreImage* next) {
    if (!next) return;
    image->Release();
    image = next;
  };
  if (details) {
    replace(zrfilters::createNoiseReducedImage(image, noise, scale()));
    // image already refers to the noise-reduced result here, so swapping these two calls would
    // sharpen the noise before smoothing it.
    replace(zrfilters::createSharpenedImage(image, paramFloat(CFSTR(ZRPARAM_RAWDecodeSharpnessKey)),
                                            paramFloat(CFSTR(ZRPARAM_RAWDecodeMaskingKey)), scale()));
  }
  // At most one view is shown: edges come before chroma, and chroma before luma. The test stands
  // outside the details switch, so a view still renders with Details off, then from the
  // unsharpened, unsmoothed photo.
  if (paramBool(CFSTR(ZRPARAM_RAWDecodeShowEdgesOnlyKey))) {
    replace(zrfilters::createDetailView(image, zrfilters::DetailView::kEdges));
  } else if (paramBool(CFSTR(ZRPARAM_RAWDecodeShowChromaOnlyKey))) {
    replace(zrfilters::createDetailView(image, zrfilters::DetailView::kChroma));
  } else if (paramBool(CFSTR(ZRPARAM_RAWDecodeShowLumaOnlyKey))) {
    replace(zrfilters::createDetailView(image, zrfilters::DetailView::kLuma));
  }
  return kZRNoErr;
}
