/*
 * Wraps Core Foundation dictionary access by value type and adds a few conversions and desktop
 * calls. Each dictionary reader checks the stored object's type before using it, and a null
 * dictionary, a missing key or a wrong type yields the caller's fallback. Integer and real entries
 * are kept apart: a value written with CFDictionaryAddInteger is not read by CFDictionaryGetReal.
 * The functions keep no state here between calls.
 */
#include <ResizeSettings/VTBaseUtils.h>

#include <ResizeSettings/VTSettingsHost.h>

#include <ZRCore/ZRFileMgr.h>
#include <ZRCore/ZRUtils.h>

#include <cmath>
#include <cstring>

CFNumberRef VTBaseUtils::CFDictionaryAddInteger(CFMutableDictionaryRef dictionary, CFStringRef key, int32_t value) {
  CFNumberRef number = CFNumberCreate(nullptr, kCFNumberSInt32Type, &value);
  if (!number) return nullptr;
  CFDictionarySetValue(dictionary, key, number);
  CFRelease(number);  // the dictionary holds it
  // The caller gets a borrowed pointer, good while the entry stays in the dictionary, and must not
  // release it.
  return number;
}

int32_t VTBaseUtils::CFDictionaryGetInteger(CFDictionaryRef dictionary, CFStringRef key, int32_t fallback) {
  const void* value = dictionary ? CFDictionaryGetValue(dictionary, key) : nullptr;
  if (!value || CFGetTypeID(value) != CFNumberGetTypeID() || CFNumberIsFloatType(static_cast<CFNumberRef>(value)))
    return fallback;
  int32_t number = fallback;
  CFNumberGetValue(static_cast<CFNumberRef>(value), kCFNumberSInt32Type, &number);
  return number;
}

CFNumberRef VTBaseUtils::CFDictionaryAddReal(CFMutableDictionaryRef dictionary, CFStringRef key, double value) {
  CFNumberRef number = CFNumberCreate(nullptr, kCFNumberDoubleType, &value);
  if (!number) return nullptr;
  CFDictionarySetValue(dictionary, key, number);
  CFRelease(number);
  return number;
}

double VTBaseUtils::CFDictionaryGetReal(CFDictionaryRef dictionary, CFStringRef key, double fallback) {
  const void* value = dictionary ? CFDictionaryGetValue(dictionary, key) : nullptr;
  if (!value || CFGetTypeID(value) != CFNumberGetTypeID() || !CFNumberIsFloatType(static_cast<CFNumberRef>(value)))
    return fallback;
  double number = fallback;
  CFNumberGetValue(static_cast<CFNumberRef>(value), kCFNumberDoubleType, &number);
  return number;
}

CFBooleanRef VTBaseUtils::CFDictionaryAddBoolean(CFMutableDictionaryRef dictionary, CFStringRef key, bool value) {
  CFBooleanRef boolean = value ? kCFBooleanTrue : kCFBooleanFalse;
  // No release follows: the two booleans are shared constants, not objects made by this call.
  CFDictionarySetValue(dictionary, key, boolean);
  return boolean;
}

bool VTBaseUtils::CFDictionaryGetBoolean(CFDictionaryRef dictionary, CFStringRef key, bool fallback) {
  const void* value = dictionary ? CFDictionaryGetValue(dictionary, key) : nullptr;
  if (!value || CFGetTypeID(value) != CFBooleanGetTypeID()) return fallback;
  return CFBooleanGetValue(static_cast<CFBooleanRef>(value));
}

VTRect VTBaseUtils::ZRRect2VRect(const ZRRect& rect) {
  // Widening to 64 bits before adding keeps a far edge from overflowing. With x 10, y 20, width
  // 100 and height 50 the result is {20, 10, 70, 110}.
  return VTRect{rect.y, rect.x, int64_t(rect.y) + rect.height, int64_t(rect.x) + rect.width};
}

int VTBaseUtils::magToLevel(float magnification) {
  float v = std::log(magnification) / -0.6931472f;
  // No magnification, or none at all, has no level of its own: the farthest a float reaches.
  if (v != v) return 0;
  // The NaN test must come first, as fmin and fmax would turn a NaN into 160. The clamp also gives
  // infinities a value that fits an int: magnification 0 becomes level 160.
  v = std::fmax(-160.0f, std::fmin(160.0f, v));
  // Rounds down on both sides of zero: magnification 0.3 gives 1.74 and level 1, while 3 gives
  // -1.58 and level -2.
  return v >= 0 ? static_cast<int>(v) : -static_cast<int>(std::ceil(-v));
}

int32_t VTBaseUtils::launchFile(const char* path) {
  if (!path || !*path) return -1;
  CFURLRef url = CFURLCreateFromFileSystemRepresentation(nullptr, reinterpret_cast<const UInt8*>(path),
                                                         CFIndex(std::strlen(path)), false);
  if (!url) return -1;
  const int32_t result = ZRUtilsLaunchFileBrowserAtLocation(url);  // logs its failure
  CFRelease(url);
  return result;
}

void VTBaseUtils::beep() { VTSettingsHost::Current().beep(); }
