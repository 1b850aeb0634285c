// ZRFile: a value class that names, opens, reads, writes and deletes one file by its
// ZRString path. Members report success as a bool (read and write as a count, or the
// all-bits-set value on failure) and leave the code of their platform call, or 0, in the
// class-wide last-error value.
//
// An instance is used by one thread at a time. The last-error value is shared by all
// instances and is not a lock: getLastError() tells the code of the last operation on any
// instance in any thread (it is atomic only so that concurrent use stays defined).
#pragma once

#include "ZRCoreExport.h"
#include "ZRStream.h"
#include "ZRString.h"

#include <CoreFoundation/CFURL.h>

#include <stddef.h>
#include <stdint.h>

class ZRCORE_EXPORT ZRFile {
 public:
  // The file at the path (relative paths are taken from the current folder).
  explicit ZRFile(const ZRString& path);
  // The file at the path joined from five parts: the folder, "/" unless it ends with one,
  // the second part; "/" when the text does not end with one and the third part is not
  // empty, the third part; "/" unless the text ends with one; then the name and the
  // extension as they are (the extension brings its own "."). The second and third
  // parts must each be empty or one path component (a trailing "/" allowed), and the
  // name with the extension one component: otherwise the file has no location, every
  // operation fails and the last error is 1005 (logged). An empty folder gives no
  // location either (last error 1005).
  ZRFile(const ZRString& folder, const ZRString& second, const ZRString& third, const ZRString& name,
         const ZRString& extension);
  // Copies close this file, take the other's location and, when the other is open, open
  // this one with the other's mode.
  ZRFile(const ZRFile& other);
  ZRFile& operator=(const ZRFile& other);
  ~ZRFile();

  // Opens a file stream with the fopen mode ("r", "wb", "r+b", ...), closing an open one
  // first. The last error is the stream's code.
  bool open(const ZRString& mode);
  // Closes and releases the stream when open, and clears the mode.
  void close();
  // The number of bytes read (fewer at the end of the file), or SIZE_MAX on failure.
  size_t read(void* buffer, size_t count);
  // `count` on success, SIZE_MAX on failure.
  size_t write(const void* buffer, size_t count);
  // The length of the open file. A closed file gives false, size 0 and the last error 1.
  bool size(int64_t& size);
  bool exists();
  // Closes the file when open and deletes it when it exists; true when it no longer
  // exists (a missing file included).
  bool remove();
  // The file's full platform path; empty when it has no location.
  ZRString filename() const;

  // Move or copy between two full paths; true on success.
  static bool rename(const ZRString& from, const ZRString& to);
  static bool copy(const ZRString& from, const ZRString& to);
  static int32_t getLastError();

 private:
  void takeLocation(const ZRFile& other);
  // Closes and releases the stream when open, and clears the mode; no last error.
  void closeStream();

  __ZRStream* mStream = nullptr;  // owned (one reference) while open; null when closed
  CFURLRef mURL = nullptr;        // retained; null when the file has no location
  ZRString mMode{"r"};
  bool mOpen = false;
};
