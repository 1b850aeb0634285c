// EEBlendingOptions: how an effects record's result is laid over the picture below it:
// strength (a percentage, 100 at full), blend mode, which colours it reaches (all, one
// colour range, or a custom colour), the custom colour, and how much it spares highlights,
// shadows and skin (protection values; flesh colours as a percentage).
//
// Stored form (a dictionary under "blendingOptions" in a record's preset data): "strength",
// "blendMode", "blendColors", "protectHighlights", "protectShadows", "protectFleshColors"
// (32-bit integers) and "customBlendColor" (a colour dictionary). Reading takes each key's
// default when it is missing or of another kind (EEPresetValues); the values are kept as
// stored, except the colour's components, which are held to 0 .. 255.
//
// A plain value; used by one thread at a time.
#pragma once

#include <HBX/HBXExport.h>

#include <ZREffects/ZREffects.h>

#include <ZRCore/ZRColor.h>

#include <CoreFoundation/CFDictionary.h>

#include <stdint.h>

// Which colours the blend reaches. 0 is all of them; the colour ranges of the blending
// filter follow from 1 up; a custom colour is -1.
typedef int32_t EEBlendColors;
enum : EEBlendColors {
  kEEBlendColorsCustom = -1,
  kEEBlendColorsAll = 0,
};

class HBX_EXPORT EEBlendingOptions {
 public:
  static constexpr int32_t kDefaultStrength = 100;
  static constexpr ZRBlendMode kDefaultBlendMode = 0x6E6F726D;  // 'norm'

  EEBlendingOptions();  // the defaults: 100, 'norm', all colours, opaque black, 0, 0, 0
  EEBlendingOptions(const EEBlendingOptions& other);
  EEBlendingOptions& operator=(const EEBlendingOptions& other);
  ~EEBlendingOptions();

  int32_t getStrength() const { return mStrength; }
  void setStrength(int32_t strength) { mStrength = strength; }
  ZRBlendMode getBlendMode() const { return mBlendMode; }
  void setBlendMode(ZRBlendMode mode) { mBlendMode = mode; }
  EEBlendColors getBlendColors() const { return mBlendColors; }
  void setBlendColors(EEBlendColors colors) { mBlendColors = colors; }
  ZRColor getCustomBlendColor() const { return mCustomBlendColor; }
  void setCustomBlendColor(const ZRColor& color) { mCustomBlendColor = color; }
  int32_t getProtectHighlights() const { return mProtectHighlights; }
  void setProtectHighlights(int32_t amount) { mProtectHighlights = amount; }
  int32_t getProtectShadows() const { return mProtectShadows; }
  void setProtectShadows(int32_t amount) { mProtectShadows = amount; }
  int32_t getProtectFleshColors() const { return mProtectFleshColors; }
  void setProtectFleshColors(int32_t percent) { mProtectFleshColors = percent; }

  // Equal to the defaults.
  bool isDefault() const;
  // Every field equal (the colours by their four components).
  bool operator==(const EEBlendingOptions& other) const;
  bool operator!=(const EEBlendingOptions& other) const { return !(*this == other); }

  // +1: the stored form.
  CFMutableDictionaryRef createDictionary() const;
  // Every field from the stored form (borrowed; null reads as all defaults).
  void initWithDictionary(CFDictionaryRef dictionary);

 private:
  int32_t mStrength;
  ZRBlendMode mBlendMode;
  EEBlendColors mBlendColors;
  ZRColor mCustomBlendColor;
  int32_t mProtectHighlights;
  int32_t mProtectShadows;
  int32_t mProtectFleshColors;
};
