// KLMaskBugPreset: a mask bug preset file: the common preset data and, under "BugModel",
// the dictionary form of one bug model (ZRPreviewBugModelCreateDictionaryFromModel). The
// file is outside data: the bug model reader keeps every value in its range.
// KLMaskBugPresetFactory makes them for the preset manager. Main thread.
#pragma once

#include <ZRCore/ZRPreset.h>

#include <CoreFoundation/CoreFoundation.h>

// The store of the mask bug presets: folder, extension and the one category.
#define kKLMaskBugPresetFolder "MaskBug"
#define kKLMaskBugPresetExtension "maskbug"
#define kKLMaskBugPresetCategory "FactoryPresets"

class KLMaskBugPreset : public ZRPreset {
 public:
  KLMaskBugPreset() = default;
  ~KLMaskBugPreset() override = default;

  void initWithPresetData(CFMutableDictionaryRef data) override;
  // Loaded presets are handed back with the store's releasePreset; they are deleted by
  // their owner (the tool), so this does nothing.
  void deletePreset() override {}

  // Stores the dictionary (retained) under "BugModel"; null removes it.
  void setBugModelDict(CFDictionaryRef dictionary);
  // The stored bug model dictionary (lent), or null.
  CFDictionaryRef bugModelDict();
};

class KLMaskBugPresetFactory : public ZRPresetFactory {
 public:
  ZRPreset* create() override { return new KLMaskBugPreset(); }
};
