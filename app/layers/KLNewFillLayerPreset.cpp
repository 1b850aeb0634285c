/*
 * Turns a colour fill preset into a Core Foundation dictionary and back, and builds presets from
 * values given in code. Reading checks the layout version before it takes over any other field,
 * then brings the numbers into range; writing builds a fresh dictionary from the fields at every
 * call. The setters and the static create store numbers as given, so the range checks cover only
 * what comes from a dictionary.
 */
#include "KLNewFillLayerPreset.h"

#include <ZRCore/ZRDictionary.h>
#include <ZRQtBase/ZRQtStringUtils.h>
#include <ZRWidgets/MavrelBlendModeComboBoxBase.h>

#include <algorithm>

namespace {

// The only layout this class reads and writes.
constexpr int kVersion = 1;

// A missing key gives 0, and values outside a byte are cut to its ends: 300 becomes 255, -5
// becomes 0. The shifts that pack the colour rely on this, as a larger value would spill into the
// next channel.
int clampedChannel(const ZRDictionary& data, CFStringRef key) { return std::clamp(data.getIntValue(key, 0), 0, 255); }

}  // namespace

KLNewFillLayerPreset::KLNewFillLayerPreset() = default;

KLNewFillLayerPreset::~KLNewFillLayerPreset() {
  if (mDisplayName != nullptr) CFRelease(mDisplayName);
  if (mData != nullptr) CFRelease(mData);
}

QString KLNewFillLayerPreset::displayName() const { return ZRQtStringUtils::createQStringFromCFStringRef(mDisplayName); }

// A null string means no name, and presetData then leaves the key out; an empty but non-null
// string is still stored.
void KLNewFillLayerPreset::setDisplayName(const QString& name) {
  if (mDisplayName != nullptr) CFRelease(mDisplayName);
  mDisplayName = name.isNull() ? nullptr : ZRQtStringUtils::createCFStringRefFromQString(name);
}

void KLNewFillLayerPreset::initWithPresetData(CFMutableDictionaryRef data) {
  ZRPreset::initWithPresetData(data);
  // With null data only the base class has run, and the fields here keep their former values.
  if (data == nullptr) return;
  const ZRDictionary values(static_cast<CFDictionaryRef>(data));
  // A dictionary without a version reads as 0 and so takes the unknown-layout branch.
  mVersion = values.getIntValue(CFSTR("version"), 0);
  if (mVersion != kVersion) {
    // A layout this class does not know: nothing of it is trusted.
    setDisplayName(QString());
    mRGB = 0xff000000;
    mBlendMode = 0;
    mOpacity = 0;
    mSeparatorAfter = false;
    return;
  }
  CFStringRef name = values.getStringValue(CFSTR("displayName"), nullptr);
  setDisplayName(name != nullptr ? ZRQtStringUtils::createQStringFromCFStringRef(name) : QString());
  const uint32_t r = clampedChannel(values, CFSTR("r"));
  const uint32_t g = clampedChannel(values, CFSTR("g"));
  const uint32_t b = clampedChannel(values, CFSTR("b"));
  // Alpha is forced to opaque: r 255, g 128, b 0 pack to 0xffff8000.
  mRGB = 0xff000000u | (r << 16) | (g << 8) | b;
  const ZRBlendMode mode = values.getIntValue(CFSTR("blendingMode"), kZRBlendModeNormal);
  // A mode the layers cannot blend with would reach the renderer: taken as normal.
  mBlendMode = MavrelBlendModeComboBoxBase::blendModes().contains(mode) ? mode : kZRBlendModeNormal;
  mOpacity = std::clamp(values.getIntValue(CFSTR("opacity"), 100), 0, 100);
  mSeparatorAfter = values.getBooleanValue(CFSTR("separatorAfter"), false);
}

// The preset owns the answer: the next call or the destructor releases it, so a caller that needs
// it longer has to retain it. Alpha is not written, so a colour 0x80ff8000 is read back as
// 0xffff8000.
CFMutableDictionaryRef KLNewFillLayerPreset::presetData() {
  if (mData != nullptr) CFRelease(mData);
  mData = CFDictionaryCreateMutable(kCFAllocatorDefault, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
  addModuleData(mData);
  ZRDictionary values(mData);
  values.setIntValue(CFSTR("version"), kVersion);
  if (mDisplayName != nullptr) values.setStringValue(CFSTR("displayName"), mDisplayName);
  values.setIntValue(CFSTR("r"), static_cast<int>((mRGB >> 16) & 0xff));
  values.setIntValue(CFSTR("g"), static_cast<int>((mRGB >> 8) & 0xff));
  values.setIntValue(CFSTR("b"), static_cast<int>(mRGB & 0xff));
  values.setIntValue(CFSTR("blendingMode"), mBlendMode);
  values.setIntValue(CFSTR("opacity"), mOpacity);
  values.setBooleanValue(CFSTR("separatorAfter"), mSeparatorAfter);
  return mData;
}

ZRPreset* KLNewFillLayerPresetFactory::create() { return new KLNewFillLayerPreset(); }

// The caller owns the new preset.
KLNewFillLayerPreset* KLNewFillLayerPresetFactory::create(const QString& name, const QString& displayName, uint32_t rgb,
                                                          ZRBlendMode mode, int opacity, bool separatorAfter,
                                                          int sortOrder) {
  auto* preset = new KLNewFillLayerPreset();
  preset->setName(ZRString(name.toUtf8().constData()));
  preset->setDisplayName(displayName);
  preset->setRGB(rgb);
  preset->setBlendMode(mode);
  preset->setOpacity(opacity);
  preset->setSeparatorAfter(separatorAfter);
  preset->setAuthor(ZRString("Corvane"));
  preset->setDescription(ZRString("Default Color Fill Layer Preset"));
  preset->setFactoryPreset(true);
  preset->setCustomSortOrder(sortOrder);
  return preset;
}
