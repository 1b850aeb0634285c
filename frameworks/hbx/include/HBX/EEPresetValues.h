// EEPresetValues: typed reads of values from preset dictionaries that came from files the
// program did not write (layer dictionaries of the earlier effects product, style preset
// files). Every read takes the key's default unless the value is of the asked kind:
//
//   integer  a number; a real is truncated toward zero, and any value beyond the 32-bit
//            range saturates at its end. A NaN or infinite real is missing.
//   real     a number that is finite as a 32-bit float after saturation: reals beyond
//            the float range saturate at +-FLT_MAX, NaN and infinities are missing.
//   boolean  a boolean only (a number is another kind).
//   text     a string only.
//   colour   a colour dictionary ("red", "green", "blue" with default 0, "alpha" with
//            default 255), each component read as an integer and held to 0 .. 255.
//
// Keys and dictionaries are borrowed; a null dictionary reads every key as missing.
// Stateless and thread-safe.
#pragma once

#include <HBX/HBXExport.h>

#include <ZRCore/ZRColor.h>
#include <ZRCore/ZRString.h>

#include <CoreFoundation/CFArray.h>
#include <CoreFoundation/CFDictionary.h>

#include <stdint.h>

#include <vector>

class HBX_EXPORT EEPresetValues {
 public:
  EEPresetValues() = delete;

  static int32_t readInt(CFDictionaryRef dictionary, CFStringRef key, int32_t defaultValue);
  static float readFloat(CFDictionaryRef dictionary, CFStringRef key, float defaultValue);
  static bool readBool(CFDictionaryRef dictionary, CFStringRef key, bool defaultValue);
  static ZRString readString(CFDictionaryRef dictionary, CFStringRef key, const ZRString& defaultValue);
  // The dictionary under the key (lent), or null when the key holds none.
  static CFDictionaryRef readDictionary(CFDictionaryRef dictionary, CFStringRef key);
  static CFArrayRef readArray(CFDictionaryRef dictionary, CFStringRef key);

  // One value as an integer, by the rules above (false when it is missing).
  static bool intFromValue(CFTypeRef value, int32_t* out);
  static bool floatFromValue(CFTypeRef value, float* out);

  // The colour under the key: `defaultColor` when the key holds no dictionary, else the
  // dictionary's components as in the header.
  static ZRColor readColor(CFDictionaryRef dictionary, CFStringRef key, const ZRColor& defaultColor);
  // The components of a colour dictionary (held to 0 .. 255).
  static ZRColor colorFromDictionary(CFDictionaryRef dictionary);

  // The first `count` entries of the array under the key as integers: entries that are
  // not numbers read as 0, a shorter array is padded with 0, a longer one is read only up
  // to `count`. False (and `out` untouched) when the key holds no array.
  static bool readIntArray(CFDictionaryRef dictionary, CFStringRef key, int32_t count, std::vector<int32_t>& out);

  // Float to integer with the rules of the header (truncation, saturation); NaN gives
  // `nanValue`.
  static int32_t saturatedTrunc(float value, int32_t nanValue);
  static int32_t saturatedTrunc(double value, int32_t nanValue);
  static int32_t clampComponent(int32_t component);  // 0 .. 255
};
