// Dates of the ZRUtils interface: RFC 822 texts (HTTP headers) and dates from Unix time.
#include "ZRUtils.h"

#include "ZRInterfaceExceptions.h"

#include <cmath>

namespace {

constexpr double kSecondsPerDay = 86400.0;

// 0 for Monday to 6 for Sunday: 1 January 2001, the origin of absolute time, was a Monday.
int DayOfWeekFromMonday(CFAbsoluteTime at) {
  // Floor, not truncation, keeps times before 2001 on the right day: one second before the origin
  // is day -1, where truncation would give day 0, a Monday.
  const double days = std::floor(at / kSecondsPerDay);
  double weekday = std::fmod(days, 7.0);
  // fmod takes the sign of its first operand, so days before the origin give -6 to 0. Day -1
  // becomes 6, Sunday, which 31 December 2000 was.
  if (weekday < 0) weekday += 7.0;
  return static_cast<int>(weekday);
}

}  // namespace

CFStringRef ZRUtilsCreateRFC822Date(CFDateRef date) try {
  const ZRLibraryCall call;
  static const CFStringRef kDayNames[7] = {CFSTR("Mon"), CFSTR("Tue"), CFSTR("Wed"), CFSTR("Thu"),
                                           CFSTR("Fri"), CFSTR("Sat"), CFSTR("Sun")};
  static const CFStringRef kMonthNames[12] = {CFSTR("Jan"), CFSTR("Feb"), CFSTR("Mar"), CFSTR("Apr"),
                                              CFSTR("May"), CFSTR("Jun"), CFSTR("Jul"), CFSTR("Aug"),
                                              CFSTR("Sep"), CFSTR("Oct"), CFSTR("Nov"), CFSTR("Dec")};
  // A null date means the current time. Weekday and calendar fields both derive from this one
  // value in UTC, so they can't disagree around midnight.
  const CFAbsoluteTime at = date ? CFDateGetAbsoluteTime(date) : CFAbsoluteTimeGetCurrent();
  const CFGregorianDate fields = CFAbsoluteTimeGetUTCGregorianDate(at);
  // Falls back to January so that the index below stays inside the twelve names.
  const int month = fields.month >= 1 && fields.month <= 12 ? fields.month : 1;
  return CFStringCreateWithFormat(kCFAllocatorDefault, nullptr, CFSTR("%@, %d %@ %d %d:%d:%d GMT"),
                                  kDayNames[DayOfWeekFromMonday(at)], static_cast<int>(fields.day),
                                  kMonthNames[month - 1], static_cast<int>(fields.year),
                                  static_cast<int>(fields.hour), static_cast<int>(fields.minute),
                                  static_cast<int>(fields.second));
} ZR_CATCH_RETURN(nullptr)

CFDateRef ZRUtilsCreateDateFromUnixTime(int64_t seconds) try {
  const ZRLibraryCall call;
  // Shifts the origin from 1970 to 2001: 978307200 gives absolute time 0. The caller owns the
  // result.
  return CFDateCreate(kCFAllocatorDefault, static_cast<double>(seconds) - kCFAbsoluteTimeIntervalSince1970);
} ZR_CATCH_RETURN(nullptr)
