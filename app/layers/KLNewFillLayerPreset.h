// KLNewFillLayerPreset: a colour preset of the colour fill layer dialog (colour, blend mode,
// opacity, and whether the preset menu shows a separator below it), stored as a preset file
// of its own category. Preset files are outside data: what they hold is kept in range on
// reading. KLNewFillLayerPresetFactory makes them for the preset manager. Main thread.
#pragma once

#include <ZRCore/ZRPreset.h>
#include <ZRDocument/ZRDocTypes.h>

#include <CoreFoundation/CoreFoundation.h>
#include <ZRCore/CBaseProductConstants.h>

#include <QString>

#include <stdint.h>

// The preset category folder of the colour fill presets; their file extension is the
// core's kZRPresetExtColorFillLayer.
#define kKLColorFillPresetCategory "ColorFillLayerPresets"

class KLNewFillLayerPreset : public ZRPreset {
 public:
  KLNewFillLayerPreset();
  ~KLNewFillLayerPreset() override;

  void initWithPresetData(CFMutableDictionaryRef data) override;
  CFMutableDictionaryRef presetData() override;
  void deletePreset() override { delete this; }

  int version() const { return mVersion; }
  QString displayName() const;
  void setDisplayName(const QString& name);
  // 0xAARRGGBB; presets read from files are opaque.
  uint32_t rgb() const { return mRGB; }
  void setRGB(uint32_t rgb) { mRGB = rgb; }
  ZRBlendMode blendMode() const { return mBlendMode; }
  void setBlendMode(ZRBlendMode mode) { mBlendMode = mode; }
  int opacity() const { return mOpacity; }
  void setOpacity(int opacity) { mOpacity = opacity; }
  bool separatorAfter() const { return mSeparatorAfter; }
  void setSeparatorAfter(bool on) { mSeparatorAfter = on; }

 private:
  int mVersion = 1;
  CFStringRef mDisplayName = nullptr;  // retained
  uint32_t mRGB = 0xff000000;
  ZRBlendMode mBlendMode = kZRBlendModeNormal;
  int mOpacity = 100;
  bool mSeparatorAfter = false;
  CFMutableDictionaryRef mData = nullptr;  // the last presetData answer, owned
};

class KLNewFillLayerPresetFactory : public ZRPresetFactory {
 public:
  ZRPreset* create() override;
  // A factory preset made in code, with the author and description of the factory set.
  static KLNewFillLayerPreset* create(const QString& name, const QString& displayName, uint32_t rgb, ZRBlendMode mode,
                                      int opacity, bool separatorAfter, int sortOrder);
};
