// New unique identifiers for the ZRUtils interface (the unique IDs of written PSD layers).
#include "ZRUtils.h"

#include <CoreFoundation/CFUUID.h>

CFStringRef ZRUtilsCreateUniqueIDString() {
  CFUUIDRef uuid = CFUUIDCreate(kCFAllocatorDefault);
  if (!uuid) return nullptr;
  CFStringRef text = CFUUIDCreateString(kCFAllocatorDefault, uuid);
  CFRelease(uuid);
  return text;
}
