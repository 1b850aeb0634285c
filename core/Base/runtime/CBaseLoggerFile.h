// The logger that appends log lines to a file as UTF-8 text. The file is bounded: once it
// has grown past the size limit it is rolled (the file becomes "<name>.1<extension>", the
// one before that ".2", and so on; the oldest kept goes) and the log starts afresh, so
// that at most kKeptFiles + 1 files of about the limit each stay on disk however long the
// program runs. The logger takes only the lines that the log manager's bound on repeated
// lines lets through.
#pragma once

#include "CBaseLogger.h"

#include <CoreFoundation/CFURL.h>

#include <cstdio>
#include <string>

class CBaseLoggerFile : public CBaseLogger {
 public:
  // A file larger than this is rolled when the logger starts, or before the next line
  // when it has grown past it; one of exactly this size or smaller is appended to.
  static constexpr int64_t kSizeLimit = 10000000;
  // The rolled files kept beside the log.
  static constexpr int kKeptFiles = 3;

  // The path of the rolled file `index` (1 the newest) of the log at `path`: the number
  // goes before the extension of the file's name ("Log.txt" -> "Log.1.txt").
  static std::string KeptPath(const std::string& path, int index);

  CBaseLoggerFile() = default;
  ~CBaseLoggerFile() override;

  // The file to write (url borrowed; a file URL). Takes effect at the next Startup().
  void SetPath(CFURLRef url);

  // Opens the file, rolling it first when it is over the size limit. 0, or the errno
  // of the failed open (the logger then loses its lines).
  int32_t Startup() override;
  // Writes the line's text and flushes it, so nothing is lost if the process dies; rolls
  // the file first when it has grown past the limit.
  void Log(CFStringRef line) override;
  void Shutdown() override;
  bool HoldsBackRepeats() const override { return true; }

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

  // Moves the kept files one place on and the log to the first; false when the log could
  // not be moved (it is then emptied instead, so the bound holds all the same).
  bool Roll();

  std::string mPath;  // platform path of the file; empty until SetPath
  Writer mWriter;
  int64_t mSize = 0;  // the open file's size as this logger knows it
};
