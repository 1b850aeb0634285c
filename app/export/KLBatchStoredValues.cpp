/*
 * Looks up a key, checks the Core Foundation type of what is found, and only then casts or
 * converts it. The lookups follow the Get rule: nothing is retained, so a returned dictionary,
 * array or data block is valid only while its container holds it. The read functions leave the
 * output untouched on failure, so a caller can set a default first.
 */
#include "KLBatchStoredValues.h"

#include <ZRQtBase/ZRQtStringUtils.h>

#include <CoreFoundation/CFArray.h>
#include <CoreFoundation/CFNumber.h>

#include <cmath>
#include <limits>

namespace KLBatchStoredValues {

bool readInt(CFDictionaryRef dictionary, CFStringRef key, int32_t& value) {
  if (!dictionary) return false;
  CFTypeRef stored = CFDictionaryGetValue(dictionary, key);
  if (!stored) return false;
  // Booleans have a type ID of their own, apart from numbers, so true is turned into 1 here before
  // the number test would reject it.
  if (CFGetTypeID(stored) == CFBooleanGetTypeID()) {
    value = CFBooleanGetValue(static_cast<CFBooleanRef>(stored)) ? 1 : 0;
    return true;
  }
  if (CFGetTypeID(stored) != CFNumberGetTypeID()) return false;
  double number = 0;
  // Read as a double so that the range can be tested before the cast: 2.9 gives 2, 3000000000 is
  // refused.
  if (!CFNumberGetValue(static_cast<CFNumberRef>(stored), kCFNumberDoubleType, &number)) return false;
  // A number no 32-bit field can hold is as good as missing; casting it would be undefined.
  if (!std::isfinite(number) || number < std::numeric_limits<int32_t>::min() ||
      number > std::numeric_limits<int32_t>::max())
    return false;
  value = static_cast<int32_t>(number);
  return true;
}

bool readIntInRange(CFDictionaryRef dictionary, CFStringRef key, int32_t low, int32_t high, int32_t& value) {
  // Read into a local first, so a number outside the range does not overwrite the caller's value.
  int32_t read = 0;
  if (!readInt(dictionary, key, read) || read < low || read > high) return false;
  value = read;
  return true;
}

bool readString(CFDictionaryRef dictionary, CFStringRef key, QString& value) {
  if (!dictionary) return false;
  CFTypeRef stored = CFDictionaryGetValue(dictionary, key);
  if (!stored || CFGetTypeID(stored) != CFStringGetTypeID()) return false;
  value = ZRQtStringUtils::createQStringFromCFStringRef(static_cast<CFStringRef>(stored));
  return true;
}

CFDictionaryRef dictionaryValue(CFDictionaryRef dictionary, CFStringRef key) {
  if (!dictionary) return nullptr;
  CFTypeRef stored = CFDictionaryGetValue(dictionary, key);
  return stored && CFGetTypeID(stored) == CFDictionaryGetTypeID() ? static_cast<CFDictionaryRef>(stored) : nullptr;
}

CFArrayRef arrayValue(CFDictionaryRef dictionary, CFStringRef key) {
  if (!dictionary) return nullptr;
  CFTypeRef stored = CFDictionaryGetValue(dictionary, key);
  return stored && CFGetTypeID(stored) == CFArrayGetTypeID() ? static_cast<CFArrayRef>(stored) : nullptr;
}

CFDataRef dataValue(CFDictionaryRef dictionary, CFStringRef key) {
  if (!dictionary) return nullptr;
  CFTypeRef stored = CFDictionaryGetValue(dictionary, key);
  return stored && CFGetTypeID(stored) == CFDataGetTypeID() ? static_cast<CFDataRef>(stored) : nullptr;
}

}  // namespace KLBatchStoredValues
