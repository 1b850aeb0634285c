// CZipUtilities: the helpers that the archive writers, the reader and the rewriter share.
#pragma once

#include <CoreFoundation/CFArray.h>

#include <minizip/unzip.h>
#include <minizip/zip.h>

class CZipUtilities {
 public:
  CZipUtilities() = delete;

  // Fills the entry's date fields with the current local time: seconds, minutes, hours,
  // day of the month, month counted from 0 and the full calendar year (2024, not 124),
  // which is what minizip's date conversion expects. `info` is borrowed.
  static void setTimeInfo(zip_fileinfo* info);
  // Whether the array (of strings, borrowed; may be null) holds a string equal to the
  // zero-terminated text, ignoring case. The text is read as UTF-8, the system encoding
  // here; text that is not UTF-8 matches nothing. The array is searched from its end.
  static bool CFStringArraySearch(CFArrayRef array, const char* text);
  // Opens the archive at `path` for reading, or for writing (APPEND_STATUS_CREATE or
  // APPEND_STATUS_ADDINZIP), with its file opened close-on-exec so that programs the
  // process starts do not inherit it. Null when the archive cannot be opened.
  static unzFile openForReading(const char* path);
  static zipFile openForWriting(const char* path, int append);
};
