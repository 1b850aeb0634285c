// Property lists from outside (settings, presets, peers' files): XML and binary forms.
// Whatever parses and can be written as XML must read back from that XML, and writing
// what was read back must give the same bytes again (the XML form is a fixed point:
// dates are already whole seconds, keys sorted, reals in their shortest exact text).
#include <CoreFoundation/CoreFoundation.h>

#include <stddef.h>
#include <stdint.h>
#include <string.h>

namespace {

bool sameBytes(CFDataRef a, CFDataRef b) {
  return CFDataGetLength(a) == CFDataGetLength(b) &&
         memcmp(CFDataGetBytePtr(a), CFDataGetBytePtr(b), static_cast<size_t>(CFDataGetLength(a))) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CFDataRef bytes = CFDataCreate(nullptr, data, static_cast<CFIndex>(size));
  if (bytes == nullptr) return 0;
  CFPropertyListRef list = CFPropertyListCreateWithData(nullptr, bytes, 0, nullptr, nullptr);
  if (list != nullptr) {
    CFDataRef xml = CFPropertyListCreateData(nullptr, list, kCFPropertyListXMLFormat_v1_0, 0, nullptr);
    if (xml != nullptr) {
      CFPropertyListRef again = CFPropertyListCreateWithData(nullptr, xml, 0, nullptr, nullptr);
      if (again == nullptr) __builtin_trap();  // we wrote XML that we cannot read
      CFDataRef xmlAgain = CFPropertyListCreateData(nullptr, again, kCFPropertyListXMLFormat_v1_0, 0, nullptr);
      if (xmlAgain == nullptr || !sameBytes(xml, xmlAgain)) __builtin_trap();  // a value changed on the way
      CFRelease(xmlAgain);
      CFRelease(again);
      CFRelease(xml);
    }
    CFRelease(list);
  }
  CFRelease(bytes);
  return 0;
}
