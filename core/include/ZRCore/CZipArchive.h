// CZipArchive: the second archive writer. It adds only entries that carry bytes: a null
// buffer or a length of 0 or less adds nothing and reports success, so it never writes
// folder entries or empty files. Otherwise it behaves as ZRZipArchive (see
// CBaseZipWriter.h for opening, closing, results and threading).
#pragma once

#include "CBaseZipWriter.h"
#include "ZRCoreExport.h"

class ZRCORE_EXPORT CZipArchive : public CBaseZipWriter {
 public:
  CZipArchive() = default;

  // Adds one deflated entry with the name (borrowed) and `length` bytes (borrowed). 0 and
  // nothing added for a null name, null bytes, a length of 0 or less, or a name added
  // before since opening; -102 without an open archive; else minizip's code.
  int32_t addToArchive(CFStringRef name, const void* bytes, CFIndex length);
};
