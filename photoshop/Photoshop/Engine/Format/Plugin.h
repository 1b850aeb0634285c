// The base of the engine's filter and file-format plug-ins: the result code the entry
// hands the host, and the selector dispatch each plug-in provides.
#pragma once

#include <PSHostAPI/PIAbout.h>

#include <stdint.h>

class Plugin {
 public:
  virtual bool About(AboutRecord*) { return true; }
  virtual ~Plugin() = default;
  // Handles one selector; true when the plug-in object has finished and is to be deleted.
  virtual bool Message(int16_t selector, void* parameters) = 0;
  void ReleaseSuites() {}

  int16_t mResult = 0;
};
