/*
 * Keeps an export job's settings as one dictionary inside a preset's common data, and hands it
 * back only if it really is a dictionary.
 */
#include "KLBatchPreset.h"

const CFStringRef KLBatchPreset::kTagBatchInfo = CFSTR("batch_info");

void KLBatchPreset::initWithPresetData(CFMutableDictionaryRef data) {
  CFTypeRef info = data ? CFDictionaryGetValue(data, kTagBatchInfo) : nullptr;
  // The data may be emptied by the base's initialisation: hold the job's dictionary first.
  if (info) CFRetain(info);
  ZRPreset::initWithPresetData(data);
  if (info) {
    // Put back after the base has finished; a value of another type is not.
    if (CFGetTypeID(info) == CFDictionaryGetTypeID()) setBatchInfo(static_cast<CFDictionaryRef>(info));
    CFRelease(info);
  }
}

CFDictionaryRef KLBatchPreset::batchInfo() const {
  CFDictionaryRef info = mCommonData.getDictionaryValue(kTagBatchInfo);
  return info && CFGetTypeID(info) == CFDictionaryGetTypeID() ? info : nullptr;
}

void KLBatchPreset::setBatchInfo(CFDictionaryRef info) {
  // Null leaves an earlier dictionary in place.
  if (info) mCommonData.setDictionaryValue(kTagBatchInfo, info);
}

// Matches the plain new in create.
void KLBatchPreset::deletePreset() { delete this; }

ZRPreset* KLBatchPresetFactory::create() { return new KLBatchPreset(); }
