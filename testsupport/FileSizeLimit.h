// A disk that fills at a chosen size, for tests of saves that must keep the user's file:
// the process's file-size limit (RLIMIT_FSIZE) is lowered for the scope, so a write that
// would make any file larger than the limit fails with EFBIG, as a full disk fails with
// ENOSPC. SIGXFSZ, which such a write raises, is ignored for the scope. Both are restored
// at the end. The limit holds for every thread of the process: keep the scope to the save.
#pragma once

#include <dirent.h>
#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace zrtest {

class ScopedFileSizeLimit {
 public:
  explicit ScopedFileSizeLimit(uint64_t bytes) {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    mSignalSaved = ::sigaction(SIGXFSZ, &ignore, &mOldSignal) == 0;
    mLimitSaved = ::getrlimit(RLIMIT_FSIZE, &mOldLimit) == 0;
    struct rlimit limit = mOldLimit;
    limit.rlim_cur = static_cast<rlim_t>(bytes);
    mActive = mLimitSaved && mSignalSaved && ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
  }
  ~ScopedFileSizeLimit() {
    if (mLimitSaved) ::setrlimit(RLIMIT_FSIZE, &mOldLimit);
    if (mSignalSaved) ::sigaction(SIGXFSZ, &mOldSignal, nullptr);
  }
  ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
  ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;

  // Whether the limit is in force (a test that cannot set it has nothing to show).
  bool Active() const { return mActive; }

 private:
  struct rlimit mOldLimit {};
  struct sigaction mOldSignal {};
  bool mLimitSaved = false;
  bool mSignalSaved = false;
  bool mActive = false;
};

// The bytes of the file, or "<missing>" when it cannot be read.
inline std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "<missing>";
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Writes the bytes as the whole file; false when it could not.
inline bool PutFileBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out.flush());
}

// Bytes that no encoder shrinks much and no save reproduces by chance: an original that
// a failed save would visibly damage.
inline std::string OriginalBytes(size_t length, uint32_t seed = 12345u) {
  std::string bytes(length, '\0');
  uint32_t state = seed;
  for (char& c : bytes) {
    state = state * 1664525u + 1013904223u;
    c = static_cast<char>(state >> 24);
  }
  return bytes;
}

// The names in the folder other than "." and "..", sorted, one a line: a failed save
// leaves no temporary file behind.
inline std::string FolderNames(const std::string& folder) {
  std::vector<std::string> names;
  if (DIR* dir = ::opendir(folder.c_str())) {
    while (const dirent* entry = ::readdir(dir)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(dir);
  }
  std::sort(names.begin(), names.end());
  std::string out;
  for (const std::string& name : names) out += name + "\n";
  return out;
}

}  // namespace zrtest
