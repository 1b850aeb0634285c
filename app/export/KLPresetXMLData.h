// The export steps' preset records read back from the XML property list they write
// (createXMLData): a dictionary at the top becomes a new record of that kind.
#pragma once

#include <ZRCore/ZRUtils.h>

// +1: a new Preset initialised from the data's dictionary; null for no data, data that is
// no property list, or a list whose top is no dictionary.
template <typename Preset>
Preset* KLCreatePresetFromXMLData(CFDataRef data) {
  if (!data) return nullptr;
  CFPropertyListRef list =
      ZRUtilsCreatePropertyListFromXMLData(nullptr, data, kCFPropertyListMutableContainersAndLeaves, nullptr);
  if (!list) return nullptr;
  Preset* preset = nullptr;
  if (CFGetTypeID(list) == CFDictionaryGetTypeID()) {
    preset = new Preset();
    preset->initWithPresetData(static_cast<CFMutableDictionaryRef>(const_cast<void*>(list)));
  }
  CFRelease(list);
  return preset;
}
