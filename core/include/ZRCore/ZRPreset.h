// Presets: a named, stored set of settings of one module or tool.
//
// ZRPresetData is a dictionary wrapper with string access through ZRString. ZRPreset is
// the base of every preset kind: it keeps the data that all presets share (name, author,
// description, factory flag, sort order, properties) in one dictionary, its common data,
// and defines the virtual operations through which the preset manager loads and stores
// a preset without knowing its kind. ZRPresetFactory lets a module create presets of its
// own kind while the manager loads them.
//
// Stored form: a dictionary (an XML property list on disk), either flat (the common keys
// at the root) or with module data (the common data under "presetCommonData" beside the
// module's own keys). Loading accepts both.
#pragma once

#include "ZRCoreExport.h"
#include "ZRDictionary.h"
#include "ZRGeometry.h"
#include "ZRString.h"

#include <stdint.h>

// The image store defines CImageRec.
class CImageRec;
typedef CImageRec __ZRImage;

class ZRCORE_EXPORT ZRPresetData : public ZRDictionary {
 public:
  ZRPresetData() = default;
  explicit ZRPresetData(CFDictionaryRef dictionary) : ZRDictionary(dictionary) {}
  explicit ZRPresetData(CFMutableDictionaryRef dictionary) : ZRDictionary(dictionary) {}
  ~ZRPresetData() override;  // out of line: the class's tables live in the core library alone

  // The writable dictionary, lent.
  CFMutableDictionaryRef getPresetData() const { return mutableDictionary(); }
  // +1: a new mutable copy of the dictionary.
  CFMutableDictionaryRef copyPresetData() const { return copyDictionary(); }
  // The string under the key, or a copy of the default when the key holds no string.
  ZRString getZRStringValue(const void* key, const ZRString& defaultValue) const;
  // Stores a copy of the string's characters under the key (later changes to the
  // ZRString do not reach it); a null string stores nothing.
  void setZRStringValue(const void* key, const ZRString& value);
};

class ZRCORE_EXPORT ZRPresetModule {
 public:
  virtual ~ZRPresetModule() = default;
  virtual void initializePresetData() {}
};

class ZRCORE_EXPORT ZRPreset : public ZRPresetModule {
 public:
  ZRPreset() = default;
  ~ZRPreset() override = default;
  ZRPreset(const ZRPreset&) = delete;
  ZRPreset& operator=(const ZRPreset&) = delete;

  // Loads the common data from a root dictionary in either layout (borrowed). Values the
  // data lacks, and a false factory flag or a 0 sort order or properties, leave the
  // preset's current values in place. A null dictionary logs 1005.
  virtual void initWithPresetData(CFMutableDictionaryRef data);
  // The dictionary to store, lent. The base lends its common data (the flat layout).
  virtual CFMutableDictionaryRef presetData();
  // Applies the preset to an image; the base supports no image and gives 1025.
  virtual int32_t applyToImage(__ZRImage* source, __ZRImage* destination, int mode, __ZRImage* mask,
                               __ZRImage* extra, ZRRect area, int flags);
  // Disposes of the preset object in the way of its kind (the preset manager calls it
  // to hand back what it loaded). After the call the caller must not use the object.
  virtual void deletePreset() = 0;
  virtual bool isFactoryPreset() const;
  // Stores the common data dictionary itself (not a copy) under "presetCommonData" in
  // the given dictionary (borrowed), which retains it.
  virtual void addModuleData(CFMutableDictionaryRef data);

  ZRString name() const;
  void setName(const ZRString& name);
  ZRString author() const;
  void setAuthor(const ZRString& author);
  ZRString description() const;
  void setDescription(const ZRString& description);
  void setFactoryPreset(bool factory);
  int customSortOrder() const;
  void setCustomSortOrder(int order);
  int properties() const;
  void setProperties(int properties);

 protected:
  // Owns its own dictionary, emptied when the preset is destroyed.
  ZRPresetData mCommonData;
};

class ZRCORE_EXPORT ZRPresetFactory {
 public:
  virtual ~ZRPresetFactory();
  // +1 in the preset's own terms: a new preset of the factory's kind, or null. Whoever
  // takes it disposes of it with deletePreset().
  virtual ZRPreset* create() = 0;
};
