// A failing operation's code with the source and line where it was raised. The engine
// plug-ins raise it out of their commands and settings model; the resize module catches it
// where an operation begins and answers the code instead.
#pragma once

#include <cstdint>

class VTException {
 public:
  VTException(int32_t code, const char* file, int32_t line) : mCode(code), mFile(file), mLine(line) {}
  virtual ~VTException() = default;
  virtual const char* what() const { return "VTException"; }
  virtual const char* file() const { return mFile; }
  virtual int32_t line() const { return mLine; }
  int32_t code() const { return mCode; }

 private:
  int32_t mCode;
  const char* mFile;
  int32_t mLine;
};
