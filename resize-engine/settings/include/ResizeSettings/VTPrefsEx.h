// The accessor through which the settings models and the dialogs read and write the resize
// preferences: every key lives in the group "ResizePreferences" of the host's settings
// store. One object is made on the stack for each group of reads or writes; two alive at once
// nest the group. Without a store every operation does nothing and a read leaves the
// caller's value as it was. Main thread only.
//
// Keys (type, default when missing): "PixelUnitsPref" int 0; "UnitsPref" int 2 when the
// interface is German, else 1; "DocResUnitsPref" int 1 when German, else 0; "PriorityPref"
// int 0; "ConstrainPref" bool true; "Version", "ImageSizePref", "WidthInInchesPref",
// "HeightInInchesPref", "WidthPref", "HeightPref", "WidthMagPref", "HeightMagPref",
// "ResolutionPref" floats, written only; "GrainEnabledPref" bool false; "GrainStrengthPref"
// int 50; "SharpeningEnabledPref" bool false; "SharpeningPrefMethod" int 0;
// "SharpeningPrefRadius" int 2; "SharpeningPrefAmount" int 25;
// "SharpeningPrefHiliteThreshold" int 20; "SharpeningPrefShadowThresholx" int 20;
// "BiasYPref" int 3; "ThresholdPref" int 25; "Smoothness" int 0; "Algorithm" int 0;
// "ImageType" int 0; "NavigatorModePref" int 5; "TilingFileType" int 1; "TilingFileName"
// string ""; "TileDontWarnPref", "GWFlattenDontWarnPref", "GWPreviewDontWarnPref" bool false.
#pragma once

#include <ResizeSettings/VTSettingsStore.h>

#include <CoreFoundation/CFString.h>

#include <cstdint>

class VTPrefsEx {
 public:
  VTPrefsEx();
  ~VTPrefsEx();
  VTPrefsEx(const VTPrefsEx&) = delete;
  VTPrefsEx& operator=(const VTPrefsEx&) = delete;

  // All answer 0. A stored value that does not convert to the type reads as the default.
  int32_t getInt(CFStringRef key, int* value, int defaultValue);
  int32_t getBool(CFStringRef key, bool* value, bool defaultValue);
  // +1 in `value`: the stored text, the empty string when missing.
  int32_t getString(CFStringRef key, CFStringRef* value);
  int32_t putInt(CFStringRef key, int value);
  int32_t putFloat(CFStringRef key, float value);
  int32_t putBool(CFStringRef key, bool value);
  int32_t putString(CFStringRef key, CFStringRef value);

  // The store of the plug-in (borrowed, process-wide), or null when it has none.
  static void SetSettings(VTSettingsStore* store);
  static VTSettingsStore* Settings();

 private:
  VTSettingsStore* mStore;
};
