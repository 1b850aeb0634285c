// HBXPreset: the preset a module is run with: category and name in the module's preset
// store, the store's kind, the information block (the module's settings data) and the
// extended information block (what the module recorded while it ran, kept per document
// form). Reference counted; a new preset holds one reference. Used by one thread at a time.
//
// The preset keeps its own copy of every data block it is given: a caller may change or
// release its data afterwards without touching the preset.
//
// Extended information. A module's recordings only replay on documents of the depth they
// were made on, so the extended block keeps one entry per document form: an XML property
// list dictionary whose keys are "depth8", "depth16", "depth32", with "-16bit" appended for
// a document opened with the 16-bit edit option ("depth8-16bit"), each holding that form's
// data. `loadInfoExtended` picks the entry of a document's form as the current extended
// data; `saveInfoExtended` stores the current extended data under the document's form.
#pragma once

#include <HBX/HBXExport.h>

#include <ZRCore/CBaseCore.h>
#include <ZRCore/ZRString.h>

#include <CoreFoundation/CFData.h>
#include <CoreFoundation/CFDictionary.h>

class HBX_EXPORT HBXPreset : public CBaseCore {
 public:
  HBXPreset();  // empty: no category, name or data, type 0
  ~HBXPreset() override;

  const ZRString& category() const { return mCategory; }
  void setCategory(const ZRString& category) { mCategory = category; }
  const ZRString& name() const { return mName; }
  void setName(const ZRString& name) { mName = name; }
  // The kind of preset store the preset belongs to (a ZRPresetManagerType).
  int32_t type() const { return mType; }
  void setType(int32_t type) { mType = type; }

  // The information block (lent), or null.
  CFDataRef info() const { return mInfo; }
  // Keeps a copy of `data` (borrowed); null clears the block. Answers 0, or -108 when the
  // copy cannot be made (the block is then cleared).
  int32_t setInfo(CFDataRef data);

  // The whole extended information block with the entries of every document form (lent), or
  // null. This is what a smart item stores.
  CFDataRef infoExtended() const { return mInfoExtended; }
  // Keeps a copy of the whole extended block (borrowed; null clears it) and clears the
  // current extended data. 0 or -108.
  int32_t setInfoExtended(CFDataRef data);

  // Makes the entry of the document form the current extended data: 0 with the entry (or no
  // data when the block has no entry for the form); 1004 for a depth other than 8, 16 or 32;
  // 1006 when the block is not a dictionary of data entries (the current data is then
  // cleared).
  int32_t loadInfoExtended(bool sixteenBitOption, int32_t bitDepth);
  // Stores the current extended data under the document form (no current data removes the
  // form's entry). 0; 1004 for a depth other than 8, 16 or 32; 1006 when the block held
  // before is not a dictionary of data entries (the block is then left as it was); -108.
  int32_t saveInfoExtended(bool sixteenBitOption, int32_t bitDepth);
  // Drops the extended block and the current extended data.
  void clearInfoExtended();

  // The extended data of the document form last loaded or set (lent), or null.
  CFDataRef extendedData() const { return mExtendedData; }
  // Keeps a copy of `data` (borrowed; null clears) as the current extended data. 0 or -108.
  int32_t setExtendedData(CFDataRef data);

 private:
  // The key of the document form (+1) and the extended block's entries (+1): 0, 1004 or
  // 1006 (logged).
  int32_t openForm(bool sixteenBitOption, int32_t bitDepth, CFStringRef& key, CFMutableDictionaryRef& entries) const;

  ZRString mCategory;
  ZRString mName;
  int32_t mType = 0;
  CFDataRef mInfo = nullptr;          // owned copy
  CFDataRef mInfoExtended = nullptr;  // owned copy
  CFDataRef mExtendedData = nullptr;  // owned copy
};
