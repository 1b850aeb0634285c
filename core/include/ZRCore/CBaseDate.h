// A calendar date and time, the object behind the handle __ZRDate. The document library
// makes dates from the date texts of image metadata and from camera capture times, and
// turns them back into text.
#pragma once

#include "CBaseCore.h"
#include "ZRCoreExport.h"

#include <CoreFoundation/CFString.h>

#include <stdint.h>

struct ZRDateComponents {
  int32_t year;    // calendar year
  int32_t month;   // counted from 1
  int32_t day;
  int32_t hour;
  int32_t minute;
  int32_t second;
  int32_t extra;           // 0 from every producer in the libraries
  int16_t qualifier;       // meaningful only when qualifierFlag is set
  uint8_t qualifierFlag;   // the qualifier is present
};

// One thread uses a date at a time; no lock.
class ZRCORE_EXPORT CBaseDate : public CBaseCore {
 public:
  CBaseDate();  // all components 0

  int32_t clear();  // all components 0; returns 0

  // Year 1701 to 2200, month 0 to 12, day 0 to 31 whatever the month, hour 0 to 24,
  // minute and second 0 to 60. The qualifier is not checked: dates made from a Unix time
  // carry the flag with a qualifier of 0, and metadata copies any non-zero value into it,
  // so no value of it may make a date invalid.
  static bool isValid(const ZRDateComponents& components);

  // "%d:%d:%d %d:%d:%d" of year, month, day, hour, minute and second, without leading
  // zeros (+1).
  CFStringRef show() const;

  // The seconds since 1970 broken down as universal time; extra and qualifier become 0 and
  // the qualifier flag is set. 1003 (reported) when the time cannot be broken down; the
  // components are then unchanged.
  int32_t setUnixTime(long seconds);

  // Stores the components when they are valid; 1005 (reported) otherwise.
  int32_t setComponents(const ZRDateComponents& components);
  int32_t getComponents(ZRDateComponents& components) const;  // copies them out; 0

 private:
  ZRDateComponents mComponents;
};

typedef class CBaseDate __ZRDate;
