// Preset kinds the preset and preset-manager tests share: one with the common data only,
// stored flat, and one with a setting of its own.
#pragma once

#include "ZRDictionary.h"
#include "ZRPreset.h"

#include <CoreFoundation/CFDictionary.h>

namespace presettest {

// The plainest preset kind: the common data only, stored flat; deletePreset deletes it and
// counts the deletion in `deletions` (borrowed, may be null).
class FlatPreset : public ZRPreset {
 public:
  explicit FlatPreset(int* deletions = nullptr) : mDeletions(deletions) {}
  void deletePreset() override {
    if (mDeletions) ++*mDeletions;
    delete this;
  }

 private:
  int* mDeletions;
};

// A kind with a setting of its own, "strength", stored beside "presetCommonData".
class ModulePreset : public ZRPreset {
 public:
  ~ModulePreset() override {
    if (mData) CFRelease(mData);
  }
  void initWithPresetData(CFMutableDictionaryRef data) override {
    ZRPreset::initWithPresetData(data);
    mStrength = ZRDictionary(static_cast<CFDictionaryRef>(data)).getIntValue(CFSTR("strength"), 0);
  }
  CFMutableDictionaryRef presetData() override {
    if (mData) CFRelease(mData);
    mData = CFDictionaryCreateMutable(kCFAllocatorDefault, 0, &kCFTypeDictionaryKeyCallBacks,
                                      &kCFTypeDictionaryValueCallBacks);
    addModuleData(mData);
    ZRDictionary(mData).setIntValue(CFSTR("strength"), mStrength);
    return mData;
  }
  void deletePreset() override { delete this; }

  int mStrength = 0;

 private:
  CFMutableDictionaryRef mData = nullptr;  // the last presetData answer, owned
};

}  // namespace presettest
