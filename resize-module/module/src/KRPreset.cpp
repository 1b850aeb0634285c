/*
 * Builds a preset from a dictionary and carries its keys into the data the base class keeps.
 * initWithPresetData holds on to the dictionary, lets the base class read it and then calls
 * initializePresetData, which does its copying once per object.
 */
#include "KRPreset.h"


#include <CoreFoundation/CoreFoundation.h>

#include <vector>

KRPreset::KRPreset() {
  setName(ZRString("Imported Preset"));
  setAuthor(ZRString("unknown author"));
  setDescription(ZRString("description"));
}

KRPreset::~KRPreset() {
  if (mOriginal) CFRelease(mOriginal);
}

void KRPreset::initWithPresetData(CFMutableDictionaryRef data) {
  if (data == nullptr) {
    ZRPreset::initWithPresetData(data);  // logs the null
    return;
  }
  CFRetain(data);
  // The new data is retained first, so passing the same dictionary again cannot free it here.
  if (mOriginal) CFRelease(mOriginal);
  mOriginal = data;
  ZRPreset::initWithPresetData(data);
  initializePresetData();
}

void KRPreset::initializePresetData() {
  if (mInitialised) return;
  mInitialised = true;
  CFMutableDictionaryRef target = mCommonData.getPresetData();
  if (mOriginal == nullptr || target == nullptr) return;
  const CFIndex count = CFDictionaryGetCount(mOriginal);
  std::vector<const void*> keys(static_cast<size_t>(count)), values(static_cast<size_t>(count));
  CFDictionaryGetKeysAndValues(mOriginal, keys.data(), values.data());
  // A key already in the target takes the original's value.
  for (CFIndex i = 0; i < count; ++i) CFDictionarySetValue(target, keys[static_cast<size_t>(i)], values[static_cast<size_t>(i)]);
  const void* author = CFDictionaryGetValue(mOriginal, CFSTR("Author"));
  // The type is tested because the cast is not: a number under "Author" leaves the author
  // unchanged.
  if (author && CFGetTypeID(author) == CFStringGetTypeID()) setAuthor(ZRString(static_cast<CFStringRef>(author)));
  const void* description = CFDictionaryGetValue(mOriginal, CFSTR("Description"));
  if (description && CFGetTypeID(description) == CFStringGetTypeID())
    setDescription(ZRString(static_cast<CFStringRef>(description)));
}

// The object must come from new, as the factory's do, and must not be touched afterwards.
void KRPreset::deletePreset() { delete this; }

ZRPreset* KRPresetFactory::create() { return new KRPreset(); }
