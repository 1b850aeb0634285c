// CBaseSafeFileReplace: the one way a save replaces a user's file. The new contents go to
// a temporary file in the target's folder (so the final rename stays on one file system
// and is atomic); once they are complete the file is flushed to the disk (fsync), renamed
// over the target, and the folder is flushed so the rename itself survives a crash. Until
// the rename the target is untouched: any failure before it removes the temporary file
// and leaves the target byte for byte as it was.
//
// A target that is a symbolic link is resolved first, so the link keeps pointing at the
// new contents. Only a plain file (or a name that does not exist yet) is replaced: a
// folder or a device is refused with EISDIR or EINVAL. An existing target's permission
// bits, and where allowed its owner, are given to the new file; a new file gets the usual
// permissions of new files.
//
// Results are the platform's error numbers (errno), 1005 for a missing path. Failures are
// logged where they happen. One object serves one replacement on one thread.
#pragma once

#include "ZRCoreExport.h"

#include <CoreFoundation/CFURL.h>

#include <stddef.h>
#include <stdint.h>
#include <string>

class ZRCORE_EXPORT CBaseSafeFileReplace {
 public:
  CBaseSafeFileReplace() = default;
  // Removes the temporary file of a replacement that was not committed.
  ~CBaseSafeFileReplace();
  CBaseSafeFileReplace(const CBaseSafeFileReplace&) = delete;
  CBaseSafeFileReplace& operator=(const CBaseSafeFileReplace&) = delete;

  // Creates the (empty) temporary file for the target, a platform path or a file URL
  // (borrowed). 0 or the error.
  int32_t Begin(const char* targetPath);
  int32_t Begin(CFURLRef target);

  // Where the new contents go: the temporary file's path and URL (lent; valid until the
  // object ends). A writer that opens the path itself must truncate or overwrite it, not
  // delete and recreate it.
  const char* GetTemporaryPath() const { return mTemporaryPath.c_str(); }
  CFURLRef GetTemporaryLocation() const { return mTemporaryURL; }
  // An open descriptor of the temporary file, for writing (lent).
  int GetDescriptor() const { return mDescriptor; }
  // Appends the bytes to the temporary file. 0 or the error (ENOSPC, EFBIG, ...).
  int32_t Write(const void* bytes, size_t length);

  // Flushes the temporary file to the disk and closes it, without touching the target: the
  // first half of Commit, for a caller that prepares several replacements (their flushes
  // then overlap) and renames them afterwards in its own order. 0 or the error; on an error
  // the temporary file is gone.
  int32_t Prepare();
  // Prepares the `count` replacements (borrowed, each Begun and written) at once, on a
  // few threads of its own so that their flushes overlap, and returns when all are done;
  // `results` (count of them) receives each one's result of Prepare.
  static void PrepareAll(CBaseSafeFileReplace* const* replacements, size_t count, int32_t* results);
  // Flushes the temporary file to the disk (unless Prepare did), renames it over the
  // target and, with `syncFolder`, flushes the folder. 0 or the error; on an error before
  // the rename the target is unchanged and the temporary file is gone. A caller that
  // passes false flushes the folder itself once its renames are done (SyncFolderOf).
  int32_t Commit(bool syncFolder = true);
  // Flushes the folder that holds the path, so that renames in it reach the disk. 0 or the
  // error (a file system that cannot flush folders is no error).
  static int32_t SyncFolderOf(const char* path);
  // Gives up: removes the temporary file. The target is unchanged.
  void Abort();

  // The whole replacement in one call: Begin, Write, Commit.
  static int32_t ReplaceContents(const char* targetPath, const void* bytes, size_t length);

 private:
  int32_t Fail(int32_t error);

  std::string mTargetPath;
  std::string mFolder;
  std::string mTemporaryPath;
  CFURLRef mTemporaryURL = nullptr;  // owned
  int mDescriptor = -1;              // owned while open
  bool mPrepared = false;
  bool mCommitted = false;
};
