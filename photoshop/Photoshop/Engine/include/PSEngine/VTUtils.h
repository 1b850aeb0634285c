// Rectangle arithmetic on the host's rectangle types, fixed-point numbers, the host kind and
// string comparison, shared by the engine plug-ins; scenes and rounding come from the engine
// (ResizeEngine/VTScene.h), typed property-list access from the helpers both deliverables
// share (VTBaseUtils).
#pragma once

#include <PSHostAPI/PITypes.h>

#include <ResizeEngine/VTScene.h>
#include <ResizeSettings/VTBaseUtils.h>

#include <cstdint>

class VTUtils : public VTBaseUtils {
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

  // Test seam: forget the cached host type so that the next call decides again.
  static void resetHostTypeForTesting();
};
