// A home of the bench's own: the user's data, settings and cache folders (XDG_DATA_HOME,
// XDG_CONFIG_HOME, XDG_CACHE_HOME) are a fresh folder's for as long as the object lives,
// and that folder goes with all it holds at the end. What the code under test keeps in
// those folders (the program's settings, picture caches, the ledger of its temporaries,
// logs) thus never reaches the user's own, nor outlives the run. Made first thing in main,
// before anything asks where those folders are.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace bench {

class OwnHome {
 public:
  OwnHome() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/bench-home-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
      std::perror("bench: no home of its own");
      std::exit(1);
    }
    mRoot = pattern;
    for (const char* sub : {"data", "config", "cache"}) {
      const std::string folder = mRoot + "/" + sub;
      std::filesystem::create_directories(folder);
      std::string name = std::string("XDG_") + sub + "_HOME";
      for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      ::setenv(name.c_str(), folder.c_str(), 1);
    }
  }
  ~OwnHome() {
    std::error_code ignored;
    std::filesystem::remove_all(mRoot, ignored);
  }
  OwnHome(const OwnHome&) = delete;
  OwnHome& operator=(const OwnHome&) = delete;

 private:
  std::string mRoot;
};

}  // namespace bench
