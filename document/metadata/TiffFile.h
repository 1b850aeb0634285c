// A TIFF-structured file opened and its structure read, for reading or for completing in
// place (read-write and unbuffered, so that a write that fails says so where it happens
// rather than at the close).
//
// Used by one thread at a time.
#pragma once

#include "TiffDoc.h"

#include <ZRCore/ZRStream.h>

#include <CoreFoundation/CFURL.h>

#include <stdint.h>

class TiffFile {
 public:
  TiffFile() = default;
  ~TiffFile();
  TiffFile(const TiffFile&) = delete;
  TiffFile& operator=(const TiffFile&) = delete;

  // 0; the file's code when it cannot be opened; TiffDoc's results when its structure
  // cannot be read.
  int32_t Open(CFURLRef location, bool writable);

  __ZRStream* Stream() const { return mStream; }  // lent
  TiffDoc& Doc() const { return *mDoc; }          // valid after a successful Open

 private:
  __ZRStream* mStream = nullptr;  // owned
  TiffDoc* mDoc = nullptr;        // owned
};
