// CBaseZipWriter: what the two archive writers share (ZRZipArchive and CZipArchive): the
// open minizip writer, the archive's path and the names added since it was opened. The
// writers differ only in which entries they accept; each adds its own addToArchive.
//
// Results are minizip's codes: 0 success, -102 bad parameter (also: no open archive),
// -103 bad archive, -104 internal error, -1 (Z_ERRNO) a file error. Nothing is logged:
// callers see every code.
//
// An archive object is used by one thread at a time; it takes no locks.
#pragma once

#include "CBaseCore.h"
#include "ZRCoreExport.h"

#include <CoreFoundation/CFString.h>

#include <minizip/zip.h>

#include <stddef.h>
#include <stdint.h>
#include <string>
#include <unordered_set>

class ZRCORE_EXPORT CBaseZipWriter : public CBaseCore {
 public:
  CBaseZipWriter() = default;
  // Finishes and closes an open archive.
  ~CBaseZipWriter() override;

  // Closes what is open, then opens the archive at the platform path (UTF-8, borrowed):
  // `create` makes a new archive, replacing any file there; false adds to an existing
  // archive. Returns whether an archive is open.
  bool openArchive(const char* path, bool create);
  // Finishes the last entry, writes the directory and closes the archive, and forgets the
  // path and the names. 0, or minizip's code when the archive could not be finished (the
  // file is then incomplete). Nothing open: 0.
  int32_t closeArchive();

  bool isOpen() const { return mZip != nullptr; }
  const std::string& getPath() const { return mPath; }

 protected:
  // Adds one deflated entry named `name` (borrowed) holding `length` bytes (borrowed;
  // may be null only when `length` is 0). `folderAttributes` gives the entry the external
  // attributes of a folder. A name added before since opening gives 0 and adds nothing.
  // -102 without an open archive, for a name that is not convertible to UTF-8, or for a
  // length that an entry without 64-bit sizes cannot hold. The entry is completed when
  // the next one is opened or the archive is closed.
  int32_t addEntry(CFStringRef name, const void* bytes, size_t length, bool folderAttributes);

 private:
  zipFile mZip = nullptr;                 // owned; null when closed
  std::string mPath;                      // the path the archive was opened with
  std::unordered_set<std::string> mNames; // UTF-8 names added since opening
};
