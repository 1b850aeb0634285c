// ICC bytes from files and documents: the header reading and a profile loaded from them,
// with its description and the bytes the colour engine saves back.
#include <ZRCore/ZRColorProfile.h>

#include <CoreFoundation/CoreFoundation.h>

#include <stddef.h>
#include <stdint.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CFDataRef bytes = CFDataCreate(nullptr, data, static_cast<CFIndex>(size));
  if (!bytes) return 0;
  ZRColorSpaceType space = 0;
  ZRColorProfileStandardProfile code = 0;
  ZRColorProfileGetICCParams(bytes, &space, &code);
  __ZRColorProfile* profile = ZRColorProfileCreate();
  if (profile) {
    if (ZRColorProfileSetICCData(profile, bytes) == 0) {
      CFStringRef name = ZRColorProfileGetDisplayNameCopy(profile);
      if (name) CFRelease(name);
      CFDataRef saved = ZRColorProfileGetICCData(profile);
      if (saved) CFRelease(saved);
    }
    ZRColorProfileRelease(profile);
  }
  CFRelease(bytes);
  return 0;
}
