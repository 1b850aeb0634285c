// The host's string identifiers: every string identifier a plug-in or the host asks for gets
// a runtime type id once, from 3000 up (well below every four-character code of printable
// characters), and keeps it for the life of the process.
//
// Any thread: the table is guarded by its own lock.
#pragma once

#include <stdint.h>

#include <map>
#include <mutex>
#include <string>
#include <unordered_map>

class CPSStringIDs {
 public:
  static constexpr uint32_t kFirstRuntimeID = 3000;
  static constexpr size_t kMaxLength = 255;  // longer identifiers are refused

  // The id of `stringID` (made now when new), or 0 for an empty or too long identifier.
  uint32_t ToTypeID(const std::string& stringID);
  // The identifier of a runtime id; empty for an id that is not one.
  std::string ToStringID(uint32_t typeID) const;

 private:
  // Guards both maps and mNext; held only for the lookup or insertion.
  mutable std::mutex mMutex;
  std::unordered_map<std::string, uint32_t> mIDs;
  std::map<uint32_t, std::string> mNames;
  uint32_t mNext = kFirstRuntimeID;
};
