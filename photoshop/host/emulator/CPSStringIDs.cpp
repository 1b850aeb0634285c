/*
 * Hands out ids and finds them again through two maps that are filled together under one lock: the
 * first new string gets 3000, the next 3001, a repeat its old id.
 */
#include "CPSStringIDs.h"

uint32_t CPSStringIDs::ToTypeID(const std::string& stringID) {
  if (stringID.empty() || stringID.size() > kMaxLength) return 0;
  std::lock_guard<std::mutex> lock(mMutex);
  const auto found = mIDs.find(stringID);
  if (found != mIDs.end()) return found->second;
  const uint32_t id = mNext++;
  mIDs.emplace(stringID, id);
  mNames.emplace(id, stringID);
  return id;
}

std::string CPSStringIDs::ToStringID(uint32_t typeID) const {
  std::lock_guard<std::mutex> lock(mMutex);
  const auto found = mNames.find(typeID);
  return found == mNames.end() ? std::string() : found->second;
}
