// The exception of the engine's Photoshop code: a result code and where it was raised. It
// never leaves an entry point; the entry turns it into the code it reports.
#pragma once

#include <stdint.h>

class VTException {
 public:
  VTException(int32_t code, const char* file, int line) : mCode(code), mFile(file), mLine(line) {}
  int32_t code() const { return mCode; }
  const char* file() const { return mFile; }
  int line() const { return mLine; }

 private:
  int32_t mCode;
  const char* mFile;
  int mLine;
};

#define VT_THROW(code) throw VTException(static_cast<int32_t>(code), __FILE__, __LINE__)
