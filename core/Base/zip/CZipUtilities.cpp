#include "CZipUtilities.h"

#include <CoreFoundation/CFString.h>

#include <ctime>

void CZipUtilities::setTimeInfo(zip_fileinfo* info) {
  if (!info) return;
  const time_t now = time(nullptr);
  struct tm local {};
  localtime_r(&now, &local);
  info->tmz_date.tm_sec = static_cast<uInt>(local.tm_sec);
  info->tmz_date.tm_min = static_cast<uInt>(local.tm_min);
  info->tmz_date.tm_hour = static_cast<uInt>(local.tm_hour);
  info->tmz_date.tm_mday = static_cast<uInt>(local.tm_mday);
  info->tmz_date.tm_mon = static_cast<uInt>(local.tm_mon);
  info->tmz_date.tm_year = static_cast<uInt>(local.tm_year + 1900);
}

bool CZipUtilities::CFStringArraySearch(CFArrayRef array, const char* text) {
  if (!array || !text) return false;
  CFStringRef wanted = CFStringCreateWithCString(kCFAllocatorDefault, text, kCFStringEncodingUTF8);
  if (!wanted) return false;
  bool found = false;
  for (CFIndex index = CFArrayGetCount(array) - 1; index >= 0 && !found; --index) {
    const auto value = static_cast<CFTypeRef>(CFArrayGetValueAtIndex(array, index));
    if (value && CFGetTypeID(value) == CFStringGetTypeID())
      found = CFStringCompare(static_cast<CFStringRef>(value), wanted, kCFCompareCaseInsensitive) == kCFCompareEqualTo;
  }
  CFRelease(wanted);
  return found;
}
