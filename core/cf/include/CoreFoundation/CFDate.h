// Absolute time: seconds since 1 January 2001 00:00:00 UTC.
#pragma once

#include <CoreFoundation/CFBase.h>

CF_EXTERN_C_BEGIN

typedef double CFTimeInterval;
typedef CFTimeInterval CFAbsoluteTime;

// Seconds from 1 January 1970 to 1 January 2001.
#define kCFAbsoluteTimeIntervalSince1970 978307200.0
#define kCFAbsoluteTimeIntervalSince1904 3061152000.0

CF_EXPORT CFAbsoluteTime CFAbsoluteTimeGetCurrent(void);

CF_EXPORT CFTypeID CFDateGetTypeID(void);
CF_EXPORT CFDateRef CFDateCreate(CFAllocatorRef allocator, CFAbsoluteTime at);
CF_EXPORT CFAbsoluteTime CFDateGetAbsoluteTime(CFDateRef theDate);
CF_EXPORT CFTimeInterval CFDateGetTimeIntervalSinceDate(CFDateRef theDate, CFDateRef otherDate);
CF_EXPORT CFComparisonResult CFDateCompare(CFDateRef theDate, CFDateRef otherDate, void* context);

// Calendar fields of an absolute time in the process's local time zone (the default
// time zone): year, month 1-12, day 1-31, hour, minute and seconds with the fraction.
typedef struct {
  SInt32 year;
  SInt8 month;
  SInt8 day;
  SInt8 hour;
  SInt8 minute;
  double second;
} CFGregorianDate;

CF_EXPORT CFGregorianDate CFAbsoluteTimeGetLocalGregorianDate(CFAbsoluteTime at);
CF_EXPORT CFGregorianDate CFAbsoluteTimeGetUTCGregorianDate(CFAbsoluteTime at);

CF_EXTERN_C_END
