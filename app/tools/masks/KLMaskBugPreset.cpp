/*
 * Keeps one bug model dictionary inside the common preset data, and checks its type both when the
 * preset is filled and when the dictionary is read back.
 */
#include "KLMaskBugPreset.h"

namespace {

CFStringRef BugModelKey() { return CFSTR("BugModel"); }

}  // namespace

void KLMaskBugPreset::initWithPresetData(CFMutableDictionaryRef data) {
  CFDictionaryRef model = nullptr;
  if (data != nullptr) {
    const void* value = CFDictionaryGetValue(data, BugModelKey());
    // Anything but a dictionary under the key is no bug model.
    if (value != nullptr && CFGetTypeID(value) == CFDictionaryGetTypeID()) model = static_cast<CFDictionaryRef>(value);
  }
  // The dictionary is only lent by the data, so it is retained across the base call, which may
  // drop or rebuild what it holds. A null model then makes setBugModelDict remove the key, so a
  // value of the wrong type does not stay behind.
  if (model != nullptr) CFRetain(model);
  ZRPreset::initWithPresetData(data);
  setBugModelDict(model);
  if (model != nullptr) CFRelease(model);
}

void KLMaskBugPreset::setBugModelDict(CFDictionaryRef dictionary) {
  CFMutableDictionaryRef data = presetData();
  if (data == nullptr) return;
  if (dictionary != nullptr) CFDictionarySetValue(data, BugModelKey(), dictionary);
  else CFDictionaryRemoveValue(data, BugModelKey());
}

CFDictionaryRef KLMaskBugPreset::bugModelDict() {
  CFMutableDictionaryRef data = presetData();
  const void* value = data != nullptr ? CFDictionaryGetValue(data, BugModelKey()) : nullptr;
  return value != nullptr && CFGetTypeID(value) == CFDictionaryGetTypeID() ? static_cast<CFDictionaryRef>(value)
                                                                           : nullptr;
}
