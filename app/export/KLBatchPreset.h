// KLBatchPreset: a named preset that keeps the complete settings of one export job: the
// job's stored form under "batch_info" in the preset's dictionary, beside the common preset
// fields. KLBatchPresetFactory lets the preset manager make these presets while it loads
// them.
//
// Used by one thread at a time.
#pragma once

#include <ZRCore/ZRPreset.h>

#include <CoreFoundation/CFDictionary.h>
#include <CoreFoundation/CFString.h>

class KLBatchPreset : public ZRPreset {
 public:
  static const CFStringRef kTagBatchInfo;  // "batch_info"

  KLBatchPreset() = default;

  // Keeps "batch_info" of the data through the common data's initialisation.
  void initWithPresetData(CFMutableDictionaryRef data) override;
  // The stored job (lent), or null when the preset has none or it is not a dictionary.
  CFDictionaryRef batchInfo() const;
  // Stores the job's dictionary (retained by the preset's dictionary).
  void setBatchInfo(CFDictionaryRef info);
  // The preset manager hands back what it loaded through this.
  void deletePreset() override;
};

class KLBatchPresetFactory : public ZRPresetFactory {
 public:
  // A new empty batch preset; whoever takes it disposes of it with deletePreset().
  ZRPreset* create() override;
};
