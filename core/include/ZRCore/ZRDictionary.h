// ZRDictionary: typed access to a platform dictionary. Getters take a default for a
// missing key; scalar setters box the value into a platform number or boolean; object
// setters store the object itself (the dictionary retains it, the caller keeps its own
// reference). Getters of objects lend what they return. Keys (platform strings in every
// caller) and values passed in are borrowed.
//
// Ownership: a wrapper given a dictionary retains it and releases it at destruction. A
// wrapper that created its dictionary empties it and then releases it at destruction, so
// whoever retained mutableDictionary() finds it empty afterwards; callers that keep the
// contents take copyDictionary().
//
// Reading a key that holds another kind of value (a string read as an int) gives the
// default. Setting through a read-only wrapper stores nothing and logs 1003; a null
// object value logs 1005. Not thread-safe: one wrapper belongs to one thread at a time.
#pragma once

#include "ZRCoreExport.h"

#include <CoreFoundation/CFArray.h>
#include <CoreFoundation/CFDictionary.h>
#include <CoreFoundation/CFNumber.h>
#include <CoreFoundation/CFString.h>

class ZRCORE_EXPORT ZRDictionary {
 public:
  // Creates and owns a new empty dictionary with retaining callbacks.
  ZRDictionary();
  // Read-only wrapper; the dictionary (may be null) is retained.
  explicit ZRDictionary(CFDictionaryRef dictionary);
  // Reads and writes go to the dictionary (may be null), which is retained.
  explicit ZRDictionary(CFMutableDictionaryRef dictionary);
  virtual ~ZRDictionary();

  ZRDictionary(const ZRDictionary&) = delete;
  ZRDictionary& operator=(const ZRDictionary&) = delete;

  // The writable dictionary, lent; null for a read-only wrapper.
  CFMutableDictionaryRef mutableDictionary() const { return mWritable; }
  // +1: a new mutable copy of the readable dictionary (an empty one when there is none).
  CFMutableDictionaryRef copyDictionary() const;
  // +1: a new mutable copy of the given dictionary (an empty one for null).
  static CFMutableDictionaryRef copyDictionary(CFDictionaryRef dictionary);

  // A new array of every key (or value), kept by the wrapper and lent to the caller until
  // the next call or the wrapper's end; null when the dictionary is empty. The n-th value
  // belongs to the n-th key.
  CFArrayRef getKeys();
  CFArrayRef getValues();

  bool containsKey(const void* key) const;
  bool containsValue(const void* value) const;

  // Numbers are converted to the getter's type whether or not exactly (2.75 as an int
  // is 2). Booleans read as numbers give 0 or 1, numbers read as booleans give != 0.
  bool getBooleanValue(const void* key, bool defaultValue) const;
  char getCharValue(const void* key, char defaultValue) const;
  short getShortValue(const void* key, short defaultValue) const;
  int getIntValue(const void* key, int defaultValue) const;
  long getLongValue(const void* key, long defaultValue) const;
  float getFloatValue(const void* key, float defaultValue) const;
  double getDoubleValue(const void* key, double defaultValue) const;
  CFNumberRef getNumberValue(const void* key, CFNumberRef defaultValue) const;
  CFStringRef getStringValue(const void* key, CFStringRef defaultValue) const;
  CFDictionaryRef getDictionaryValue(const void* key) const;
  CFArrayRef getArrayValue(const void* key) const;
  const void* getValue(const void* key) const;

  void setBooleanValue(const void* key, bool value);
  void setCharValue(const void* key, char value);
  void setShortValue(const void* key, short value);
  void setIntValue(const void* key, int value);
  void setLongValue(const void* key, long value);
  void setFloatValue(const void* key, float value);
  void setDoubleValue(const void* key, double value);
  void setNumberValue(const void* key, CFNumberRef value);
  void setStringValue(const void* key, CFStringRef value);
  void setDictionaryValue(const void* key, CFDictionaryRef value);
  void setArrayValue(const void* key, CFArrayRef value);
  void setValue(const void* key, const void* value);

 private:
  // The stored platform number or boolean under the key, or null.
  CFTypeRef scalarFor(const void* key) const;
  // Converts what scalarFor found; false when there was nothing convertible.
  bool readScalar(const void* key, CFNumberType type, void* out) const;
  void setScalar(const void* key, CFNumberType type, const void* value);
  void store(const void* key, const void* value);
  static void discardList(CFMutableArrayRef* list);
  CFArrayRef makeList(CFMutableArrayRef* list, bool values);

  CFMutableDictionaryRef mWritable = nullptr;  // retained; null for a read-only wrapper
  CFDictionaryRef mReadable = nullptr;         // retained (the same object as mWritable unless read-only)
  CFMutableArrayRef mKeys = nullptr;           // owned cache of getKeys
  CFMutableArrayRef mValues = nullptr;         // owned cache of getValues
  bool mOwner = false;                         // the wrapper created its dictionary
};
