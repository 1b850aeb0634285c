// The plug-in's numbered message texts, from the bundle's string tables "CommonLocalizable"
// and then "VTTessaryLocalizable" (key "(N)"), cached for the process.
#pragma once

#include <CoreFoundation/CFString.h>

#include <stdint.h>

class VTStrings {
 public:
  VTStrings() = delete;
  // The UTF-8 text of message number, or null when neither table has it. The text lives
  // as long as the process.
  static const char* GetUTF8(int32_t number);
  // A new string object of that text (+1), or null.
  static CFStringRef GetStringRef(int32_t number);
};
