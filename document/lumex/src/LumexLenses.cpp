/*
 * Keeps an in-memory table of lens makers and their models that decoding threads add to and list
 * calls read. Names are trimmed and checked before they get in, and a lower-cased maker name is
 * the key that Learn and Models share. Writers take the lock exclusively and readers share it; the
 * lists handed out are copies, so they stay valid after the lock is released.
 */
#include "LumexLenses.h"

#include <cctype>
#include <mutex>

namespace {

struct Profile {
  const char* maker;
  const char* model;
};

// The lens profiles the engine ships with. The engine corrects no lens by profile yet, so
// it offers none beyond the photos' own lenses.
const Profile kShippedProfiles[] = {{nullptr, nullptr}};

std::string Trimmed(const std::string& name) {
  size_t first = 0, last = name.size();
  while (first < last && name[first] == ' ') ++first;
  while (last > first && name[last - 1] == ' ') --last;
  return name.substr(first, last - first);
}

}  // namespace

LumexLenses::LumexLenses() {
  // An entry with a null maker is a placeholder and is skipped.
  for (const Profile& profile : kShippedProfiles)
    if (profile.maker) Learn(profile.maker, profile.model ? profile.model : "");
}

std::string LumexLenses::Folded(const std::string& name) {
  std::string folded = name;
  // The cast matters: tolower is undefined for negative values, which bytes from 0x80 up would be
  // where char is signed.
  for (char& c : folded) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return folded;
}

// Counts bytes, not characters: 127 pass, 128 do not. Bytes from 0x80 up pass, so UTF-8 names are
// kept.
bool LumexLenses::Acceptable(const std::string& name) {
  if (name.empty() || name.size() > kMaxNameBytes) return false;
  for (char c : name)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
  return true;
}

void LumexLenses::Learn(const std::string& rawMaker, const std::string& rawModel) {
  const std::string maker = Trimmed(rawMaker);
  const std::string model = Trimmed(rawModel);
  if (!Acceptable(maker)) return;
  std::unique_lock<std::shared_mutex> guard(mLock);
  Maker& entry = mMakers[Folded(maker)];
  // An accepted maker is never empty, so an empty name marks an entry just created. After "Acme",
  // a later "ACME" finds the same entry and leaves its spelling alone.
  if (entry.name.empty()) entry.name = maker;
  if (Acceptable(model)) entry.models.insert(model);
}

std::vector<std::string> LumexLenses::Makers() const {
  std::shared_lock<std::shared_mutex> guard(mLock);
  std::vector<std::string> names;
  names.reserve(mMakers.size());
  for (const auto& entry : mMakers) names.push_back(entry.second.name);
  return names;
}

std::vector<std::string> LumexLenses::Models(const std::string& maker) const {
  std::shared_lock<std::shared_mutex> guard(mLock);
  const auto found = mMakers.find(Folded(Trimmed(maker)));
  if (found == mMakers.end()) return {};
  return std::vector<std::string>(found->second.models.begin(), found->second.models.end());
}
