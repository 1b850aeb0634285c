// KRPreset: a resize preset as the module's preset stores load and save it. The settings
// model reads and writes the dictionary itself (ScaleDialogModel::LoadPreset, SavePreset);
// the preset object keeps the dictionary it was built from (the original data) and, once
// initialised, carries every one of its keys in the data the store writes, beside the
// common name, author and description.
//
// A preset object belongs to whoever got it from a store or a factory, who ends it with
// deletePreset(); that deletes the object and never touches a file. One thread at a time.
#pragma once

#include <ZRCore/ZRPreset.h>

#include <CoreFoundation/CFDictionary.h>

class KRPreset : public ZRPreset {
 public:
  // Named "Imported Preset" by "unknown author" until data says otherwise.
  KRPreset();
  ~KRPreset() override;

  // Keeps `data` (retained) as the original data, reads the common fields from it and
  // initialises the preset data. Null logs 1005 and keeps what the preset has.
  void initWithPresetData(CFMutableDictionaryRef data) override;
  // Once: copies every key of the original data into the preset data; "Author" and
  // "Description" (capitalised, as the resize settings write them) become the author and
  // the description.
  void initializePresetData() override;
  void deletePreset() override;

  // The original data (lent), or null.
  CFDictionaryRef originalData() const { return mOriginal; }

 private:
  CFDictionaryRef mOriginal = nullptr;  // retained
  bool mInitialised = false;
};

class KRPresetFactory : public ZRPresetFactory {
 public:
  ZRPreset* create() override;
};
