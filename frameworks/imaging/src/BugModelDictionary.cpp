/*
 * Turns a bug model's parameters into a CFDictionary and back, both directions looping over the
 * table from BugFloatFields so that they use the same keys. The writer makes a CF object for each
 * number and hands it to Store. The reader starts from default parameters and overwrites one only
 * when its value passes the type and range checks. No state is kept between calls.
 */
#include "BugModelDictionary.h"

#include <CoreFoundation/CFNumber.h>
#include <CoreFoundation/CFString.h>

#include <ZRCore/ZRImageTypes.h>

#include <cmath>

namespace zrimaging {

namespace {

// The shape as its four characters, so preset files read as text.
CFStringRef CreateShapeString(ZRPreviewBugShape shape) {
  // Highest byte first, the order in which ReadShape shifts them back in; the closing 0 ends the C
  // string.
  const char text[5] = {static_cast<char>(shape >> 24), static_cast<char>(shape >> 16),
                        static_cast<char>(shape >> 8), static_cast<char>(shape), 0};
  return CFStringCreateWithCString(nullptr, text, kCFStringEncodingASCII);
}

bool ReadShape(CFTypeRef value, ZRPreviewBugShape& shape) {
  if (!value || CFGetTypeID(value) != CFStringGetTypeID()) return false;
  const auto text = static_cast<CFStringRef>(value);
  if (CFStringGetLength(text) != 4) return false;
  uint32_t code = 0;
  for (CFIndex i = 0; i < 4; ++i) {
    const UniChar c = CFStringGetCharacterAtIndex(text, i);
    if (c > 0x7f) return false;
    // The first character ends in the top byte: "abcd" builds 0x61, 0x6162, 0x616263, then
    // 0x61626364.
    code = (code << 8) | c;
  }
  if (!IsBugShape(code)) return false;
  shape = code;
  return true;
}

bool ReadNumber(CFTypeRef value, double& number) {
  if (!value || CFGetTypeID(value) != CFNumberGetTypeID()) return false;
  // An inexact conversion (a very large integer) still gives the nearest double.
  CFNumberGetValue(static_cast<CFNumberRef>(value), kCFNumberFloat64Type, &number);
  return true;
}

// Takes a CFBoolean or a number, any number but zero being true. When the result is false, flag is
// left untouched.
bool ReadBool(CFTypeRef value, bool& flag) {
  if (!value) return false;
  if (CFGetTypeID(value) == CFBooleanGetTypeID()) {
    flag = CFBooleanGetValue(static_cast<CFBooleanRef>(value));
    return true;
  }
  double number = 0.0;
  if (!ReadNumber(value, number) || std::isnan(number)) return false;
  flag = number != 0.0;
  return true;
}

// Consumes the caller's reference to value: the dictionary retains its own, so the release
// balances the create call.
void Store(CFMutableDictionaryRef dictionary, CFStringRef key, CFTypeRef value) {
  if (!value) return;  // a value that could not be made is left out: the reader's default
  CFDictionarySetValue(dictionary, key, value);
  CFRelease(value);
}

}  // namespace

CFDictionaryRef CreateBugModelDictionary(const BugModelParams& params) {
  CFMutableDictionaryRef dictionary =
      CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
  if (!dictionary) return nullptr;
  const int32_t version = kBugModelDictionaryVersion;
  Store(dictionary, BugVersionKey(), CFNumberCreate(nullptr, kCFNumberSInt32Type, &version));
  Store(dictionary, BugShapeKey(), CreateShapeString(params.shape));
  // These constants are not created here, so they bypass Store, which would release them.
  CFDictionarySetValue(dictionary, BugInvertedKey(), params.inverted ? kCFBooleanTrue : kCFBooleanFalse);
  size_t count = 0;
  const BugFloatField* fields = BugFloatFields(count);
  for (size_t i = 0; i < count; ++i) {
    const float value = params.*(fields[i].member);
    Store(dictionary, fields[i].key, CFNumberCreate(nullptr, kCFNumberFloat32Type, &value));
  }
  return dictionary;
}

BugModelParams ReadBugModelDictionary(CFDictionaryRef dictionary) {
  BugModelParams params;
  if (!dictionary) return params;
  // The version is written for readers to come; every version so far reads alike.
  ZRPreviewBugShape shape = 0;
  if (ReadShape(CFDictionaryGetValue(dictionary, BugShapeKey()), shape)) params.shape = shape;
  bool inverted = false;
  if (ReadBool(CFDictionaryGetValue(dictionary, BugInvertedKey()), inverted)) params.inverted = inverted;
  size_t count = 0;
  const BugFloatField* fields = BugFloatFields(count);
  for (size_t i = 0; i < count; ++i) {
    double number = 0.0;
    float held = 0.0f;
    // A Feather of 1.7 is stored as 1.0; a NaN is refused by HoldInRange and leaves the default
    // 0.5.
    if (ReadNumber(CFDictionaryGetValue(dictionary, fields[i].key), number) && HoldInRange(fields[i], number, held))
      params.*(fields[i].member) = held;
  }
  return params;
}

}  // namespace zrimaging
