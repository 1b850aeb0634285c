// The engine's lens profiles by maker: the profiles the engine ships with (its authored
// table, which starts empty) and the lenses of the photos it decoded since, so a photo's
// own lens can always be chosen again. Makers are told apart without regard to case; a
// maker keeps the spelling it was first seen with, and its models are kept as given.
// Names come from files: empty names, names longer than kMaxNameBytes and names with
// control characters are not kept.
//
// Thread-safe.
#pragma once

#include <map>
#include <set>
#include <shared_mutex>
#include <string>
#include <vector>

class LumexLenses {
 public:
  static constexpr size_t kMaxNameBytes = 127;  // what a file's lens fields hold

  // Holds the shipped profiles.
  LumexLenses();

  // Adds a lens: a maker alone (without model) adds only the maker.
  void Learn(const std::string& maker, const std::string& model);
  std::vector<std::string> Makers() const;
  // The models of a maker (its name in any case); empty for an unknown maker.
  std::vector<std::string> Models(const std::string& maker) const;

 private:
  struct Maker {
    std::string name;
    std::set<std::string> models;
  };
  static std::string Folded(const std::string& name);
  static bool Acceptable(const std::string& name);

  mutable std::shared_mutex mLock;
  std::map<std::string, Maker> mMakers;  // by folded name
};
