// Small helpers for the property-list, URL, bundle and preferences tests: a holder that
// releases one reference, and string conversions.
#pragma once

#include "ZRTestSupport.h"

#include <CoreFoundation/CFBase.h>
#include <CoreFoundation/CFString.h>

#include <QString>

#include <string>

namespace cftest {

// Holds one reference (+1) and releases it at the end of its scope.
using zrtest::Owned;

// A new string (+1) from UTF-8.
inline CFStringRef makeString(const std::string& utf8) {
  return CFStringCreateWithBytes(nullptr, reinterpret_cast<const UInt8*>(utf8.data()), static_cast<CFIndex>(utf8.size()),
                                 kCFStringEncodingUTF8, false);
}

// The UTF-8 text of a string; "<null>" for null, so that a missing result shows in a
// failed comparison.
inline std::string utf8(CFStringRef string) {
  if (!string) return "<null>";
  const CFIndex length = CFStringGetLength(string);
  std::string out(static_cast<size_t>(CFStringGetMaximumSizeForEncoding(length, kCFStringEncodingUTF8)) + 1, '\0');
  CFIndex used = 0;
  CFStringGetBytes(string, CFRangeMake(0, length), kCFStringEncodingUTF8, 0, false, reinterpret_cast<UInt8*>(out.data()),
                   static_cast<CFIndex>(out.size()), &used);
  out.resize(static_cast<size_t>(used));
  return out;
}

// Same for a string handed out with +1, which it releases.
inline std::string utf8Taken(CFStringRef string) {
  const std::string text = utf8(string);
  if (string) CFRelease(string);
  return text;
}

}  // namespace cftest
