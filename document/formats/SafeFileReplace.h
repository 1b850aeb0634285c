// Replacing a file only once its new content is complete: the writer writes a temporary
// file in the target's folder (so the final rename stays on one file system and is
// atomic), and Commit renames it over the target. Until then the target is untouched; a
// replace that is never committed removes its temporary file.
//
// A target that is a symbolic link is resolved first, so the link keeps pointing at the
// new content; an existing target's permission bits are given to the new file.
#pragma once

#include <CoreFoundation/CFURL.h>

#include <stdint.h>
#include <string>

class SafeFileReplace {
 public:
  SafeFileReplace() = default;
  SafeFileReplace(const SafeFileReplace&) = delete;
  SafeFileReplace& operator=(const SafeFileReplace&) = delete;
  ~SafeFileReplace();

  // Chooses the temporary file for the target (borrowed). 1005 for a location without a
  // file path; 0 otherwise (nothing is created yet).
  int32_t Begin(CFURLRef target);
  // Where the writer writes (lent; valid until the object ends).
  CFURLRef GetTemporaryLocation() const { return mTemporary; }
  // Renames the temporary file over the target; the platform's error number on failure
  // (the temporary file is then removed).
  int32_t Commit();

 private:
  std::string mTargetPath;
  std::string mTemporaryPath;
  CFURLRef mTemporary = nullptr;  // owned
  bool mCommitted = false;
};
