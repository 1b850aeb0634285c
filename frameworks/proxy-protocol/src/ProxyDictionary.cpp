/*
 * Typed reads and writes for Core Foundation dictionaries. The getters check the stored type
 * before they cast, so a missing key or a value of the wrong type gives 0 or null. GetString and
 * GetData return borrowed references, which the caller must retain to keep beyond the dictionary's
 * hold on them.
 */
#include <ProxyProtocol/ProxyDictionary.h>

#include <CoreFoundation/CFNumber.h>

namespace proxydict {

void SetInt(CFMutableDictionaryRef dict, CFStringRef key, int32_t value) {
  CFNumberRef number = CFNumberCreate(kCFAllocatorDefault, kCFNumberSInt32Type, &value);
  if (number == nullptr) return;
  CFDictionarySetValue(dict, key, number);
  // A dictionary with the kCFType callbacks, as CreateMutable makes, keeps its own reference, so
  // the creation reference is dropped here.
  CFRelease(number);
}

void SetValue(CFMutableDictionaryRef dict, CFStringRef key, CFTypeRef value) {
  if (value != nullptr) CFDictionarySetValue(dict, key, value);
}

int32_t GetInt(CFDictionaryRef dict, CFStringRef key) {
  if (dict == nullptr) return 0;
  auto value = static_cast<CFTypeRef>(CFDictionaryGetValue(dict, key));
  if (value == nullptr) return 0;
  if (CFGetTypeID(value) == CFBooleanGetTypeID()) return CFBooleanGetValue(static_cast<CFBooleanRef>(value)) ? 1 : 0;
  if (CFGetTypeID(value) != CFNumberGetTypeID()) return 0;
  int64_t wide = 0;
  if (!CFNumberGetValue(static_cast<CFNumberRef>(value), kCFNumberSInt64Type, &wide)) return 0;
  // Reading 64 bits first makes this check possible: 2147483648 gives 0 rather than wrapping to a
  // negative number.
  if (wide < INT32_MIN || wide > INT32_MAX) return 0;
  return static_cast<int32_t>(wide);
}

CFStringRef GetString(CFDictionaryRef dict, CFStringRef key) {
  if (dict == nullptr) return nullptr;
  auto value = static_cast<CFTypeRef>(CFDictionaryGetValue(dict, key));
  return value != nullptr && CFGetTypeID(value) == CFStringGetTypeID() ? static_cast<CFStringRef>(value) : nullptr;
}

CFDataRef GetData(CFDictionaryRef dict, CFStringRef key) {
  if (dict == nullptr) return nullptr;
  auto value = static_cast<CFTypeRef>(CFDictionaryGetValue(dict, key));
  return value != nullptr && CFGetTypeID(value) == CFDataGetTypeID() ? static_cast<CFDataRef>(value) : nullptr;
}

CFMutableDictionaryRef CreateMutable() {
  return CFDictionaryCreateMutable(kCFAllocatorDefault, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
}

}  // namespace proxydict
