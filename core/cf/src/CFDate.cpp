// Absolute time, dates and Gregorian calendar fields.
//
// Absolute time counts seconds (with fraction) since 1 January 2001 00:00:00 UTC. The
// local calendar fields come from the C library's time-zone rules for the process's time
// zone (TZ, else /etc/localtime); the zone is re-read on each call, so a change of TZ
// followed by tzset takes effect, and daylight-saving changes follow the zone's rules.
//
// Dates are immutable and so safe to share between threads.
#include <CoreFoundation/CFDate.h>

#include "CFInternal.h"

#include <cmath>
#include <cstring>
#include <ctime>

namespace {

// Calendar fields are given for times within about three million years of 2001; beyond
// that (and for NaN or infinity) the fields are all zero, which no real date has
// (months start at 1).
constexpr double kLargestConvertibleTime = 1e14;

CFGregorianDate gregorianDate(CFAbsoluteTime at, bool local) {
  CFGregorianDate date{};
  if (!(std::fabs(at) <= kLargestConvertibleTime)) return date;
  // Whole seconds toward minus infinity, so that a time before 2001 keeps a fraction in
  // [0, 1): -0.25 is 23:59:59.75 of the day before.
  const double whole = std::floor(at);
  const double fraction = at - whole;  // exact
  const time_t seconds = static_cast<time_t>(whole) + static_cast<time_t>(kCFAbsoluteTimeIntervalSince1970);
  struct tm fields;
  if (local) {
    // localtime_r need not look at TZ again by itself; tzset does, cheaply when unchanged.
    tzset();
    if (!localtime_r(&seconds, &fields)) return date;
  } else if (!gmtime_r(&seconds, &fields)) {
    return date;
  }
  date.year = fields.tm_year + 1900;
  date.month = static_cast<SInt8>(fields.tm_mon + 1);
  date.day = static_cast<SInt8>(fields.tm_mday);
  date.hour = static_cast<SInt8>(fields.tm_hour);
  date.minute = static_cast<SInt8>(fields.tm_min);
  date.second = fields.tm_sec + fraction;
  return date;
}

}  // namespace

struct __CFDate : __CFObject {
  explicit __CFDate(CFAbsoluteTime time) : __CFObject(kZRCFTypeIDDate), at(time) {}

  bool equalTo(const __CFObject& other) const override { return at == static_cast<const __CFDate&>(other).at; }
  CFHashCode hashValue() const override {
    if (at == 0) return 0;  // 0.0 and -0.0 are equal
    uint64_t bits;
    std::memcpy(&bits, &at, sizeof bits);
    return static_cast<CFHashCode>(bits);
  }
  // The UTC instant to the second, "2001-01-01 00:00:00 +0000".
  QString description() const override {
    const CFGregorianDate date = gregorianDate(at, false);
    return QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d +0000", static_cast<int>(date.year), date.month, date.day, date.hour,
                             date.minute, static_cast<int>(date.second));
  }

  const CFAbsoluteTime at;
};

namespace {
const __CFDate* asDate(CFDateRef date) {
  return zrcfIsType(date, kZRCFTypeIDDate) ? static_cast<const __CFDate*>(static_cast<const __CFObject*>(date)) : nullptr;
}
}  // namespace

CFAbsoluteTime CFAbsoluteTimeGetCurrent(void) try {
  const ZRLibraryCall call;
  struct timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  // Whole seconds are rebased before the conversion to double, so the nanoseconds keep
  // their precision (a double near 2001 + 25 years still resolves about 0.1 microsecond).
  return static_cast<double>(now.tv_sec - static_cast<time_t>(kCFAbsoluteTimeIntervalSince1970)) + now.tv_nsec * 1e-9;
} CF_CATCH_RETURN(0)

CFTypeID CFDateGetTypeID(void) try {
  const ZRLibraryCall call;
  return kZRCFTypeIDDate;
} CF_CATCH_RETURN(0)

CFDateRef CFDateCreate(CFAllocatorRef, CFAbsoluteTime at) try {
  const ZRLibraryCall call;
  return new __CFDate(at);
} CF_CATCH_RETURN(nullptr)

// 0 for something that is not a date.
CFAbsoluteTime CFDateGetAbsoluteTime(CFDateRef theDate) try {
  const ZRLibraryCall call;
  const __CFDate* date = asDate(theDate);
  return date ? date->at : 0;
} CF_CATCH_RETURN(0)

// theDate - otherDate in seconds; 0 when either is not a date.
CFTimeInterval CFDateGetTimeIntervalSinceDate(CFDateRef theDate, CFDateRef otherDate) try {
  const ZRLibraryCall call;
  const __CFDate* date = asDate(theDate);
  const __CFDate* other = asDate(otherDate);
  return date && other ? date->at - other->at : 0;
} CF_CATCH_RETURN(0)

CFComparisonResult CFDateCompare(CFDateRef theDate, CFDateRef otherDate, void*) try {
  const ZRLibraryCall call;
  const double a = CFDateGetAbsoluteTime(theDate);
  const double b = CFDateGetAbsoluteTime(otherDate);
  return a < b ? kCFCompareLessThan : (a > b ? kCFCompareGreaterThan : kCFCompareEqualTo);
} CF_CATCH_RETURN({})

CFGregorianDate CFAbsoluteTimeGetLocalGregorianDate(CFAbsoluteTime at) try {
  const ZRLibraryCall call;
  return gregorianDate(at, true);
} CF_CATCH_RETURN({})

CFGregorianDate CFAbsoluteTimeGetUTCGregorianDate(CFAbsoluteTime at) try {
  const ZRLibraryCall call;
  return gregorianDate(at, false);
} CF_CATCH_RETURN({})
