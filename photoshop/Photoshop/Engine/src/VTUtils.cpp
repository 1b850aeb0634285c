/*
 * Works out rectangles, rounding, string order and the identity of the host. The rectangle
 * functions keep no state; they return a value or write into the caller's object. getProcessName
 * spells the host's signature as text, getHostType derives a number from it once and keeps it in
 * gHostType, and the 16-bit check combines that number with the current filter record. The
 * signature therefore has to be in place before the first getHostType call.
 */
#include <PSEngine/VTUtils.h>

#include <PSCommon/PlatformSpecific.h>
#include <PSHostAPI/SuiteHouse.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/utsname.h>

namespace {
int gHostType = 0;  // 0 until decided; the plug-in's calling thread only
}

VPoint VTUtils::rectCenter(const VRect& r) { return VPoint{(r.top + r.bottom) / 2, (r.left + r.right) / 2}; }
VPoint VTUtils::rectCenter(const Rect& r) { return VPoint{(r.top + r.bottom) / 2, (r.left + r.right) / 2}; }

void VTUtils::copyRect(VRect& to, const Rect& from) { to = VRect{from.top, from.left, from.bottom, from.right}; }

void VTUtils::copyRect(Rect& to, const VRect& from) {
  // The casts keep only the low 16 bits of each edge: 70000 becomes 4464.
  to.top = static_cast<int16_t>(from.top);
  to.left = static_cast<int16_t>(from.left);
  to.bottom = static_cast<int16_t>(from.bottom);
  to.right = static_cast<int16_t>(from.right);
}

void VTUtils::offsetRect(VRect& r, int32_t h, int32_t v) {
  r.left += h;
  r.right += h;
  r.top += v;
  r.bottom += v;
}

void VTUtils::inflateRect(VRect& r, int32_t h, int32_t v) { inflateRect(r, h, v, h, v); }

void VTUtils::inflateRect(VRect& r, int32_t dl, int32_t dt, int32_t dr, int32_t db) {
  r.left -= dl;
  r.top -= dt;
  r.right += dr;
  r.bottom += db;
}

bool VTUtils::pointInRect(const VPoint& p, const VRect& r, int32_t margin) {
  // Points on an edge count as inside, and a positive margin moves each edge outward.
  return r.left - margin <= p.h && p.h <= r.right + margin && r.top - margin <= p.v && p.v <= r.bottom + margin;
}

bool VTUtils::intersectRect(const VRect& a, const VRect& b, VRect& out) {
  // Each edge is read only for its own result, so out may be a or b itself.
  out.top = a.top > b.top ? a.top : b.top;
  out.left = a.left > b.left ? a.left : b.left;
  out.bottom = a.bottom < b.bottom ? a.bottom : b.bottom;
  out.right = a.right < b.right ? a.right : b.right;
  if (out.left < out.right && out.top < out.bottom) return true;
  // Rectangles that merely touch share no area; out is emptied so that no crossed edges reach the
  // caller.
  emptyRect(out);
  return false;
}

int16_t VTUtils::generatePCode(const VRect& a, const VRect& b) {
  int16_t code = 0;
  // A bit is set where b's edge lies strictly inside a's, so equal rectangles give 0.
  if (b.left > a.left) code |= 8;
  if (b.top > a.top) code |= 4;
  if (b.right < a.right) code |= 2;
  if (b.bottom < a.bottom) code |= 1;
  return code;
}

bool VTUtils::isEqual(double a, double b, double tolerance) { return std::abs(a - b) <= tolerance; }

int32_t VTUtils::snapToModulo(int32_t value, int32_t modulo) {
  if (value % modulo == 0) return value;
  return (value / modulo + 1) * modulo;
}

float VTUtils::roundTo(float value, int32_t digits) { return static_cast<float>(roundTo(static_cast<double>(value), digits)); }

double VTUtils::roundTo(double value, int32_t digits) {
  char format[32];
  // For two digits this builds "%.2f"; the value is then rounded by printing it and reading the
  // text back.
  std::snprintf(format, sizeof format, "%%.%df", static_cast<int>(digits));
  char text[400];
  std::snprintf(text, sizeof text, format, value);
  return std::strtod(text, nullptr);
}

void VTUtils::getOSVersion(int& major, int& minor, int& patch) {
  major = minor = patch = 0;
  utsname names = {};
  // Parts that sscanf does not find stay 0: "6.1" gives 6, 1, 0.
  if (uname(&names) == 0) std::sscanf(names.release, "%d.%d.%d", &major, &minor, &patch);
}

int VTUtils::getHostType() {
  if (gHostType == 0) {
    // Any other signature, or none at all, leaves this answer standing.
    gHostType = 1;
    char name[5] = {};
    if (getProcessName(name, nullptr) == 4 && std::strcmp(name, "8ELE") == 0) gHostType = 3;
  }
  return gHostType;
}

void VTUtils::resetHostTypeForTesting() { gHostType = 0; }

int VTUtils::getProcessName(char* name, char* second) {
  if (second) second[0] = '\0';
  // The process that loaded us is the host: its signature stands for the process's.
  const uint32_t signature = PlatformSpecific::HostSignature();
  if (signature == 0) {
    name[0] = '\0';
    return 0;
  }
  // The highest byte comes first; name needs room for four characters and the terminator.
  for (int i = 0; i < 4; ++i) name[i] = static_cast<char>((signature >> (24 - 8 * i)) & 0xFF);
  name[4] = '\0';
  return 4;
}

bool VTUtils::IsElementsWith16BitImageRunning() {
  const FilterRecord* record = SuiteHouse::m_pFilterRecord;
  return getHostType() == 3 && record && record->documentInfo && record->documentInfo->depth == 16;
}

int16_t VTUtils::compareStrings(const char* a, const char* b) {
  const int c = std::strcmp(a, b);
  // strcmp may return any int, and cutting 65536 to 16 bits would give 0, so only the sign is
  // passed on.
  return static_cast<int16_t>(c < 0 ? -1 : c > 0 ? 1 : 0);
}

