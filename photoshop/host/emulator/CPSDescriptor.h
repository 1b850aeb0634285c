// An action descriptor: values under four-character keys, kept in the order the keys were
// first put. Putting a key again replaces its value in place; the put trace keeps every put
// (repeats included) in order, for recordings that must show what a caller sent.
//
// Not thread-safe: one descriptor is used by one thread at a time.
#pragma once

#include "CPSValue.h"

#include <utility>
#include <vector>

class CPSDescriptor {
 public:
  void Put(DescriptorKeyID key, CPSValue value);
  const CPSValue* Find(DescriptorKeyID key) const;
  bool Has(DescriptorKeyID key) const { return Find(key) != nullptr; }
  bool Erase(DescriptorKeyID key);
  void Clear();
  size_t Count() const { return mEntries.size(); }
  const std::vector<std::pair<DescriptorKeyID, CPSValue>>& Entries() const { return mEntries; }
  const std::vector<DescriptorKeyID>& PutTrace() const { return mPutTrace; }

  bool operator==(const CPSDescriptor& other) const { return mEntries == other.mEntries; }

 private:
  std::vector<std::pair<DescriptorKeyID, CPSValue>> mEntries;
  std::vector<DescriptorKeyID> mPutTrace;
};
