/*
 * Turns untyped dictionary entries into typed values, falling back to a default or a failure
 * result when an entry is absent or of another kind. The keyed readers fetch through ValueFor,
 * check the type with IsKind, then convert; numbers go through intFromValue or floatFromValue,
 * which array entries and colour components also reach. No state is kept between calls, and
 * returned dictionaries and arrays stay owned by their container.
 */
#include <HBX/EEPresetValues.h>

#include <CoreFoundation/CFNumber.h>
#include <CoreFoundation/CFString.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

namespace {

CFStringRef KeyRed() { return CFSTR("red"); }
CFStringRef KeyGreen() { return CFSTR("green"); }
CFStringRef KeyBlue() { return CFSTR("blue"); }
CFStringRef KeyAlpha() { return CFSTR("alpha"); }

const void* ValueFor(CFDictionaryRef dictionary, CFStringRef key) {
  return dictionary && key ? CFDictionaryGetValue(dictionary, key) : nullptr;
}

// Null is rejected first because CFGetTypeID must not be given a null reference; a missing key
// therefore counts as a wrong kind.
bool IsKind(CFTypeRef value, CFTypeID kind) { return value && CFGetTypeID(value) == kind; }

}  // namespace

int32_t EEPresetValues::saturatedTrunc(double value, int32_t nanValue) {
  if (std::isnan(value)) return nanValue;
  // Both limits are exact in a double, and they are tested before the cast because casting an
  // out-of-range real to an integer is undefined. 3e9 gives 2147483647, and -2.9 passes through to
  // become -2.
  if (value >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (value <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);  // in range: truncation toward zero
}

int32_t EEPresetValues::saturatedTrunc(float value, int32_t nanValue) {
  return saturatedTrunc(static_cast<double>(value), nanValue);
}

int32_t EEPresetValues::clampComponent(int32_t component) { return std::clamp(component, 0, 255); }

// On false `out` is left unwritten, so callers set their own fallback first.
bool EEPresetValues::intFromValue(CFTypeRef value, int32_t* out) {
  if (!IsKind(value, CFNumberGetTypeID())) return false;
  CFNumberRef number = static_cast<CFNumberRef>(value);
  if (CFNumberIsFloatType(number)) {
    double real = 0;
    CFNumberGetValue(number, kCFNumberDoubleType, &real);
    // Infinities are refused here, before saturatedTrunc could turn them into a range end; its NaN
    // argument of 0 is thus never used.
    if (!std::isfinite(real)) return false;
    *out = saturatedTrunc(real, 0);
    return true;
  }
  // A 64-bit integer read as 32 bits wraps; read it whole and saturate instead.
  int64_t wide = 0;
  if (!CFNumberGetValue(number, kCFNumberSInt64Type, &wide)) {
    // Only an unsigned value above the signed 64-bit range is inexact here.
    *out = std::numeric_limits<int32_t>::max();
    return true;
  }
  *out = static_cast<int32_t>(std::clamp<int64_t>(wide, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
  return true;
}

bool EEPresetValues::floatFromValue(CFTypeRef value, float* out) {
  if (!IsKind(value, CFNumberGetTypeID())) return false;
  double real = 0;
  CFNumberGetValue(static_cast<CFNumberRef>(value), kCFNumberDoubleType, &real);
  // The finite test precedes the clamp, which would otherwise turn infinity into FLT_MAX. Clamping
  // as a double keeps the narrowing in range: 1e300 becomes FLT_MAX.
  if (!std::isfinite(real)) return false;
  *out = static_cast<float>(std::clamp(real, -static_cast<double>(FLT_MAX), static_cast<double>(FLT_MAX)));
  return true;
}

int32_t EEPresetValues::readInt(CFDictionaryRef dictionary, CFStringRef key, int32_t defaultValue) {
  int32_t value = defaultValue;
  return intFromValue(ValueFor(dictionary, key), &value) ? value : defaultValue;
}

float EEPresetValues::readFloat(CFDictionaryRef dictionary, CFStringRef key, float defaultValue) {
  float value = defaultValue;
  return floatFromValue(ValueFor(dictionary, key), &value) ? value : defaultValue;
}

bool EEPresetValues::readBool(CFDictionaryRef dictionary, CFStringRef key, bool defaultValue) {
  const void* value = ValueFor(dictionary, key);
  // A stored number 1 is not a CFBoolean, so it yields the default rather than true.
  if (!IsKind(value, CFBooleanGetTypeID())) return defaultValue;
  return CFBooleanGetValue(static_cast<CFBooleanRef>(value));
}

ZRString EEPresetValues::readString(CFDictionaryRef dictionary, CFStringRef key, const ZRString& defaultValue) {
  const void* value = ValueFor(dictionary, key);
  if (!IsKind(value, CFStringGetTypeID())) return defaultValue;
  return ZRString(static_cast<CFStringRef>(value));
}

CFDictionaryRef EEPresetValues::readDictionary(CFDictionaryRef dictionary, CFStringRef key) {
  const void* value = ValueFor(dictionary, key);
  // No reference is added: the result is valid only while the containing dictionary keeps it, and
  // a caller that needs it longer must retain it.
  return IsKind(value, CFDictionaryGetTypeID()) ? static_cast<CFDictionaryRef>(value) : nullptr;
}

CFArrayRef EEPresetValues::readArray(CFDictionaryRef dictionary, CFStringRef key) {
  const void* value = ValueFor(dictionary, key);
  return IsKind(value, CFArrayGetTypeID()) ? static_cast<CFArrayRef>(value) : nullptr;
}

ZRColor EEPresetValues::colorFromDictionary(CFDictionaryRef dictionary) {
  // A stored red of 300 becomes 255 and -5 becomes 0; a missing alpha reads as opaque.
  return ZRColor(clampComponent(readInt(dictionary, KeyRed(), 0)), clampComponent(readInt(dictionary, KeyGreen(), 0)),
                 clampComponent(readInt(dictionary, KeyBlue(), 0)), clampComponent(readInt(dictionary, KeyAlpha(), 255)));
}

ZRColor EEPresetValues::readColor(CFDictionaryRef dictionary, CFStringRef key, const ZRColor& defaultColor) {
  CFDictionaryRef stored = readDictionary(dictionary, key);
  // The default applies only when no dictionary is stored; an empty one gives opaque black
  // instead.
  return stored ? colorFromDictionary(stored) : defaultColor;
}

bool EEPresetValues::readIntArray(CFDictionaryRef dictionary, CFStringRef key, int32_t count,
                                  std::vector<int32_t>& out) {
  CFArrayRef stored = readArray(dictionary, key);
  if (!stored) return false;
  const int32_t wanted = std::max(count, 0);
  // Filling with zeros comes after the array check, so a failed read leaves `out` alone. With
  // count 4, a stored [7, "x", 9] gives 7, 0, 9, 0; a negative count gives an empty vector and
  // true.
  out.assign(static_cast<size_t>(wanted), 0);
  // Only the entries that are kept are looked at, whatever the stored length.
  const CFIndex readable = std::min<CFIndex>(CFArrayGetCount(stored), wanted);
  for (CFIndex i = 0; i < readable; ++i) {
    int32_t entry = 0;
    if (intFromValue(CFArrayGetValueAtIndex(stored, i), &entry)) out[static_cast<size_t>(i)] = entry;
  }
  return true;
}
