// ZRZipArchive: the archive writer the programs use as a class (exporting a preset
// category writes one). Open an archive, add entries, close it. A name that ends with "/"
// is a folder entry, written with the external attributes 41ED0010 (hexadecimal): the
// Unix mode of a folder with permissions 755 in the high half, the MS-DOS folder
// attribute in the low half. See CBaseZipWriter.h for opening, closing, results and
// threading.
#pragma once

#include "CBaseZipWriter.h"
#include "ZRCoreExport.h"

class ZRCORE_EXPORT ZRZipArchive : public CBaseZipWriter {
 public:
  ZRZipArchive() = default;

  // Adds one deflated entry with the name (borrowed) and `length` bytes (borrowed; may be
  // null when `length` is 0), dated now in local time. 0 and nothing added for a null
  // name or a name added before since opening (no duplicate entries); -102 without an
  // open archive or for a negative length; else minizip's code.
  int32_t addToArchive(CFStringRef name, const void* bytes, CFIndex length);
};
