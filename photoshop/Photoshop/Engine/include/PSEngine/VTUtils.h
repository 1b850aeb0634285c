// Rectangle arithmetic on the host's rectangle types, fixed-point numbers, rounding, the
// host kind and typed access to property-list dictionaries, shared by the engine plug-ins.
#pragma once

#include <PSHostAPI/PITypes.h>

#include <CoreFoundation/CFDictionary.h>
#include <CoreFoundation/CFNumber.h>

#include <cstdint>

// Rounding to whole pixels: the product as computed (single precision), + 0.5 in double
// precision, the fraction cut toward zero.
inline int32_t VTNearest(double value) { return static_cast<int32_t>(value + 0.5); }

// A source rectangle of the document (pixels) and the magnification it is shown at.
struct VTScene {
  float hmag = 1.0f;
  float vmag = 1.0f;
  float left = 0.0f;
  float top = 0.0f;
  float width = 0.0f;
  float height = 0.0f;

  // The destination rectangle: each edge R(edge × magnification).
  VRect getVRect() const {
    VRect r;
    r.top = VTNearest(static_cast<float>(top * vmag));
    r.left = VTNearest(static_cast<float>(left * hmag));
    r.bottom = VTNearest(static_cast<float>((top + height) * vmag));
    r.right = VTNearest(static_cast<float>((left + width) * hmag));
    return r;
  }
  int32_t pixelWidth() const { const VRect r = getVRect(); return r.right - r.left; }
  int32_t pixelHeight() const { const VRect r = getVRect(); return r.bottom - r.top; }
  // True when the destination has no whole pixel across or down.
  bool isEmpty() const {
    return VTNearest(static_cast<float>((top + height) * vmag)) <= VTNearest(static_cast<float>(top * vmag)) ||
           VTNearest(static_cast<float>((left + width) * hmag)) <= VTNearest(static_cast<float>(left * hmag));
  }
};

class VTUtils {
 public:
  VTUtils() = delete;

  static int32_t rectWidth(const VRect& r) { return r.right - r.left; }
  static int32_t rectWidth(const Rect& r) { return r.right - r.left; }
  static int32_t rectHeight(const VRect& r) { return r.bottom - r.top; }
  static int32_t rectHeight(const Rect& r) { return r.bottom - r.top; }
  static VPoint rectCenter(const VRect& r);
  static VPoint rectCenter(const Rect& r);
  static bool isRectEmpty(const VRect& r) { return r.right <= r.left || r.bottom <= r.top; }
  static bool isRectEmpty(const Rect& r) { return r.right <= r.left || r.bottom <= r.top; }
  static void emptyRect(VRect& r) { r = VRect{0, 0, 0, 0}; }
  static void copyRect(VRect& to, const VRect& from) { to = from; }
  static void copyRect(Rect& to, const Rect& from) { to = from; }
  static void copyRect(VRect& to, const Rect& from);
  static void copyRect(Rect& to, const VRect& from);
  static void offsetRect(VRect& r, int32_t h, int32_t v);
  static void inflateRect(VRect& r, int32_t h, int32_t v);
  static void inflateRect(VRect& r, int32_t dl, int32_t dt, int32_t dr, int32_t db);
  static bool pointInRect(const VPoint& p, const VRect& r, int32_t margin);
  // The overlap; false (and an all-zero `out`) when it is empty.
  static bool intersectRect(const VRect& a, const VRect& b, VRect& out);
  // The sides of `b` lying strictly inside `a`: 8 left, 4 top, 2 right, 1 bottom.
  static int16_t generatePCode(const VRect& a, const VRect& b);

  static double fixed2double(int32_t value) { return value / 65536.0; }
  static int32_t double2fixed(double value) { return static_cast<int32_t>(value * 65536.0); }
  static bool isEqual(double a, double b, double tolerance);
  // The next multiple of `modulo` at or above `value` as the truncating division gives it;
  // `modulo` must not be 0.
  static int32_t snapToModulo(int32_t value, int32_t modulo);
  // The value printed with `digits` decimals and read back.
  static float roundTo(float value, int32_t digits);
  static double roundTo(double value, int32_t digits);

  // The system version (the kernel release on this platform).
  static void getOSVersion(int& major, int& minor, int& patch);
  // 3 when the host is Photoshop Elements ("8ELE"), else 1; decided once per process.
  static int getHostType();
  // The host's four-character signature and a terminating zero into `name` (5 bytes), and
  // 4; an empty name and 0 while the host is unknown. `second`, when given, becomes "".
  static int getProcessName(char* name, char* second);
  // Host type 3 with a 16-bit document in the current filter record.
  static bool IsElementsWith16BitImageRunning();
  static int16_t compareStrings(const char* a, const char* b);

  // Typed property-list access: integers and reals are told apart, so 2.5 under an
  // integer key and 3 under a real key give the default.
  static CFNumberRef CFDictionaryAddInteger(CFMutableDictionaryRef dictionary, CFStringRef key, int32_t value);
  static int32_t CFDictionaryGetInteger(CFDictionaryRef dictionary, CFStringRef key, int32_t fallback);
  static CFNumberRef CFDictionaryAddReal(CFMutableDictionaryRef dictionary, CFStringRef key, double value);
  static double CFDictionaryGetReal(CFDictionaryRef dictionary, CFStringRef key, double fallback);
  static void CFDictionaryAddBoolean(CFMutableDictionaryRef dictionary, CFStringRef key, bool value);
  static bool CFDictionaryGetBoolean(CFDictionaryRef dictionary, CFStringRef key, bool fallback);

  // Test seam: forget the cached host type so that the next call decides again.
  static void resetHostTypeForTesting();
};
