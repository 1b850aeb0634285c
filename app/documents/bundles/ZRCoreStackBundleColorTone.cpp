/*
 * Turns the tone and colour settings into parameters of one raw filter, written through its stack
 * item by key. Each automatic function pairs a flag with a cached dictionary: the dictionary is
 * computed when first needed, applied to item 0, and computed again before a render if the flag is
 * on and the cache is empty. White balance works in relative or kelvin units, and a change of unit
 * drops the caches that depend on it. configure() must run before didConfigure(), which needs the
 * raw data to settle the unit. Archives get the flags and the preset number from here, not the
 * cached dictionaries.
 */
#include "ZRCoreStackBundleColorTone.h"

#include "PCBundleSupport.h"
#include "PCWhiteBalance.h"

#include <ZRQtStack/ZRCoreFilterRAWDecodeStage2.h>
#include <ZRQtStack/ZRCoreFilterToneEnhancer.h>
#include <ZRQtStack/ZRCoreStackCtrlr.h>
#include <ZRQtStack/ZRCoreStackImageParams.h>
#include <ZRQtStack/ZRCoreStackItem.h>
#include <ZRQtStack/ZRFilterParameterKeys.h>

#include <ZRDocument/ZRDocRawData.h>
#include <ZRLumex/ZRLumex.h>

#include <ZRCore/ZRErrors.h>

#include <CoreFoundation/CFNumber.h>

#include <algorithm>
#include <cmath>

// The three lists stay empty until initStatics() has run; before that, the default tests below
// would hand isKeysDefault() no keys to check.
QStringList ZRCoreStackBundleColorTone::sStandardKeys;
QStringList ZRCoreStackBundleColorTone::sDetailKeys;
QStringList ZRCoreStackBundleColorTone::sLensKeys;

namespace {
// Temperature, tint and saturation have the same key names in the raw item and in the colour
// enhancer, so these constants serve both.
const CFStringRef kTemp = CFSTR(ZRPARAM_ColorEnhancerTemp);
const CFStringRef kTint = CFSTR(ZRPARAM_ColorEnhancerTint);
const CFStringRef kSaturation = CFSTR(ZRPARAM_ColorEnhancerSaturation);
const CFStringRef kUseKelvin = CFSTR(ZRPARAM_RAWDecodeUseKelvinKey);
const CFStringRef kTempKelvin = CFSTR(ZRPARAM_RAWDecodeTempKelvinKey);
const CFStringRef kTintKelvin = CFSTR(ZRPARAM_RAWDecodeTintKelvinKey);
const CFStringRef kPick = CFSTR(ZRPARAM_RAWDecodePickKey);
const CFStringRef kPickColor = CFSTR(ZRPARAM_RAWDecodPickColorKey);
// These three names are written into archives. Renaming one cuts off the value in settings that
// are already stored.
const CFStringRef kAutoToneKey = CFSTR("auto_tone");
const CFStringRef kWhiteBalanceKey = CFSTR("white_balance");
const CFStringRef kAutoColorKey = CFSTR("auto_color");

// The dictionaries passed in retain their values, so the number created here is released once it
// is stored.
void setFloat(CFMutableDictionaryRef dict, CFStringRef key, float value) {
  CFNumberRef number = CFNumberCreate(nullptr, kCFNumberFloatType, &value);
  CFDictionarySetValue(dict, key, number);
  CFRelease(number);
}

// The caller owns the returned string and must release it, as the loop in resetName() does.
CFStringRef cfKey(const QString& key) { return pcbundle::createCFString(key); }

// Tests a converted pair as a whole, because the callers replace both values when either one is
// NaN or infinite.
bool finite(float a, float b) { return std::isfinite(a) && std::isfinite(b); }
}  // namespace

void ZRCoreStackBundleColorTone::initStatics() {
  // Temperature and tint are not in this list: isDefaultStandard() judges white balance by the
  // preset number and the two pick keys.
  sStandardKeys = QStringList{ZRPARAM_ToneEnhancerExposure, ZRPARAM_ToneEnhancerContrast, ZRPARAM_ToneEnhancerBrightness,
                              ZRPARAM_ToneEnhancerShadows,  ZRPARAM_ToneEnhancerHilites,  ZRPARAM_ToneEnhancerWhites,
                              ZRPARAM_ToneEnhancerBlacks,   ZRPARAM_RAWDecodeDehaze,      ZRPARAM_ToneEnhancerClarity,
                              ZRPARAM_ColorEnhancerSaturation, ZRPARAM_RAWDecodePickKey,  ZRPARAM_RAWDecodPickColorKey};
  sDetailKeys = QStringList{ZRPARAM_RAWDecodeSharpnessKey,        ZRPARAM_RAWDecodeMaskingKey,
                            ZRPARAM_RAWDecodeDenoiseLuminanceKey, ZRPARAM_RAWDecodeDenoiseChromaKey,
                            ZRPARAM_RAWDecodeDenoiseLumaRadiusKey, ZRPARAM_RAWDecodeDenoiseChromaRadiusKey};
  sLensKeys = QStringList{ZRPARAM_RAWDecodeDistortionKey, ZRPARAM_RAWDecodeVignetteKey, ZRPARAM_RAWDecodeVignetteMidPointKey,
                          ZRPARAM_RAWDecodeDefringePurpleKey, ZRPARAM_RAWDecodeDefringeGreenKey};
}

ZRCoreStackBundleColorTone::ZRCoreStackBundleColorTone() {
  // Besides the five correction amounts of sLensKeys this set has the keys that identify the lens,
  // because childChanged() must refresh the geometry when either kind changes.
  mLensKeySet = QStringList{ZRPARAM_RAWDecodeDistortionKey,      ZRPARAM_RAWDecodeVignetteKey,
                            ZRPARAM_RAWDecodeVignetteMidPointKey, ZRPARAM_RAWDecodeDefringePurpleKey,
                            ZRPARAM_RAWDecodeDefringeGreenKey,    ZRPARAM_RAWDecodeLensCameraMakerKey,
                            ZRPARAM_RAWDecodeLensCameraModelKey,  ZRPARAM_RAWDecodeLensMakerKey,
                            ZRPARAM_RAWDecodeLensModelKey,        ZRPARAM_RAWDecodeLensApertureKey,
                            ZRPARAM_RAWDecodeLensFocalLengthKey,  ZRPARAM_RAWDecodeLensFocalLengthIn35mmKey};
  std::sort(mLensKeySet.begin(), mLensKeySet.end());
}

ZRCoreStackBundleColorTone::~ZRCoreStackBundleColorTone() {
  pcbundle::retainDict(mAutoToneValues, nullptr);
  pcbundle::retainDict(mWhiteBalanceValues, nullptr);
  pcbundle::retainDict(mAutoColorValues, nullptr);
}

ZRCoreFilterRAWDecodeStage2* ZRCoreStackBundleColorTone::rawFilter() const {
  return filterAtIndex<ZRCoreFilterRAWDecodeStage2>(0);
}

ZRCoreFilterColorEnhancer* ZRCoreStackBundleColorTone::colorFilter() const {
  return filterAtIndex<ZRCoreFilterColorEnhancer>(1);
}

// A missing filter counts as not raw, so when isRaw() is true the filter exists. The answer
// depends on configure() having handed over the raw data.
bool ZRCoreStackBundleColorTone::isNonRaw() const {
  ZRCoreFilterRAWDecodeStage2* raw = rawFilter();
  return !raw || !raw->rawDataRef();
}

// Stays false without raw data, so a photo with a raw proxy is also raw by the test of isNonRaw().
bool ZRCoreStackBundleColorTone::hasRawProxy() const {
  ZRCoreFilterRAWDecodeStage2* raw = rawFilter();
  bool proxy = false;
  if (raw && raw->rawDataRef()) ZRDocRawDataIsRawProxy(raw->rawDataRef(), &proxy);
  return proxy;
}

void ZRCoreStackBundleColorTone::resetInverseTransform() {
  if (ZRCoreStackCtrlr* ctrlr = stackCtrlr()) ctrlr->resetInverseTransform();
}

// As-shot kelvin values differ from photo to photo, so they are converted from the filter's shot
// values each time. Without a filter the class defaults take their place.
void ZRCoreStackBundleColorTone::asShotKelvin(float& kelvin, float& kelvinTint) const {
  ZRCoreFilterRAWDecodeStage2* raw = rawFilter();
  const float shotKelvin = raw ? raw->asShotKelvin() : ZRCoreFilterRAWBase::kTempKelvinDef;
  const float shotTint = raw ? raw->asShotTint() : ZRCoreFilterRAWBase::kTintKelvinDef;
  ZRCoreFilterRAWBase::relativeToKelvinTempertureTint(0.0f, 0.0f, shotKelvin, shotTint, kelvin, kelvinTint);
}

// Configuration ---------------------------------------------------------------------------

int32_t ZRCoreStackBundleColorTone::configure(ZRCoreImage* image, ZRCoreImage* secondImage,
                                              CImageDocRawData* rawData) {
  ZRCoreFilterColorEnhancer* color = colorFilter();
  auto neutral = [color]() {
    if (!color) return;
    color->setParamFloat(kTemp, 0.0f);
    color->setParamFloat(kTint, 0.0f);
    color->setParamFloat(kSaturation, 0.0f);
  };
  // Without an image only the colour enhancer is made neutral; the raw filter keeps the inputs and
  // raw data of an earlier call.
  if (!image) {
    neutral();
    return kZRNoErr;
  }
  // A photo that is not raw has no raw data; a raw data wrapper must hold its record.
  if (rawData) {
    // The record is fetched just to prove that it exists. This happens before the filter is
    // touched, so a failure leaves its earlier inputs in place.
    ZRLumexData* data = nullptr;
    const int32_t result = ZRDocRawDataGetLumexData(rawData, &data);
    if (result != kZRNoErr) return PC_LOGGED(result);
  }
  if (ZRCoreFilterRAWDecodeStage2* raw = rawFilter()) {
    raw->setInputImage(1, image);
    raw->setInputImage(2, secondImage);
    // A null reference is stored too: that is what makes isNonRaw() true after a change from a raw
    // photo to an ordinary one.
    raw->setRawDataRef(rawData);
  }
  // Only the raw filter applies temperature, tint and saturation.
  neutral();
  return kZRNoErr;
}

int32_t ZRCoreStackBundleColorTone::didConfigure() {
  const int32_t result = ZRCoreStackBundle::didConfigure();
  if (result != kZRNoErr) return PC_LOGGED(result);
  ZRCoreFilterRAWDecodeStage2* raw = rawFilter();
  if (!raw) return kZRNoErr;
  // Kelvin values that were stored with the settings are kept; a switch to kelvin made
  // here starts from the relative values.
  const bool kelvinStored = raw->tempTintKelvinSet();
  // kelvinStored is read before this switch, so kelvin turned on here cannot pass for stored
  // values. A fresh raw photo with nothing stored gets the switch and then the conversion below;
  // one with a stored kelvin pair keeps its numbers.
  if (mFreshSettings && isRaw()) raw->setParamBool(kUseKelvin, true);
  // Cleared for photos that are not raw as well, so a later configuration does not override the
  // unit chosen since.
  mFreshSettings = false;
  // Settings that ask for kelvin on a photo without raw data fall back to relative units here, and
  // the unused kelvin pair returns to its defaults.
  if (!raw->paramBool(kUseKelvin) || isNonRaw()) {
    raw->setParamBool(kUseKelvin, false);
    raw->setParamFloat(kTempKelvin, ZRCoreFilterRAWBase::kTempKelvinDef);
    raw->setParamFloat(kTintKelvin, ZRCoreFilterRAWBase::kTintKelvinDef);
  } else if (!kelvinStored) {
    raw->convertToKelvin();
  }
  return kZRNoErr;
}

// Automatic values -------------------------------------------------------------------------

void ZRCoreStackBundleColorTone::setAutoToneValues(CFDictionaryRef values) { pcbundle::retainDict(mAutoToneValues, values); }
// The setter takes its own reference, so the caller still releases the one it has. Null empties
// the cache, which makes the next render compute the values again if auto colour is on.
void ZRCoreStackBundleColorTone::setAutoColorValues(CFDictionaryRef values) {
  pcbundle::retainDict(mAutoColorValues, values);
}
void ZRCoreStackBundleColorTone::setWhiteBalanceValues(CFDictionaryRef values) {
  pcbundle::retainDict(mWhiteBalanceValues, values);
}

// Only fills the cache; the callers apply the values to the raw item. On failure the earlier cache
// stays. On success the dictionary arrives with a reference owned here, released once the setter
// has taken its own.
int32_t ZRCoreStackBundleColorTone::updateAutoToneValues() {
  CFDictionaryRef values = nullptr;
  const int32_t result = pcbundle::computeAutoValues(this, rawFilter(), ZRCoreFilter::kAutoTone, values);
  if (result != kZRNoErr) return result;
  setAutoToneValues(values);
  CFRelease(values);
  return kZRNoErr;
}

int32_t ZRCoreStackBundleColorTone::updateAutoColorValues() {
  CFDictionaryRef values = nullptr;
  const int32_t result = pcbundle::computeAutoValues(this, rawFilter(), ZRCoreFilter::kAutoColor, values);
  if (result != kZRNoErr) return result;
  setAutoColorValues(values);
  CFRelease(values);
  return kZRNoErr;
}

// No item or no values counts as success, so a caller goes on to set its flag although nothing was
// written.
int32_t ZRCoreStackBundleColorTone::applyToRaw(CFDictionaryRef values) {
  ZRCoreStackItem* item = rawStackItem();
  if (!item || !values) return kZRNoErr;
  return PC_LOGGED(item->applyInfo(values));
}

// Switching off only clears the flag: the applied values stay in item 0 as ordinary settings, and
// the cache stays too. Switching on again applies that same cache without a new computation.
int32_t ZRCoreStackBundleColorTone::setAutoTone(bool on) {
  if (on == mAutoTone) return kZRNoErr;
  if (!on) {
    mAutoTone = false;
    return kZRNoErr;
  }
  if (!mAutoToneValues) {
    const int32_t result = updateAutoToneValues();
    if (result != kZRNoErr) return result;
  }
  const int32_t result = applyToRaw(mAutoToneValues);
  if (result != kZRNoErr) return result;
  // Set after the values were applied, so that a failure above leaves auto tone off.
  mAutoTone = true;
  invalidateEffectImage();
  return kZRNoErr;
}

int32_t ZRCoreStackBundleColorTone::setAutoColor(bool on) {
  if (on == mAutoColor) return kZRNoErr;
  if (on) {
    if (!mAutoColorValues) {
      const int32_t result = updateAutoColorValues();
      if (result != kZRNoErr) return result;
    }
    const int32_t result = applyToRaw(mAutoColorValues);
    if (result != kZRNoErr) return result;
    // The automatic values must be in item 0 by now, because updateWhiteBalanceValues() starts
    // from the item's current pair and records the result for the preset.
    mWhiteBalance = PCWhiteBalance::kAuto;
    updateWhiteBalanceValues();
    invalidateEffectImage();
  }
  // Reached directly when switching off: the applied colour values and the kAuto preset stay as
  // they are.
  mAutoColor = on;
  return kZRNoErr;
}

// White balance and units -------------------------------------------------------------------

void ZRCoreStackBundleColorTone::setWhiteBalance(int32_t mode) {
  // The mode is stored first because the update reads it from the member, not from an argument.
  mWhiteBalance = mode;
  updateWhiteBalanceValues();
  invalidateEffectImage();
}

// Works out the pair for the current preset, writes it to item 0 and caches it. Only the pair of
// the active unit is touched; the other one keeps its old numbers.
void ZRCoreStackBundleColorTone::updateWhiteBalanceValues() {
  ZRCoreStackItem* item = rawStackItem();
  ZRCoreFilterRAWDecodeStage2* raw = rawFilter();
  if (!item || !raw) return;
  CFMutableDictionaryRef values =
      CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
  // A photo without raw data takes this branch even if its kelvin switch is on, so it can only get
  // relative values.
  if (isNonRaw() || !item->paramBool(kUseKelvin)) {
    float temperature = item->paramFloat(kTemp);
    float tintValue = item->paramFloat(kTint);
    // The current pair goes in as the starting value, so whatever the preset leaves alone is
    // written back unchanged.
    PCWhiteBalance::relativeForMode(mWhiteBalance, raw->asShotKelvin(), raw->asShotTint(), temperature, tintValue);
    item->setParamFloat(kTemp, temperature);
    item->setParamFloat(kTint, tintValue);
    // The cache is filled from the item, not from the local values, so it holds what the item
    // reports after the write.
    setFloat(values, kTemp, item->paramFloat(kTemp));
    setFloat(values, kTint, item->paramFloat(kTint));
  } else {
    float kelvin = item->paramFloat(kTempKelvin);
    float kelvinTint = item->paramFloat(kTintKelvin);
    // As Shot is handled apart because kelvinForMode() is not given the shot values, and this
    // preset has no fixed kelvin number.
    if (mWhiteBalance == PCWhiteBalance::kAsShot) {
      asShotKelvin(kelvin, kelvinTint);
    } else {
      PCWhiteBalance::kelvinForMode(mWhiteBalance, kelvin, kelvinTint);
    }
    item->setParamFloat(kTempKelvin, kelvin);
    item->setParamFloat(kTintKelvin, kelvinTint);
    setFloat(values, kTempKelvin, item->paramFloat(kTempKelvin));
    setFloat(values, kTintKelvin, item->paramFloat(kTintKelvin));
  }
  setWhiteBalanceValues(values);
  CFRelease(values);
}

bool ZRCoreStackBundleColorTone::useKelvin() const {
  ZRCoreStackItem* item = rawStackItem();
  return item && item->paramBool(kUseKelvin);
}

void ZRCoreStackBundleColorTone::setUseKelvin(bool on) {
  ZRCoreStackItem* item = rawStackItem();
  ZRCoreFilterRAWDecodeStage2* raw = rawFilter();
  if (!item || !raw) return;
  // Read before the switch is written, since the way back to relative units needs to know whether
  // there was a kelvin pair to convert.
  const bool wasKelvin = raw->tempTintKelvinSet();
  item->setParamBool(kUseKelvin, on);
  if (on) {
    raw->convertToKelvin();
  } else if (wasKelvin) {
    // Converts only when kelvin values were set. Otherwise the relative pair is still the valid
    // one, and a conversion from the unused kelvin pair would overwrite it.
    float temperature = 0, tintValue = 0;
    ZRCoreFilterRAWBase::relativeTempTintFromKelvinTempTint(raw->paramFloat(kTempKelvin), raw->paramFloat(kTintKelvin),
                                                            raw->asShotKelvin(), raw->asShotTint(), temperature,
                                                            tintValue);
    // One bad value discards both. The pair (0, 0) is the photo as shot, while half of a failed
    // conversion would give a colour nobody chose.
    if (!finite(temperature, tintValue)) temperature = tintValue = 0.0f;
    raw->setParamFloat(kTemp, temperature);
    raw->setParamFloat(kTint, tintValue);
  }
  // Values kept for the old units are made again in the new ones.
  setAutoColorValues(nullptr);
  // The next prepareToCreateImage() fills the gap: with auto colour on it computes and applies new
  // automatic values, otherwise it applies the current preset in the new unit.
  setWhiteBalanceValues(nullptr);
}

// The argument selects which stored pair is read; nothing is converted. Asking for the unit that
// is not active returns whatever that pair last held.
float ZRCoreStackBundleColorTone::temperature(bool kelvin) const {
  ZRCoreStackItem* item = rawStackItem();
  return item ? item->paramFloat(kelvin ? kTempKelvin : kTemp) : 0.0f;
}

float ZRCoreStackBundleColorTone::tint(bool kelvin) const {
  ZRCoreStackItem* item = rawStackItem();
  return item ? item->paramFloat(kelvin ? kTintKelvin : kTint) : 0.0f;
}

// Writes one value of the selected pair and leaves the other unit, the preset number and the
// cached values as they were.
void ZRCoreStackBundleColorTone::setTemperature(bool kelvin, float value) {
  if (ZRCoreStackItem* item = rawStackItem()) item->setParamFloat(kelvin ? kTempKelvin : kTemp, value);
}

void ZRCoreStackBundleColorTone::setTint(bool kelvin, float value) {
  if (ZRCoreStackItem* item = rawStackItem()) item->setParamFloat(kelvin ? kTintKelvin : kTint, value);
}

void ZRCoreStackBundleColorTone::updateTempTintKelvin() {
  if (ZRCoreFilterRAWDecodeStage2* raw = rawFilter()) raw->updateTempTintKelvin();
}

// Switches the picked white balance without touching the stored colour, so switching it on again
// brings back the last pick.
void ZRCoreStackBundleColorTone::setCustomWB(bool on) {
  if (ZRCoreStackItem* item = rawStackItem()) item->setParamBool(kPick, on);
}

// Stores a new pick and switches it on in one call; setCustomWBColor() changes the colour and
// leaves the switch alone.
void ZRCoreStackBundleColorTone::setCustomWB(ZRVec3F color) {
  if (ZRCoreStackItem* item = rawStackItem()) {
    item->setParamBool(kPick, true);
    item->setParamZRVec3F(kPickColor, color);
  }
}

void ZRCoreStackBundleColorTone::setCustomWBColor(ZRVec3F color) {
  if (ZRCoreStackItem* item = rawStackItem()) item->setParamZRVec3F(kPickColor, color);
}

bool ZRCoreStackBundleColorTone::customWB() const {
  ZRCoreStackItem* item = rawStackItem();
  return item && item->paramBool(kPick);
}

// Lens data ----------------------------------------------------------------------------------

void ZRCoreStackBundleColorTone::setLensData(const ZRLumexLensData* lensData) {
  ZRCoreStackItem* item = rawStackItem();
  // Null lens data keeps the lens that is already set; it does not clear it.
  if (!item || !lensData) return;
  // A missing name is stored as an empty string, so that no name from the previous lens stays
  // behind.
  auto text = [](CFStringRef value) { return value ? value : CFSTR(""); };
  item->setParamCFString(CFSTR(ZRPARAM_RAWDecodeLensCameraMakerKey), text(lensData->cameraMake));
  item->setParamCFString(CFSTR(ZRPARAM_RAWDecodeLensCameraModelKey), text(lensData->cameraModel));
  item->setParamCFString(CFSTR(ZRPARAM_RAWDecodeLensMakerKey), text(lensData->lensMake));
  item->setParamCFString(CFSTR(ZRPARAM_RAWDecodeLensModelKey), text(lensData->lensModel));
  // The three numbers are stored as aperture, focal length and 35 mm focal length.
  // isDefaultLensCorrect() takes a zero in any of them as a lens that is not fully known.
  item->setParamFloat(CFSTR(ZRPARAM_RAWDecodeLensApertureKey), lensData->first);
  item->setParamFloat(CFSTR(ZRPARAM_RAWDecodeLensFocalLengthKey), lensData->second);
  item->setParamFloat(CFSTR(ZRPARAM_RAWDecodeLensFocalLengthIn35mmKey), lensData->third);
  // Comes after the last key, so the render and the mapping follow the complete lens and not a mix
  // of old and new.
  updateLensData();
}

// The raw filter reads the lens keys at each render; what must follow a new lens is the
// render and the point mapping.
void ZRCoreStackBundleColorTone::updateLensData() {
  invalidateEntireImage();
  resetInverseTransform();
}

// Returns true only when the switch really changed, so a caller can tell whether a new render is
// worthwhile. The three switches are independent: turning one on does not turn the others off.
bool ZRCoreStackBundleColorTone::setPreviewSwitch(CFStringRef key, bool on) {
  ZRCoreStackItem* item = rawStackItem();
  if (!item || item->paramBool(key) == on) return false;
  item->setParamBool(key, on);
  return true;
}

bool ZRCoreStackBundleColorTone::setShowLumaOnly(bool on) { return setPreviewSwitch(CFSTR(ZRPARAM_RAWDecodeShowLumaOnlyKey), on); }
bool ZRCoreStackBundleColorTone::setShowChromaOnly(bool on) {
  return setPreviewSwitch(CFSTR(ZRPARAM_RAWDecodeShowChromaOnlyKey), on);
}
bool ZRCoreStackBundleColorTone::setShowEdgesOnly(bool on) {
  return setPreviewSwitch(CFSTR(ZRPARAM_RAWDecodeShowEdgesOnlyKey), on);
}

// Each use defines a getter and a setter for one parameter of item 0. A macro is needed because
// CFSTR accepts only a string literal. Without an item the getter gives 0 and the setter does
// nothing.
#define PC_FLOAT_ACCESSORS(getter, setter, key)                                              \
  float ZRCoreStackBundleColorTone::getter() const {                                         \
    ZRCoreStackItem* item = rawStackItem();                                                  \
    return item ? item->paramFloat(CFSTR(key)) : 0.0f;                                       \
  }                                                                                          \
  void ZRCoreStackBundleColorTone::setter(float value) {                                     \
    if (ZRCoreStackItem* item = rawStackItem()) item->setParamFloat(CFSTR(key), value);      \
  }
PC_FLOAT_ACCESSORS(blacks, setBlacks, ZRPARAM_ToneEnhancerBlacks)
PC_FLOAT_ACCESSORS(whites, setWhites, ZRPARAM_ToneEnhancerWhites)
PC_FLOAT_ACCESSORS(exposure, setExposure, ZRPARAM_ToneEnhancerExposure)
PC_FLOAT_ACCESSORS(contrast, setContrast, ZRPARAM_ToneEnhancerContrast)
PC_FLOAT_ACCESSORS(shadows, setShadows, ZRPARAM_ToneEnhancerShadows)
PC_FLOAT_ACCESSORS(hilites, setHilites, ZRPARAM_ToneEnhancerHilites)
#undef PC_FLOAT_ACCESSORS

// Defaults and equality ----------------------------------------------------------------------

bool ZRCoreStackBundleColorTone::isDefaultStandard() const {
  // An automatic function or a preset other than As Shot counts as a change by itself, even if the
  // values it gave equal the defaults.
  if (mAutoTone || mAutoColor || mWhiteBalance != PCWhiteBalance::kAsShot) return false;
  ZRCoreStackItem* item = rawStackItem();
  return !item || item->isKeysDefault(sStandardKeys);
}

// With the details switch off the stored amounts have no say: a changed sharpness still counts as
// default until the switch is turned on.
bool ZRCoreStackBundleColorTone::isDefaultDetail() const {
  ZRCoreFilterRAWDecodeStage2* raw = rawFilter();
  if (!raw || !raw->paramBool(CFSTR(ZRPARAM_RAWDecodeEnableDetails))) return true;
  return raw->isKeysDefault(sDetailKeys);
}

bool ZRCoreStackBundleColorTone::isDefaultLensCorrect() const {
  ZRCoreFilterRAWDecodeStage2* raw = rawFilter();
  if (!raw || !raw->paramBool(CFSTR(ZRPARAM_RAWDecodeEnableLensCorrect))) return true;
  // Changed amounts settle the answer; with unchanged ones the lens decides. Aperture 2.8, focal
  // length 35 and 35 mm length 52 are all non-zero, so the result is false; with the last one at 0
  // it is true.
  if (!raw->isKeysDefault(sLensKeys)) return false;
  // A correction that knows the whole lens (aperture and both focal lengths) is one the
  // user gets from the profile, not the default of an unknown lens.
  return raw->paramFloat(CFSTR(ZRPARAM_RAWDecodeLensApertureKey)) == 0.0f ||
         raw->paramFloat(CFSTR(ZRPARAM_RAWDecodeLensFocalLengthKey)) == 0.0f ||
         raw->paramFloat(CFSTR(ZRPARAM_RAWDecodeLensFocalLengthIn35mmKey)) == 0.0f;
}

bool ZRCoreStackBundleColorTone::isDefault() const {
  return isDefaultStandard() && isDefaultDetail() && isDefaultLensCorrect();
}

bool ZRCoreStackBundleColorTone::isEqual(const ZRCoreStackNode& other) const {
  const auto* that = dynamic_cast<const ZRCoreStackBundleColorTone*>(&other);
  if (!that || mAutoTone != that->mAutoTone) return false;
  // The full comparison runs only when no automatic function is on in either bundle. With auto
  // tone on in both, equal auto colour flags are enough, even if the exposures differ; auto colour
  // on in just one makes them unequal.
  if (!mAutoTone && !mAutoColor && !that->mAutoColor) return ZRCoreStackBundle::isEqual(other);
  // Values an automatic function computed are not compared.
  return mAutoColor == that->mAutoColor;
}

// Archive ---------------------------------------------------------------------------------------

int32_t ZRCoreStackBundleColorTone::createInfo(IZRCoreStackCreateArchiveDelegate* delegate,
                                               CFMutableDictionaryRef& info) {
  ZRCoreFilterRAWDecodeStage2* raw = rawFilter();
  // Must come before the base class writes the parameters, as the refreshed pair is archived from
  // the filter itself. Saving therefore changes the live relative values, while the kelvin pair
  // stays as it is.
  if (delegate && raw && hasRawProxy() && isRaw() && raw->paramBool(kUseKelvin)) {
    // The archive always carries relative values that match the kelvin ones.
    float temperature = 0, tintValue = 0;
    ZRCoreFilterRAWBase::relativeTempTintFromKelvinTempTint(raw->paramFloat(kTempKelvin), raw->paramFloat(kTintKelvin),
                                                            raw->asShotKelvin(), raw->asShotTint(), temperature,
                                                            tintValue);
    if (!finite(temperature, tintValue)) temperature = tintValue = ZRCoreFilterRAWBase::kTempTintDef;
    raw->setParamFloat(kTemp, temperature);
    raw->setParamFloat(kTint, tintValue);
  }
  const int32_t result = ZRCoreStackBundle::createInfo(delegate, info);
  if (result != kZRNoErr) return PC_LOGGED(result);
  // Added after the base call, because info is passed by reference and that call may be the one
  // that sets it.
  pcbundle::setDictBool(info, kAutoToneKey, mAutoTone);
  pcbundle::setDictInt(info, kWhiteBalanceKey, mWhiteBalance);
  pcbundle::setDictBool(info, kAutoColorKey, mAutoColor);
  return kZRNoErr;
}

// Sets the members only and applies nothing. If an automatic flag is loaded while its cache is
// empty, prepareToCreateImage() computes the values before the first render.
void ZRCoreStackBundleColorTone::readFlags(CFDictionaryRef info) {
  mAutoTone = pcbundle::dictBool(info, kAutoToneKey);
  // A missing entry reads as As Shot. The range test below relies on kAsShot being the lowest mode
  // number and kCustom the highest, so a new mode has to be numbered between them.
  const int32_t mode = pcbundle::dictInt(info, kWhiteBalanceKey, PCWhiteBalance::kAsShot);
  // A mode outside the pane's list would match no preset: it loads as As Shot.
  mWhiteBalance = mode >= PCWhiteBalance::kAsShot && mode <= PCWhiteBalance::kCustom ? mode : PCWhiteBalance::kAsShot;
  mAutoColor = pcbundle::dictBool(info, kAutoColorKey);
}

int32_t ZRCoreStackBundleColorTone::loadInfo(IZRCoreStackLoadArchiveDelete* delegate, CFDictionaryRef info) {
  // The base class goes first, so a failed load leaves the flags and the preset as they were.
  const int32_t result = ZRCoreStackBundle::loadInfo(delegate, info);
  if (result != kZRNoErr) return PC_LOGGED(result);
  readFlags(info);
  return kZRNoErr;
}

int32_t ZRCoreStackBundleColorTone::reloadInfo(CFDictionaryRef info) {
  const int32_t result = ZRCoreStackBundle::reloadInfo(info);
  if (result != kZRNoErr) return PC_LOGGED(result);
  readFlags(info);
  return kZRNoErr;
}

int32_t ZRCoreStackBundleColorTone::reset() {
  const int32_t result = ZRCoreStackBundle::reset();
  if (result != kZRNoErr) return PC_LOGGED(result);
  mAutoTone = mAutoColor = false;
  mWhiteBalance = PCWhiteBalance::kAsShot;
  // Follows the change of mode, so that item 0 and the cache both get the as-shot pair in the
  // active unit.
  updateWhiteBalanceValues();
  return kZRNoErr;
}

// The name is ignored and the same keys are reset for any name. Of the detail and lens amounts
// only sharpness and distortion are in the list; masking, noise reduction, vignette and defringe
// keep their values.
int32_t ZRCoreStackBundleColorTone::resetName(const QString&) {
  static const char* const kToneKeys[] = {
      ZRPARAM_ToneEnhancerExposure, ZRPARAM_ToneEnhancerContrast, ZRPARAM_ToneEnhancerBrightness, ZRPARAM_ToneEnhancerShadows,
      ZRPARAM_ToneEnhancerHilites,  ZRPARAM_ToneEnhancerWhites,   ZRPARAM_ToneEnhancerBlacks,     ZRPARAM_RAWDecodeDehaze,
      ZRPARAM_ToneEnhancerClarity,  ZRPARAM_ColorEnhancerTemp,    ZRPARAM_ColorEnhancerTint,      ZRPARAM_ColorEnhancerSaturation,
      ZRPARAM_RAWDecodePickKey,     ZRPARAM_RAWDecodPickColorKey, ZRPARAM_RAWDecodeDistortionKey, ZRPARAM_RAWDecodeSharpnessKey};
  ZRCoreStackItem* item = rawStackItem();
  if (item) {
    for (const char* key : kToneKeys) {
      CFStringRef cf = cfKey(QString::fromLatin1(key));
      item->resetKey(cf);
      CFRelease(cf);
    }
    // For a raw proxy the neutral kelvin pair is the as-shot one, which a fixed key default cannot
    // express. Since a proxy is always raw here, this branch and the next cover every photo.
    if (hasRawProxy() && isRaw()) {
      float kelvin = 0, kelvinTint = 0;
      asShotKelvin(kelvin, kelvinTint);
      item->setParamFloat(kTempKelvin, kelvin);
      item->setParamFloat(kTintKelvin, kelvinTint);
    } else if (!hasRawProxy()) {
      item->resetKey(kTempKelvin);
      item->resetKey(kTintKelvin);
    }
  }
  if (ZRCoreStackItem* color = colorStackItem()) color->reset();
  mAutoTone = mAutoColor = false;
  mWhiteBalance = PCWhiteBalance::kAsShot;
  // For a raw photo in kelvin units without a proxy, this also replaces the key defaults set above
  // with the as-shot pair.
  updateWhiteBalanceValues();
  return kZRNoErr;
}

// Resetting a kelvin key of a raw photo means going back to the shot value, not to a fixed
// default. Only the requested half is written, so resetting the temperature keeps the tint; all
// other keys go to the base class.
int32_t ZRCoreStackBundleColorTone::resetStackItemKey(ZRCoreStackItem* item, CFStringRef key) {
  if (item && item == rawStackItem() && isRaw() && key &&
      (CFEqual(key, kTempKelvin) || CFEqual(key, kTintKelvin))) {
    float kelvin = 0, kelvinTint = 0;
    asShotKelvin(kelvin, kelvinTint);
    item->setParamFloat(key, CFEqual(key, kTempKelvin) ? kelvin : kelvinTint);
    return kZRNoErr;
  }
  return ZRCoreStackBundle::resetStackItemKey(item, key);
}

void ZRCoreStackBundleColorTone::childChanged(ZRCoreStackNode* node, CFStringRef key) {
  // A null key does not say what changed, so it is treated like a lens key.
  if (!key || mLensKeySet.contains(pcbundle::qstring(key))) {
    ZRCoreStackBundle::childChanged(node, key);
    invalidate(2, 2);
    // Lens keys can alter the distortion, so points mapped with the old geometry would no longer
    // match the image.
    resetInverseTransform();
    return;
  }
  ZRCoreStackBundle::childChanged(node, key);
}

// Rendering ------------------------------------------------------------------------------------

int32_t ZRCoreStackBundleColorTone::prepareToCreateImage() {
  int32_t result = ZRCoreStackBundle::prepareToCreateImage();
  if (result != kZRNoErr) return PC_LOGGED(result);
  // Covers a flag that is on with an empty cache, for example after loading. Values that are
  // already cached are not applied again, so this costs nothing on later renders.
  if (mAutoTone && !mAutoToneValues) {
    result = updateAutoToneValues();
    if (result != kZRNoErr) return result;
    result = applyToRaw(mAutoToneValues);
    if (result != kZRNoErr) return result;
  }
  if (!mAutoColor) {
    // Applies the preset if its cache is empty, as it is after setUseKelvin(). With auto colour on
    // this is skipped and the automatic values decide.
    if (!mWhiteBalanceValues) updateWhiteBalanceValues();
    return kZRNoErr;
  }
  // Runs after auto tone has written its values to item 0. An error here or above goes back to the
  // caller and stops the preparation.
  if (!mAutoColorValues) {
    result = updateAutoColorValues();
    if (result != kZRNoErr) return result;
    result = applyToRaw(mAutoColorValues);
    if (result != kZRNoErr) return result;
  }
  return kZRNoErr;
}

int32_t ZRCoreStackBundleColorTone::createTransformedImage(const ZRCoreStackCreateImageParams& params,
                                                           ZRCoreImage* image, ZRCoreImage*& out) {
  out = nullptr;
  ZRCoreFilterRAWDecodeStage2* raw = rawFilter();
  if (!raw || !image) return PC_LOGGED(kZRBadArgumentErr);
  // The raw filter's geometry is its lens distortion: run it alone over the image.
  raw->setInputImage(0, image);
  // The distortion has to be computed at the size the image is rendered at, so the complete scale
  // factor is set before the filter runs.
  raw->setScale(params.completeScaleFactor());
  const int32_t result = raw->createOutputImage(out);
  // The input is cleared before the result is checked, so the filter does not keep the caller's
  // image after a success or a failure.
  raw->setInputImage(0, nullptr);
  return PC_LOGGED(result);
}
