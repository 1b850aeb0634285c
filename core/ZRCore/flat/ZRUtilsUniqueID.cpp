// New unique identifiers for the ZRUtils interface (the unique IDs of written PSD layers).
#include "ZRUtils.h"

#include "ZRInterfaceExceptions.h"

#include <CoreFoundation/CFUUID.h>

CFStringRef ZRUtilsCreateUniqueIDString() try {
  const ZRLibraryCall call;
  CFUUIDRef uuid = CFUUIDCreate(kCFAllocatorDefault);
  if (!uuid) return nullptr;
  CFStringRef text = CFUUIDCreateString(kCFAllocatorDefault, uuid);
  CFRelease(uuid);
  return text;
} ZR_CATCH_RETURN(nullptr)
