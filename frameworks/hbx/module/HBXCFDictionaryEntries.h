// The entries of a CoreFoundation dictionary as a list of (key, value) pairs, both lent by
// the dictionary.
#pragma once

#include <CoreFoundation/CFDictionary.h>

#include <utility>
#include <vector>

inline std::vector<std::pair<CFTypeRef, CFTypeRef>> HBXDictionaryEntries(CFDictionaryRef dictionary) {
  const CFIndex count = CFDictionaryGetCount(dictionary);
  std::vector<const void*> keys(static_cast<size_t>(count));
  std::vector<const void*> values(static_cast<size_t>(count));
  CFDictionaryGetKeysAndValues(dictionary, keys.data(), values.data());
  std::vector<std::pair<CFTypeRef, CFTypeRef>> entries;
  entries.reserve(static_cast<size_t>(count));
  for (size_t i = 0; i < keys.size(); ++i) entries.emplace_back(keys[i], values[i]);
  return entries;
}
