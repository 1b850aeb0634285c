#include "DocRecord.h"

#include <ZRDocument/ZRDocTypes.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>
#include <ZRCore/ZRUtils.h>

namespace docrecord {

int32_t GetInt(CFDictionaryRef record, CFStringRef key) { return ZRUtilsCFDictionaryGetValueInt(record, key); }

void SetInt(CFMutableDictionaryRef record, CFStringRef key, int32_t value) {
  ZRUtilsCFDictionarySetValueInt(record, key, value);
}

ZRRect GetRect(CFDictionaryRef record) {
  return ZRRect{GetInt(record, CFSTR("x")), GetInt(record, CFSTR("y")), GetInt(record, CFSTR("width")),
                GetInt(record, CFSTR("height"))};
}

void SetRect(CFMutableDictionaryRef record, ZRRect rect) {
  SetInt(record, CFSTR("x"), rect.x);
  SetInt(record, CFSTR("y"), rect.y);
  SetInt(record, CFSTR("width"), rect.width);
  SetInt(record, CFSTR("height"), rect.height);
}

bool IsValidRect(ZRRect rect) {
  return rect.width >= 0 && rect.width <= kZRDocMaxDimension && rect.height >= 0 &&
         rect.height <= kZRDocMaxDimension && rect.x >= -kMaxOrigin && rect.x <= kMaxOrigin &&
         rect.y >= -kMaxOrigin && rect.y <= kMaxOrigin;
}

bool IsValidDepth(int32_t depth) { return depth == 0 || depth == 1 || depth == 8 || depth == 16 || depth == 32; }

namespace {

// The value under the key (lent), or null when the key is missing; a value of another kind
// sets `result` to kZRInvalidDataErr (logged) and gives null.
CFTypeRef GetRecordValue(CFDictionaryRef record, CFStringRef key, CFTypeID type, int32_t& result) {
  CFTypeRef value = CFDictionaryGetValue(record, key);
  if (value && CFGetTypeID(value) != type) {
    ZR_LOG_EVENT(kZRInvalidDataErr);
    result = kZRInvalidDataErr;
    return nullptr;
  }
  return value;
}

}  // namespace

CFArrayRef GetRecordArray(CFDictionaryRef record, CFStringRef key, int32_t& result) {
  auto array = static_cast<CFArrayRef>(GetRecordValue(record, key, CFArrayGetTypeID(), result));
  const CFIndex count = array ? CFArrayGetCount(array) : 0;
  for (CFIndex i = 0; i < count; ++i) {
    CFTypeRef element = CFArrayGetValueAtIndex(array, i);
    if (!element || CFGetTypeID(element) != CFDictionaryGetTypeID()) {
      ZR_LOG_EVENT(kZRInvalidDataErr);
      result = kZRInvalidDataErr;
      return nullptr;
    }
  }
  return array;
}

CFDictionaryRef GetRecordDictionary(CFDictionaryRef record, CFStringRef key, int32_t& result) {
  return static_cast<CFDictionaryRef>(GetRecordValue(record, key, CFDictionaryGetTypeID(), result));
}

CFMutableDictionaryRef CreateRecord() { return ZRUtilsCFDictionaryCreateMutable2(); }

}  // namespace docrecord
