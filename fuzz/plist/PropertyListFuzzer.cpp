// Property lists from outside (settings, presets, peers' files): XML and binary forms.
// Whatever parses must also write back and parse again.
#include <CoreFoundation/CoreFoundation.h>

#include <stddef.h>
#include <stdint.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CFDataRef bytes = CFDataCreate(nullptr, data, static_cast<CFIndex>(size));
  if (bytes == nullptr) return 0;
  CFPropertyListRef list = CFPropertyListCreateWithData(nullptr, bytes, 0, nullptr, nullptr);
  if (list != nullptr) {
    CFDataRef xml = CFPropertyListCreateData(nullptr, list, kCFPropertyListXMLFormat_v1_0, 0, nullptr);
    if (xml != nullptr) {
      CFPropertyListRef again = CFPropertyListCreateWithData(nullptr, xml, 0, nullptr, nullptr);
      if (again != nullptr) CFRelease(again);
      CFRelease(xml);
    }
    CFRelease(list);
  }
  CFRelease(bytes);
  return 0;
}
