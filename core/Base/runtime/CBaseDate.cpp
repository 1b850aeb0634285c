#include "CBaseDate.h"

#include "ZRErrors.h"
#include "ZRLog.h"

#include <cstdint>
#include <ctime>

namespace {

bool InRange(int32_t value, int32_t lowest, int32_t highest) { return value >= lowest && value <= highest; }

}  // namespace

CBaseDate::CBaseDate() : mComponents{} {}

int32_t CBaseDate::clear() {
  mComponents = ZRDateComponents{};
  return kZRNoErr;
}

bool CBaseDate::isValid(const ZRDateComponents& c) {
  return InRange(c.year, 1701, 2200) && InRange(c.month, 0, 12) && InRange(c.day, 0, 31) && InRange(c.hour, 0, 24) &&
         InRange(c.minute, 0, 60) && InRange(c.second, 0, 60);
}

CFStringRef CBaseDate::show() const {
  const ZRDateComponents& c = mComponents;
  return CFStringCreateWithFormat(nullptr, nullptr, CFSTR("%d:%d:%d %d:%d:%d"), static_cast<int>(c.year),
                                  static_cast<int>(c.month), static_cast<int>(c.day), static_cast<int>(c.hour),
                                  static_cast<int>(c.minute), static_cast<int>(c.second));
}

int32_t CBaseDate::setUnixTime(long seconds) {
  const time_t time = static_cast<time_t>(seconds);
  struct tm broken {};
  // A year past the 32-bit range cannot be held either.
  if (!gmtime_r(&time, &broken) || broken.tm_year > INT32_MAX - 1900) {
    ZR_LOG_EVENT(kZRNoResultErr);
    return kZRNoResultErr;
  }
  mComponents.year = broken.tm_year + 1900;
  mComponents.month = broken.tm_mon + 1;
  mComponents.day = broken.tm_mday;
  mComponents.hour = broken.tm_hour;
  mComponents.minute = broken.tm_min;
  mComponents.second = broken.tm_sec;
  mComponents.extra = 0;
  mComponents.qualifier = 0;
  mComponents.qualifierFlag = 1;
  return kZRNoErr;
}

int32_t CBaseDate::setComponents(const ZRDateComponents& components) {
  if (!isValid(components)) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  mComponents = components;
  return kZRNoErr;
}

int32_t CBaseDate::getComponents(ZRDateComponents& components) const {
  components = mComponents;
  return kZRNoErr;
}
