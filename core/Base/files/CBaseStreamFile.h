// CBaseStreamFile: a byte stream over a file through the platform's buffered file
// interface (fopen and its kin), which does all the buffering.
//
// Results are the platform's error numbers: errno for open, position and length failures,
// the error of the failed transfer for short reads and writes. A read that stops at the end
// of the file is not a failure: it returns 0 and the smaller count.
#pragma once

#include "CBaseStream.h"

#include <CoreFoundation/CFURL.h>

#include <stdio.h>

class CBaseStreamFile : public CBaseStream {
 public:
  CBaseStreamFile() = default;

  // The file's URL and fopen mode ("r", "r+", "w", "a", "wb", "r+b", "w+b"); each is
  // retained, the previous value released. They take effect at the next Open.
  void SetPath(CFURLRef url);
  void SetMode(CFStringRef mode);
  // Writes the buffered bytes of an open file to it; nothing when closed. Returns 0 or errno.
  int32_t Flush();

  // Opens the file with the mode, a "b" appended when the mode holds none. An open file is
  // closed first. Returns 0, errno, or 1005 for a missing URL or an unusable mode.
  int32_t Open() override;
  // Closes the file, writing out its buffered bytes: 0, or the error of that write or of
  // the close (0 for a stream that is not open).
  int32_t Close() override;
  int32_t ReadChunk(void* buffer, bool readAll, size_t& count) override;
  int32_t WriteChunk(const void* buffer, size_t& count) override;
  int32_t ReadChar(char& character) override;
  int32_t GetPos(int64_t& position) override;
  int32_t SetPos(int64_t position) override;
  int32_t GetLength(int64_t& length) override;
  int32_t Skip(int64_t count) override;
  // Makes the open file unbuffered; the argument is not used. Returns 0 (EBADF when closed).
  int32_t SetBuffer(void* buffer) override;
  // Advises the system about caching: false turns read-ahead off (random access), true
  // asks for normal read-ahead and lets cached pages of the file go. Returns 0 (EBADF
  // when closed).
  int32_t SetCaching(bool flag) override;
  bool IsEOF() override;

  // The mode handed to fopen for a mode string: its UTF-8 bytes with "b" (binary) and "e"
  // (close-on-exec) appended when absent. False when it does not fit `size` bytes (with
  // its terminator).
  static bool MakeOpenMode(CFStringRef mode, char* openMode, size_t size);

 protected:
  ~CBaseStreamFile() override;

 private:
  FILE* mFile = nullptr;       // owned; null while closed
  CFURLRef mURL = nullptr;     // retained
  CFStringRef mMode = nullptr; // retained
};
