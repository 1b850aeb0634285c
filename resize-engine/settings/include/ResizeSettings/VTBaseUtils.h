// Helpers that the resize module and the engine plug-ins share: typed access to
// property-list dictionaries (integers and reals told apart), the module's rectangle and
// mip-level conversions, and opening a file with the desktop. Each deliverable's VTUtils
// derives from this class, so both reach them as VTUtils::...
#pragma once

#include <ResizeEngine/VTScene.h>

#include <CoreFoundation/CFDictionary.h>
#include <CoreFoundation/CFNumber.h>

#include <ZRCore/ZRGeometry.h>

#include <cstdint>

class VTBaseUtils {
 public:
  VTBaseUtils() = delete;

  // Typed property-list access. An integer is a number that is not a floating-point one, a
  // real one that is; 2.5 under an integer key and 3 under a real key give the default, and
  // so does any other type. Adding replaces a value already under the key; it answers the
  // value added (held by the dictionary), or null when none could be made.
  static CFNumberRef CFDictionaryAddInteger(CFMutableDictionaryRef dictionary, CFStringRef key, int32_t value);
  static int32_t CFDictionaryGetInteger(CFDictionaryRef dictionary, CFStringRef key, int32_t fallback);
  static CFNumberRef CFDictionaryAddReal(CFMutableDictionaryRef dictionary, CFStringRef key, double value);
  static double CFDictionaryGetReal(CFDictionaryRef dictionary, CFStringRef key, double fallback);
  static CFBooleanRef CFDictionaryAddBoolean(CFMutableDictionaryRef dictionary, CFStringRef key, bool value);
  static bool CFDictionaryGetBoolean(CFDictionaryRef dictionary, CFStringRef key, bool fallback);

  // The module's rectangle of a core rectangle: top y, left x, bottom y + height, right
  // x + width, in 64 bits so that no edge wraps.
  static VTRect ZRRect2VRect(const ZRRect& rect);
  // The preview mip level of a magnification: v = ln(m) / -ln 2 in single precision,
  // truncated when v >= 0, else -ceil(-v). 1 gives 0, 0.5 and 0.3 give 1, 2 gives -1.
  static int magToLevel(float magnification);
  // Shows the file or folder (UTF-8 path) with the desktop's opener; 0 or the code of the
  // failure (logged).
  static int32_t launchFile(const char* path);
  // The alert sound of the deliverable that hosts the model (VTSettingsHost).
  static void beep();
};
