// The alert that tells the user about an error code.
#pragma once

#include <stdint.h>

#include <string>

class VTErrors {
 public:
  VTErrors() = delete;
  // Shows a modal alert titled "Corvane Resize" with one OK button.
  static void report(int32_t code);
  // The alert's text for the code.
  static std::string message(int32_t code);
};
