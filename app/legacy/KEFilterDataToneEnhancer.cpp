#include "KEFilterDataToneEnhancer.h"

#include <CoreFoundation/ZRCFRef.h>

#include <HBX/EEPresetValues.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

#include <typeinfo>

namespace {

enum Param : size_t {
  kBrightness,
  kContrast,
  kAutoContrast,
  kBlacks,
  kWhites,
  kShadows,
  kHighlights,
  kLocalContrast,
  kClarity,
  kCompression,
  kChannel,
};

// Every key the record owns; compared keys are handled by operator== itself.
const KEFilterParams& Params() {
  using Kind = KEFilterParam::Kind;
  static const KEFilterParams params = {
      {CFSTR("brightness"), Kind::Int, 0, true, false},     {CFSTR("contrast"), Kind::Int, 0, true, false},
      {CFSTR("autoContrast"), Kind::Bool, 1, true, false},  {CFSTR("blacks"), Kind::Int, 0, true, false},
      {CFSTR("whites"), Kind::Int, 0, true, false},         {CFSTR("shadows"), Kind::Int, 0, true, false},
      {CFSTR("highlights"), Kind::Int, 0, true, false},     {CFSTR("localContrast"), Kind::Int, 20, true, false},
      {CFSTR("clarity"), Kind::Int, 0, true, false},        {CFSTR("compression"), Kind::Int, 0, true, false},
      {KECurves::kChannelKey, Kind::Int, 0, true, false},
  };
  return params;
}

const KEFilterParam& P(size_t index) { return Params()[index]; }

bool IsKey(const ZRString& key, CFStringRef name) {
  CFStringRef text = key.toCFString();
  return text && CFEqual(text, name);
}

}  // namespace

KEFilterDataToneEnhancer::KEFilterDataToneEnhancer(CFStringRef key)
    : KEFilterData(key), mDefaultCurve(0, KECurves::kCurveSamples, KECurves::kCurveControlPoints) {
  setUpRecord("Tone Enhancer", "filterToneEnhancer");
  setBrightness(0);
  setContrast(0);
  setBlacks(0);
  setWhites(0);
  setAutoContrast(true);
  setShadows(0);
  setHighlights(0);
  setLocalContrast(20);
  setClarity(0);
  setChannel(KECurves::kDefaultChannel);
  for (int32_t channel = kCurvesChannelComposite; channel <= kCurvesChannelBlue; ++channel) {
    mCurves[static_cast<size_t>(channel)] = KECurves::createDefaultCurve(channel);
  }
  for (int i = 0; i < 4; ++i) {
    mBlackPoints[i] = 0.0f;
    mWhitePoints[i] = 1.0f;
  }
  mDefaultCurve = *mCurves[kCurvesChannelComposite];
}

KEFilterDataToneEnhancer::~KEFilterDataToneEnhancer() {
  for (ZRBezierCurve* curve : mCurves) {
    if (curve) curve->Release();
  }
}

void KEFilterDataToneEnhancer::setBrightness(int32_t value) { setIntValue(P(kBrightness).key, value); }
void KEFilterDataToneEnhancer::setContrast(int32_t value) { setIntValue(P(kContrast).key, value); }
void KEFilterDataToneEnhancer::setShadows(int32_t value) { setIntValue(P(kShadows).key, value); }
void KEFilterDataToneEnhancer::setHighlights(int32_t value) { setIntValue(P(kHighlights).key, value); }
void KEFilterDataToneEnhancer::setLocalContrast(int32_t value) { setIntValue(P(kLocalContrast).key, value); }
void KEFilterDataToneEnhancer::setClarity(int32_t value) { setIntValue(P(kClarity).key, value); }
void KEFilterDataToneEnhancer::setCompression(int32_t value) { setIntValue(P(kCompression).key, value); }

void KEFilterDataToneEnhancer::setAutoContrast(bool value) {
  setBoolValue(P(kAutoContrast).key, value);
  if (value) {
    mBlacksInitialized = false;
    mBlacksOverridden = false;
  }
}

void KEFilterDataToneEnhancer::setBlacks(int32_t slider) {
  const int32_t stored = blacksToStored(slider);
  setIntValue(P(kBlacks).key, stored);
  for (float& point : mBlackPoints) point = static_cast<float>(stored) / 255.0f;
}

void KEFilterDataToneEnhancer::setWhites(int32_t slider) {
  const int32_t stored = whitesToStored(slider);
  setIntValue(P(kWhites).key, stored);
  for (float& point : mWhitePoints) point = 1.0f - static_cast<float>(stored) / 255.0f;
}

void KEFilterDataToneEnhancer::setChannel(CurvesChannelType channel) {
  if (!KECurves::isChannel(channel)) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return;
  }
  setIntValue(P(kChannel).key, channel);
}

int32_t KEFilterDataToneEnhancer::brightness() const { return intParam(P(kBrightness)); }
int32_t KEFilterDataToneEnhancer::contrast() const { return intParam(P(kContrast)); }
bool KEFilterDataToneEnhancer::autoContrast() const { return boolParam(P(kAutoContrast)); }
int32_t KEFilterDataToneEnhancer::blacks() const { return storedToBlacks(intParam(P(kBlacks))); }
int32_t KEFilterDataToneEnhancer::whites() const { return storedToWhites(intParam(P(kWhites))); }
int32_t KEFilterDataToneEnhancer::shadows() const { return intParam(P(kShadows)); }
int32_t KEFilterDataToneEnhancer::highlights() const { return intParam(P(kHighlights)); }
int32_t KEFilterDataToneEnhancer::localContrast() const { return intParam(P(kLocalContrast)); }
int32_t KEFilterDataToneEnhancer::clarity() const { return intParam(P(kClarity)); }
int32_t KEFilterDataToneEnhancer::compression() const { return intParam(P(kCompression)); }

CurvesChannelType KEFilterDataToneEnhancer::channel() const {
  const int32_t stored = intParam(P(kChannel));
  return KECurves::isChannel(stored) ? stored : KECurves::kDefaultChannel;
}

void KEFilterDataToneEnhancer::setCurve(CurvesChannelType channel, const ZRBezierCurve* curve) {
  ZRBezierCurve* held = this->curve(channel);
  if (!held || !curve) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return;
  }
  if (held != curve) *held = *curve;
}

ZRBezierCurve* KEFilterDataToneEnhancer::curve(CurvesChannelType channel) const {
  return KECurves::isChannel(channel) ? mCurves[static_cast<size_t>(channel)] : nullptr;
}

bool KEFilterDataToneEnhancer::setValue(const ZRString& key, ZRVariant& value, bool) {
  if (IsKey(key, KECurves::kChannelCurveUndoRedoKey)) {
    const auto* given = value.isObjectPtr() ? dynamic_cast<const ZRBezierCurve*>(value.objectPtrValue()) : nullptr;
    // The curve's id names its channel; an id outside 0 .. 3 is refused, never an index.
    ZRBezierCurve* held = given ? curve(given->id()) : nullptr;
    if (!held) {
      ZR_LOG_EVENT(kZRBadArgumentErr);
      return false;
    }
    if (held != given) *held = *given;
    return true;
  }
  int32_t number = 0;
  if (IsKey(key, KECurves::kChannelKey)) {
    if (!variantInt(value, &number)) return false;
    if (!KECurves::isChannel(number)) {
      ZR_LOG_EVENT(kZRBadArgumentErr);
      return false;
    }
    setChannel(number);
    return true;
  }
  if (IsKey(key, P(kBlacks).key) || IsKey(key, P(kWhites).key)) {
    if (!variantInt(value, &number)) return false;
    if (IsKey(key, P(kBlacks).key)) {
      setBlacks(number);
    } else {
      setWhites(number);
    }
    return true;
  }
  if (IsKey(key, P(kAutoContrast).key)) {
    bool on = false;
    if (!variantBool(value, &on)) return false;
    setAutoContrast(on);
    return true;
  }
  return setParams(Params(), key, value);
}

bool KEFilterDataToneEnhancer::supportsControl(const ZRString& key) {
  return IsKey(key, KECurves::kChannelCurveUndoRedoKey) || supportsParam(Params(), key) ||
         KEFilterData::supportsControl(key);
}

void KEFilterDataToneEnhancer::initWithPresetData(CFMutableDictionaryRef data) {
  KEFilterData::initWithPresetData(data);
  if (!data) return;
  loadParam(P(kBrightness), data);
  loadParam(P(kContrast), data);
  const bool automatic = EEPresetValues::readBool(data, P(kAutoContrast).key, true);
  setAutoContrast(automatic);
  if (!automatic) mBlacksOverridden = true;
  setBlacks(loadedBlacksSlider(EEPresetValues::readInt(data, P(kBlacks).key, 0)));
  setWhites(loadedWhitesSlider(EEPresetValues::readInt(data, P(kWhites).key, 0)));
  for (size_t index : {kShadows, kHighlights, kLocalContrast, kClarity, kCompression}) loadParam(P(index), data);
  const int32_t storedChannel = EEPresetValues::readInt(data, P(kChannel).key, KECurves::kDefaultChannel);
  setChannel(KECurves::isChannel(storedChannel) ? storedChannel : KECurves::kDefaultChannel);
  for (int32_t channel = kCurvesChannelComposite; channel <= kCurvesChannelBlue; ++channel) {
    CFDictionaryRef stored = EEPresetValues::readDictionary(data, KECurves::curveKey(channel));
    if (stored) KECurves::loadCurve(*mCurves[static_cast<size_t>(channel)], stored);
  }
}

CFMutableDictionaryRef KEFilterDataToneEnhancer::presetData() {
  setIntValue(CFSTR("toneEnhancerVersion"), kVersion);
  for (int32_t channel = kCurvesChannelComposite; channel <= kCurvesChannelBlue; ++channel) {
    CFMutableDictionaryRef form = mCurves[static_cast<size_t>(channel)]->presetData();
    if (!form) continue;
    // A copy: the curve's own dictionary is emptied when the record goes.
    ZRCFRef<CFMutableDictionaryRef> copy(CFDictionaryCreateMutableCopy(nullptr, 0, form));
    if (copy) mCommonData.setDictionaryValue(KECurves::curveKey(channel), copy.get());
  }
  return KEFilterData::presetData();
}

bool KEFilterDataToneEnhancer::isEqual(const KEFilterData& other) const {
  if (typeid(*this) != typeid(other)) return false;
  const auto& that = static_cast<const KEFilterDataToneEnhancer&>(other);
  if (!paramEqual(P(kLocalContrast), other) || !paramEqual(P(kAutoContrast), other)) return false;
  if (!autoContrast()) {
    if (blacks() != that.blacks() || whites() != that.whites()) return false;
    for (size_t index : {kBrightness, kContrast, kShadows, kHighlights}) {
      if (!paramEqual(P(index), other)) return false;
    }
  }
  if (!paramEqual(P(kClarity), other) || !paramEqual(P(kCompression), other)) return false;
  for (size_t channel = 0; channel < mCurves.size(); ++channel) {
    if (*mCurves[channel] != *that.mCurves[channel]) return false;
  }
  return blendOptionsEqual(other);
}
