// The metadata record of a document (handle __ZRMetaData): typed values keyed by namespace
// and key, and the smart-object resource read from the file the document came from.
//
// This is the part of the record the document model relies on: the field model, the
// record's colour space and its deep copy. Values are CoreFoundation objects; a record
// retains what it stores and lends what it hands out. A record is used by one thread at a
// time, like its document.
#pragma once

#include <ZRDocument/ZRMetaData.h>

#include <ZRCore/CBaseCore.h>

#include <CoreFoundation/CFDictionary.h>
#include <CoreFoundation/CFString.h>

#include <stdint.h>

class SmartRSRC;

class MetaData : public CBaseCore {
 public:
  MetaData();
  ~MetaData() override;

  // False when the field model could not be made (no memory): creators release it.
  bool Constructed() const;

  // The value of the key in the namespace (lent), or null. Namespaces outside the known
  // ones hold nothing.
  CFTypeRef GetValue(ZRMetaDataNameSpace nameSpace, CFStringRef key) const;
  // Stores the value (borrowed, retained); null removes the key. Ignored for namespaces
  // outside the known ones.
  void SetValue(ZRMetaDataNameSpace nameSpace, CFStringRef key, CFTypeRef value);

  // A new record (+1 in `out`, null on failure) with copies of the fields; it holds no
  // smart-object resource.
  int32_t CreateCopy(MetaData*& out) const;

  SmartRSRC* GetSmartRSRC() const { return mSmartRSRC; }
  // Retains the new resource (borrowed, may be null) and releases the one held.
  void SetSmartRSRC(SmartRSRC* resource);

 private:
  // One dictionary of key -> value per namespace, indexed by namespace.
  CFMutableDictionaryRef mFields[kZRMetaDataNameSpaceCount] = {};  // owned
  SmartRSRC* mSmartRSRC = nullptr;                                  // owned
};
