/*
 * Converts between the CoreFoundation values of a metadata record and plain numbers, rationals,
 * text and dates. A getter first picks one element if it is given a list, then tests the
 * CoreFoundation type, and passes strings through Utf8 to the text parsers, so numbers and numeric
 * strings end in the same result. Nothing is kept between calls. Failure is reported by false or
 * null, and the results of First and GetString are borrowed from the value passed in.
 */
#include "MetaValue.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <vector>

namespace metavalue {

namespace {

// Strips spaces and tabs only; a line break stays and makes the number parsers fail. Blank text
// comes back empty.
std::string Trimmed(const std::string& text) {
  size_t begin = 0, end = text.size();
  while (begin < end && (text[begin] == ' ' || text[begin] == '\t')) ++begin;
  while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t')) --end;
  return text.substr(begin, end - begin);
}

// A whole decimal number filling the text (an optional sign, then digits).
bool ParseWhole(const std::string& text, int64_t* out) {
  const std::string trimmed = Trimmed(text);
  // Without this test empty text would pass as 0, because strtoll would stop at once on the
  // terminating null.
  if (trimmed.empty()) return false;
  // strtoll sets errno on overflow but does not clear it on success, so a stale value would reject
  // a good number.
  errno = 0;
  char* end = nullptr;
  const long long value = std::strtoll(trimmed.c_str(), &end, 10);
  // Anything left after the digits fails, so "2.8" and "12 mm" are refused, as is a number beyond
  // 64 bits.
  if (errno != 0 || !end || *end != '\0') return false;
  *out = value;
  return true;
}

bool ParseDecimal(const std::string& text, double* out) {
  const std::string trimmed = Trimmed(text);
  if (trimmed.empty()) return false;
  char* end = nullptr;
  const double value = std::strtod(trimmed.c_str(), &end);
  // strtod also accepts "nan" and "inf" and turns "1e999" into infinity; the finite test refuses
  // all three.
  if (!end || *end != '\0' || !std::isfinite(value)) return false;
  *out = value;
  return true;
}

// Each field is checked by itself, with both limits included. A blank date of zeros fails on the
// month, day and year.
bool InDateRange(const ZRDateComponents& c) {
  return c.month >= 1 && c.month <= 12 && c.day >= 1 && c.day <= 31 && c.hour >= 0 && c.hour <= 24 &&
         c.minute >= 0 && c.minute <= 60 && c.second >= 0 && c.second <= 60 && c.year > 0 && c.year < 10000;
}

}  // namespace

// The null test comes first in these four because CFGetTypeID needs a real object.
bool IsString(CFTypeRef value) { return value && CFGetTypeID(value) == CFStringGetTypeID(); }
bool IsNumber(CFTypeRef value) { return value && CFGetTypeID(value) == CFNumberGetTypeID(); }
bool IsArray(CFTypeRef value) { return value && CFGetTypeID(value) == CFArrayGetTypeID(); }
bool IsData(CFTypeRef value) { return value && CFGetTypeID(value) == CFDataGetTypeID(); }

CFNumberRef CreateNumber(int64_t value) { return CFNumberCreate(nullptr, kCFNumberSInt64Type, &value); }
CFNumberRef CreateReal(double value) { return CFNumberCreate(nullptr, kCFNumberFloat64Type, &value); }

// The fraction is not reduced: 10 and 20 give "10/20". Two 64-bit numbers of up to 20 characters,
// the slash and the terminator fit in the buffer.
CFStringRef CreateRational(int64_t numerator, int64_t denominator) {
  char text[48];
  std::snprintf(text, sizeof(text), "%lld/%lld", static_cast<long long>(numerator),
                static_cast<long long>(denominator));
  return CFStringCreateWithCString(nullptr, text, kCFStringEncodingUTF8);
}

CFStringRef CreateString(const std::string& text) {
  return CFStringCreateWithBytes(nullptr, reinterpret_cast<const UInt8*>(text.data()),
                                 static_cast<CFIndex>(text.size()), kCFStringEncodingUTF8, false);
}

CFStringRef CreateLatin1String(const char* bytes, size_t length) {
  return CFStringCreateWithBytes(nullptr, reinterpret_cast<const UInt8*>(bytes), static_cast<CFIndex>(length),
                                 kCFStringEncodingISOLatin1, false);
}

std::string Utf8(CFTypeRef value) {
  if (!IsString(value)) return std::string();
  CFStringRef string = static_cast<CFStringRef>(value);
  const CFIndex length = CFStringGetLength(string);
  CFIndex bytes = 0;
  // With no buffer this call only measures the UTF-8 size; the second call fills a string of
  // exactly that size. Characters that cannot be converted become '?'.
  CFStringGetBytes(string, CFRangeMake(0, length), kCFStringEncodingUTF8, '?', false, nullptr, 0, &bytes);
  std::string text(static_cast<size_t>(bytes), '\0');
  CFStringGetBytes(string, CFRangeMake(0, length), kCFStringEncodingUTF8, '?', false,
                   reinterpret_cast<UInt8*>(text.data()), bytes, &bytes);
  return text;
}

CFTypeRef First(CFTypeRef value) {
  if (!IsArray(value)) return value;
  CFArrayRef list = static_cast<CFArrayRef>(value);
  // An empty list gives null, which the type tests then refuse.
  return CFArrayGetCount(list) > 0 ? CFArrayGetValueAtIndex(list, 0) : nullptr;
}

bool GetInteger(CFTypeRef value, int64_t* out) {
  value = First(value);
  if (IsNumber(value)) {
    CFNumberRef number = static_cast<CFNumberRef>(value);
    if (CFNumberIsFloatType(number)) {
      double real = 0;
      CFNumberGetValue(number, kCFNumberFloat64Type, &real);
      // Casting a double outside the 64-bit range is undefined. The limit lies just under 2^63,
      // about 9.22e18.
      if (!std::isfinite(real) || std::fabs(real) > 9.0e18) return false;
      *out = static_cast<int64_t>(real);
      return true;
    }
    int64_t whole = 0;
    CFNumberGetValue(number, kCFNumberSInt64Type, &whole);
    *out = whole;
    return true;
  }
  if (IsString(value)) return ParseWhole(Utf8(value), out);
  return false;
}

bool GetReal(CFTypeRef value, double* out) {
  value = First(value);
  if (IsNumber(value)) {
    double real = 0;
    CFNumberGetValue(static_cast<CFNumberRef>(value), kCFNumberFloat64Type, &real);
    *out = real;
    return std::isfinite(real);
  }
  if (!IsString(value)) return false;
  const std::string text = Utf8(value);
  Rational rational;
  if (text.find('/') != std::string::npos) {
    // ParseRational accepts a zero denominator, so it is tested here before dividing.
    if (!ParseRational(text, &rational) || rational.denominator == 0) return false;
    *out = static_cast<double>(rational.numerator) / static_cast<double>(rational.denominator);
    return true;
  }
  return ParseDecimal(text, out);
}

// Zero denominators pass, so callers that divide must check. "5" gives 5/1, and "1/2/3" fails
// because "2/3" is not whole. The output is written only on success.
bool ParseRational(const std::string& text, Rational* out) {
  const size_t slash = text.find('/');
  Rational rational;
  if (slash == std::string::npos) {
    if (!ParseWhole(text, &rational.numerator)) return false;
    rational.denominator = 1;
  } else if (!ParseWhole(text.substr(0, slash), &rational.numerator) ||
             !ParseWhole(text.substr(slash + 1), &rational.denominator)) {
    return false;
  }
  *out = rational;
  return true;
}

bool GetRational(CFTypeRef value, Rational* out) { return GetRationalAt(value, 0, out); }

bool GetRationalAt(CFTypeRef value, CFIndex index, Rational* out) {
  if (IsArray(value)) {
    CFArrayRef list = static_cast<CFArrayRef>(value);
    if (index < 0 || index >= CFArrayGetCount(list)) return false;
    value = CFArrayGetValueAtIndex(list, index);
  } else if (index != 0) {
    // A single value counts as a list of one, so only index 0 exists.
    return false;
  }
  if (IsString(value)) {
    const std::string text = Utf8(value);
    // Tried first so that whole numbers stay exact: as a float, 16777217 would become 16777216.
    if (ParseRational(text, out)) return true;
    // A decimal such as "2.8" (some writers put reals where rationals belong).
    double real = 0;
    if (!ParseDecimal(text, &real) || std::fabs(real) > 2.0e9) return false;
    const ZRRational r = ZRUtilsFloatToRational(static_cast<float>(real));
    out->numerator = r.numerator;
    out->denominator = r.denominator;
    return true;
  }
  if (IsNumber(value)) {
    CFNumberRef number = static_cast<CFNumberRef>(value);
    if (CFNumberIsFloatType(number)) {
      double real = 0;
      CFNumberGetValue(number, kCFNumberFloat64Type, &real);
      // The limit keeps the value inside the signed 32-bit range before the conversion; whole
      // numbers below skip both.
      if (!std::isfinite(real) || std::fabs(real) > 2.0e9) return false;
      const ZRRational r = ZRUtilsFloatToRational(static_cast<float>(real));
      out->numerator = r.numerator;
      out->denominator = r.denominator;
      return true;
    }
    int64_t whole = 0;
    CFNumberGetValue(number, kCFNumberSInt64Type, &whole);
    out->numerator = whole;
    out->denominator = 1;
    return true;
  }
  return false;
}

// Only the first element is looked at, so a list starting with a number gives null even if a
// string follows.
CFStringRef GetString(CFTypeRef value) {
  value = First(value);
  return IsString(value) ? static_cast<CFStringRef>(value) : nullptr;
}

bool ParseExifDate(const std::string& text, ZRDateComponents* out) {
  ZRDateComponents c{};
  int consumed = 0;
  // "YYYY:MM:DD HH:MM:SS"; writers also use "-" between the date's parts.
  if (std::sscanf(text.c_str(), "%4d%*1[:-]%2d%*1[:-]%2d %2d:%2d:%2d%n", &c.year, &c.month, &c.day, &c.hour,
                  &c.minute, &c.second, &consumed) != 6) {
    // The failed attempt may have filled some fields: "2021:06:01 10" leaves the hour at 10.
    // Clearing them makes a date alone mean midnight.
    c = ZRDateComponents{};
    if (std::sscanf(text.c_str(), "%4d%*1[:-]%2d%*1[:-]%2d%n", &c.year, &c.month, &c.day, &consumed) != 3)
      return false;
  }
  if (!InDateRange(c)) return false;
  *out = c;
  return true;
}

bool ParseXmpDate(const std::string& text, ZRDateComponents* out) {
  ZRDateComponents c{};
  int consumed = 0;
  const int fields = std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%n", &c.year, &c.month, &c.day, &c.hour,
                                 &c.minute, &c.second, &consumed);
  // Scanning stops at the first mismatch, so a zone or fraction after the time is ignored:
  // "2021-06-01T10:20+02:00" gives five fields and 10:20:00.
  if (fields == 5) {
    c.second = 0;  // "YYYY-MM-DDThh:mm", as XMP allows
  } else if (fields < 5) {
    // A date alone, a year and month, or a year.
    c = ZRDateComponents{};
    const int parts = std::sscanf(text.c_str(), "%4d-%2d-%2d", &c.year, &c.month, &c.day);
    if (parts < 1) return false;
    // Missing parts become 1 to pass the range check: "2021-06" is read as 2021-06-01 and "2021"
    // as 2021-01-01, both at midnight.
    if (parts < 2) c.month = 1;
    if (parts < 3) c.day = 1;
  }
  if (!InDateRange(c)) return false;
  *out = c;
  return true;
}

CFStringRef CreateExifDate(const ZRDateComponents& c) {
  char text[48];
  std::snprintf(text, sizeof(text), "%04d:%02d:%02d %02d:%02d:%02d", c.year, c.month, c.day, c.hour, c.minute,
                c.second);
  return CFStringCreateWithCString(nullptr, text, kCFStringEncodingUTF8);
}

// No zone is written, as the components carry none here.
std::string XmpDateText(const ZRDateComponents& c) {
  char text[48];
  std::snprintf(text, sizeof(text), "%04d-%02d-%02dT%02d:%02d:%02d", c.year, c.month, c.day, c.hour, c.minute,
                c.second);
  return text;
}

// Both paths return a reference the caller must release. The new array retains the value, so the
// caller's own reference is untouched.
CFArrayRef CreateList(CFTypeRef value) {
  if (!value) return nullptr;
  if (IsArray(value)) return static_cast<CFArrayRef>(CFRetain(value));
  const void* values[1] = {value};
  return CFArrayCreate(nullptr, values, 1, &kCFTypeArrayCallBacks);
}

}  // namespace metavalue
