// Property-list data for the preset and batch tests: a dictionary written from a list of
// keys and values, read back, and values taken from it.
#pragma once

#include <ZRCore/ZRUtils.h>

#include <CoreFoundation/CoreFoundation.h>

#include <cmath>
#include <initializer_list>
#include <string>
#include <utility>
#include <variant>

namespace krtest {

using PlistValue = std::variant<int, double, const char*>;

// +1: the caller releases the dictionary. The kind of literal picks the stored type: 1 becomes a
// 32-bit number, 1.0 a double and "1" a string, so write 300.0 where a key should hold a double. A
// key listed twice keeps its last value.
inline CFMutableDictionaryRef MakeDict(std::initializer_list<std::pair<const char*, PlistValue>> entries) {
  CFMutableDictionaryRef d =
      CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
  for (const auto& [key, value] : entries) {
    CFStringRef k = CFStringCreateWithCString(nullptr, key, kCFStringEncodingUTF8);
    CFTypeRef v = nullptr;
    if (const int* i = std::get_if<int>(&value)) {
      const int32_t n = *i;
      v = CFNumberCreate(nullptr, kCFNumberSInt32Type, &n);
    } else if (const double* r = std::get_if<double>(&value)) {
      v = CFNumberCreate(nullptr, kCFNumberDoubleType, r);
    } else {
      v = CFStringCreateWithCString(nullptr, std::get<const char*>(value), kCFStringEncodingUTF8);
    }
    // The dictionary's callbacks retain the key and the value, so both of our own references are
    // dropped straight away; without that, every entry would leak.
    CFDictionarySetValue(d, k, v);
    CFRelease(k);
    CFRelease(v);
  }
  return d;
}

// +1: the entries as XML property-list data.
inline CFDataRef MakeData(std::initializer_list<std::pair<const char*, PlistValue>> entries) {
  CFMutableDictionaryRef d = MakeDict(entries);
  CFDataRef data = ZRUtilsCreateXMLData(nullptr, d);
  CFRelease(d);
  return data;
}

// +1: the bytes as they stand, copied and not checked, so a test can pass data that is no property
// list at all.
inline CFDataRef MakeRawData(const std::string& bytes) {
  return CFDataCreate(nullptr, reinterpret_cast<const UInt8*>(bytes.data()), static_cast<CFIndex>(bytes.size()));
}

// +1: the dictionary the data holds, or null.
inline CFDictionaryRef ReadDict(CFDataRef data) {
  if (data == nullptr) return nullptr;
  CFPropertyListRef list = ZRUtilsCreatePropertyListFromXMLData(nullptr, data, kCFPropertyListImmutable, nullptr);
  // A valid property list may have an array, a string or a number at its root. Such a list is
  // released here, because the caller gets null and could not release it.
  if (list && CFGetTypeID(list) != CFDictionaryGetTypeID()) {
    CFRelease(list);
    return nullptr;
  }
  return static_cast<CFDictionaryRef>(list);
}

// The number under the key, with a boolean read as 1 or 0. A missing key or a value of another
// type gives the fallback; the default NAN equals nothing, so a comparison with it fails. The
// dictionary must not be null.
inline double Real(CFDictionaryRef d, const char* key, double fallback = NAN) {
  CFStringRef k = CFStringCreateWithCString(nullptr, key, kCFStringEncodingUTF8);
  const void* v = CFDictionaryGetValue(d, k);
  CFRelease(k);
  double out = fallback;
  if (v && CFGetTypeID(v) == CFNumberGetTypeID()) CFNumberGetValue(static_cast<CFNumberRef>(v), kCFNumberDoubleType, &out);
  if (v && CFGetTypeID(v) == CFBooleanGetTypeID()) out = CFBooleanGetValue(static_cast<CFBooleanRef>(v)) ? 1 : 0;
  return out;
}

// Rounded to the nearest whole number, so 666.67 reads as 667. The key has to be present, because
// NAN has no defined whole value.
inline long Whole(CFDictionaryRef d, const char* key) { return std::lround(Real(d, key)); }

}  // namespace krtest
