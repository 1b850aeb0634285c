// The logger that appends log lines to a file as UTF-8 text.
#pragma once

#include "CBaseLogger.h"

#include <CoreFoundation/CFURL.h>

#include <cstdio>
#include <string>

class CBaseLoggerFile : public CBaseLogger {
 public:
  // A file larger than this is emptied when the logger starts; one of exactly this size
  // or smaller is appended to.
  static constexpr int64_t kSizeLimit = 10000000;

  CBaseLoggerFile() = default;
  ~CBaseLoggerFile() override;

  // The file to write (url borrowed; a file URL). Takes effect at the next Startup().
  void SetPath(CFURLRef url);

  // Opens the file, emptying it first when it is over the size limit. 0, or the errno
  // of the failed open (the logger then loses its lines).
  int32_t Startup() override;
  // Writes the line's text and flushes it, so nothing is lost if the process dies.
  void Log(CFStringRef line) override;
  void Shutdown() override;

 private:
  // The logger's own minimal file writer: open with a mode, write bytes, flush, close.
  // The log file needs nothing more than this.
  class Writer {
   public:
    ~Writer() { Close(); }
    int32_t Open(const std::string& path, const char* mode);  // 0 or errno
    void Write(const void* bytes, size_t count);
    void Close();
    bool IsOpen() const { return mFile != nullptr; }

   private:
    std::FILE* mFile = nullptr;
  };

  std::string mPath;  // platform path of the file; empty until SetPath
  Writer mWriter;
};
