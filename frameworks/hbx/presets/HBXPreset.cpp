/*
 * Stores a preset's data blocks, among them an extended block: a property list with one data entry
 * per document form. Loading picks the entry for one form into mExtendedData, and saving writes
 * mExtendedData back under its form's key, leaving the other entries alone. Both go through
 * openForm, which builds the key and unpacks the block. The preset owns one reference to each
 * block it holds.
 */
#include <HBX/HBXPreset.h>

#include "HBXCFDictionaryEntries.h"
#include <CoreFoundation/ZRCFRef.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

#include <CoreFoundation/CFDictionary.h>
#include <CoreFoundation/CFPropertyList.h>
#include <CoreFoundation/CFString.h>


namespace {

// An own copy of the bytes (+1): a caller's mutable data may change after it was handed in.
int32_t CopyData(CFDataRef source, CFDataRef& target) {
  CFDataRef copy = nullptr;
  if (source) {
    // Copied before the old target is released, so source and target may be the same object.
    copy = CFDataCreate(nullptr, CFDataGetBytePtr(source), CFDataGetLength(source));
    if (!copy) {
      // A failed copy also drops the old data, so the target is then null and not out of date.
      if (target) CFRelease(target);
      target = nullptr;
      return kZRNoMemoryErr;
    }
  }
  if (target) CFRelease(target);
  target = copy;
  return 0;
}

// The key of a document form: "depth8", "depth16-16bit", …; null for an unsupported depth.
CFStringRef CreateFormKey(bool sixteenBitOption, int32_t bitDepth) {
  if (bitDepth != 8 && bitDepth != 16 && bitDepth != 32) return nullptr;
  // With the option set, depth 16 gives "depth16-16bit"; without it, "depth16".
  return CFStringCreateWithFormat(nullptr, nullptr, sixteenBitOption ? CFSTR("depth%d-16bit") : CFSTR("depth%d"),
                                  static_cast<int>(bitDepth));
}

// The entries of the extended block as a new mutable dictionary (+1; empty for no block), or
// null when the block is not a dictionary whose keys are texts and whose values are data.
CFMutableDictionaryRef CreateEntries(CFDataRef block) {
  if (!block || CFDataGetLength(block) == 0)
    return CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
  ZRCFRef<CFPropertyListRef> list(CFPropertyListCreateWithData(nullptr, block, kCFPropertyListImmutable, nullptr, nullptr));
  if (!list || CFGetTypeID(list.get()) != CFDictionaryGetTypeID()) return nullptr;
  const auto dictionary = static_cast<CFDictionaryRef>(list.get());
  // One bad entry rejects the whole block, which lets loadInfoExtended cast a found value to
  // CFDataRef unchecked.
  for (const auto& [key, value] : HBXDictionaryEntries(dictionary))
    if (!key || CFGetTypeID(key) != CFStringGetTypeID() || !value || CFGetTypeID(value) != CFDataGetTypeID())
      return nullptr;
  return CFDictionaryCreateMutableCopy(nullptr, 0, dictionary);
}

}  // namespace

HBXPreset::HBXPreset() = default;

HBXPreset::~HBXPreset() {
  if (mInfo) CFRelease(mInfo);
  if (mInfoExtended) CFRelease(mInfoExtended);
  if (mExtendedData) CFRelease(mExtendedData);
}

int32_t HBXPreset::setInfo(CFDataRef data) { return CopyData(data, mInfo); }

int32_t HBXPreset::setInfoExtended(CFDataRef data) {
  // The loaded entry belonged to the old block; loadInfoExtended has to run again for the new one.
  if (mExtendedData) CFRelease(mExtendedData);
  mExtendedData = nullptr;
  return CopyData(data, mInfoExtended);
}

int32_t HBXPreset::setExtendedData(CFDataRef data) { return CopyData(data, mExtendedData); }

void HBXPreset::clearInfoExtended() {
  if (mInfoExtended) CFRelease(mInfoExtended);
  if (mExtendedData) CFRelease(mExtendedData);
  mInfoExtended = nullptr;
  mExtendedData = nullptr;
}

// On success the caller owns both outputs. With an invalid block the key is already created and
// must still be released, which is why callers wrap both before testing the result.
int32_t HBXPreset::openForm(bool sixteenBitOption, int32_t bitDepth, CFStringRef& key,
                            CFMutableDictionaryRef& entries) const {
  key = CreateFormKey(sixteenBitOption, bitDepth);
  if (!key) {
    ZR_LOG_EVENT(kZRUnsupportedDepthAppErr);
    return kZRUnsupportedDepthAppErr;
  }
  entries = CreateEntries(mInfoExtended);
  if (!entries) {
    ZR_LOG_EVENT(kZRInvalidDataErr);
    return kZRInvalidDataErr;
  }
  return 0;
}

int32_t HBXPreset::loadInfoExtended(bool sixteenBitOption, int32_t bitDepth) {
  CFStringRef keyRef = nullptr;
  CFMutableDictionaryRef entriesRef = nullptr;
  const int32_t opened = openForm(sixteenBitOption, bitDepth, keyRef, entriesRef);
  ZRCFRef<CFStringRef> key(keyRef);
  ZRCFRef<CFMutableDictionaryRef> entries(entriesRef);
  if (opened != 0) {
    // Data loaded for another document must not be replayed on this one.
    if (opened == kZRInvalidDataErr) setExtendedData(nullptr);
    return opened;
  }
  // A form without an entry gives null, which clears mExtendedData and still returns 0. The value
  // is borrowed from entries, so it must be copied while they live.
  return setExtendedData(static_cast<CFDataRef>(CFDictionaryGetValue(entries.get(), key.get())));
}

int32_t HBXPreset::saveInfoExtended(bool sixteenBitOption, int32_t bitDepth) {
  CFStringRef keyRef = nullptr;
  CFMutableDictionaryRef entriesRef = nullptr;
  const int32_t opened = openForm(sixteenBitOption, bitDepth, keyRef, entriesRef);
  ZRCFRef<CFStringRef> key(keyRef);
  ZRCFRef<CFMutableDictionaryRef> entries(entriesRef);
  if (opened != 0) return opened;
  // Having no data removes this form's entry, so an old one cannot come back on the next load.
  if (mExtendedData)
    CFDictionarySetValue(entries.get(), key.get(), mExtendedData);
  else
    CFDictionaryRemoveValue(entries.get(), key.get());
  // An empty dictionary is stored as no block at all, which CreateEntries reads back as empty.
  if (CFDictionaryGetCount(entries.get()) == 0) {
    if (mInfoExtended) CFRelease(mInfoExtended);
    mInfoExtended = nullptr;
    return 0;
  }
  ZRCFRef<CFDataRef> block(CFPropertyListCreateData(nullptr, entries.get(), kCFPropertyListXMLFormat_v1_0, 0, nullptr));
  // The old block is replaced only after this point, so a failure leaves it intact.
  if (!block) return kZRNoMemoryErr;
  if (mInfoExtended) CFRelease(mInfoExtended);
  mInfoExtended = block.release();
  return 0;
}
