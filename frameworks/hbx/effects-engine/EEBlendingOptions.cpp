#include <HBX/EEBlendingOptions.h>

#include <HBX/EEPresetValues.h>

#include <ZRCore/ZRDictionary.h>

namespace {

CFStringRef KeyStrength() { return CFSTR("strength"); }
CFStringRef KeyBlendMode() { return CFSTR("blendMode"); }
CFStringRef KeyBlendColors() { return CFSTR("blendColors"); }
CFStringRef KeyCustomColor() { return CFSTR("customBlendColor"); }
CFStringRef KeyHighlights() { return CFSTR("protectHighlights"); }
CFStringRef KeyShadows() { return CFSTR("protectShadows"); }
CFStringRef KeyFlesh() { return CFSTR("protectFleshColors"); }

bool SameColor(const ZRColor& a, const ZRColor& b) {
  return a.red() == b.red() && a.green() == b.green() && a.blue() == b.blue() && a.alpha() == b.alpha();
}

}  // namespace

EEBlendingOptions::EEBlendingOptions()
    : mStrength(kDefaultStrength),
      mBlendMode(kDefaultBlendMode),
      mBlendColors(kEEBlendColorsAll),
      mCustomBlendColor(0, 0, 0, 255),
      mProtectHighlights(0),
      mProtectShadows(0),
      mProtectFleshColors(0) {}

EEBlendingOptions::EEBlendingOptions(const EEBlendingOptions& other)
    : mStrength(other.mStrength),
      mBlendMode(other.mBlendMode),
      mBlendColors(other.mBlendColors),
      mCustomBlendColor(other.mCustomBlendColor),
      mProtectHighlights(other.mProtectHighlights),
      mProtectShadows(other.mProtectShadows),
      mProtectFleshColors(other.mProtectFleshColors) {}

EEBlendingOptions& EEBlendingOptions::operator=(const EEBlendingOptions& other) {
  if (this == &other) return *this;
  mStrength = other.mStrength;
  mBlendMode = other.mBlendMode;
  mBlendColors = other.mBlendColors;
  mCustomBlendColor = other.mCustomBlendColor;
  mProtectHighlights = other.mProtectHighlights;
  mProtectShadows = other.mProtectShadows;
  mProtectFleshColors = other.mProtectFleshColors;
  return *this;
}

EEBlendingOptions::~EEBlendingOptions() = default;

bool EEBlendingOptions::isDefault() const { return *this == EEBlendingOptions(); }

bool EEBlendingOptions::operator==(const EEBlendingOptions& other) const {
  return mStrength == other.mStrength && mBlendMode == other.mBlendMode && mBlendColors == other.mBlendColors &&
         SameColor(mCustomBlendColor, other.mCustomBlendColor) && mProtectHighlights == other.mProtectHighlights &&
         mProtectShadows == other.mProtectShadows && mProtectFleshColors == other.mProtectFleshColors;
}

CFMutableDictionaryRef EEBlendingOptions::createDictionary() const {
  CFMutableDictionaryRef dictionary =
      CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
  if (!dictionary) return nullptr;
  ZRDictionary out(dictionary);
  out.setIntValue(KeyStrength(), mStrength);
  out.setIntValue(KeyBlendMode(), mBlendMode);
  out.setIntValue(KeyBlendColors(), mBlendColors);
  ZRColor color(mCustomBlendColor);
  CFMutableDictionaryRef colorData = color.presetData();
  if (colorData) {
    // A copy: the colour's own data goes away with it.
    CFMutableDictionaryRef copy = ZRDictionary::copyDictionary(colorData);
    out.setDictionaryValue(KeyCustomColor(), copy);
    CFRelease(copy);
  }
  out.setIntValue(KeyHighlights(), mProtectHighlights);
  out.setIntValue(KeyShadows(), mProtectShadows);
  out.setIntValue(KeyFlesh(), mProtectFleshColors);
  return dictionary;
}

void EEBlendingOptions::initWithDictionary(CFDictionaryRef dictionary) {
  const EEBlendingOptions defaults;
  mStrength = EEPresetValues::readInt(dictionary, KeyStrength(), defaults.mStrength);
  mBlendMode = EEPresetValues::readInt(dictionary, KeyBlendMode(), defaults.mBlendMode);
  mBlendColors = EEPresetValues::readInt(dictionary, KeyBlendColors(), defaults.mBlendColors);
  mCustomBlendColor = EEPresetValues::readColor(dictionary, KeyCustomColor(), defaults.mCustomBlendColor);
  mProtectHighlights = EEPresetValues::readInt(dictionary, KeyHighlights(), defaults.mProtectHighlights);
  mProtectShadows = EEPresetValues::readInt(dictionary, KeyShadows(), defaults.mProtectShadows);
  mProtectFleshColors = EEPresetValues::readInt(dictionary, KeyFlesh(), defaults.mProtectFleshColors);
}
