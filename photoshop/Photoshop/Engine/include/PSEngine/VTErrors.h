// Result codes of the engine plug-ins, the exception a failing command raises, and the
// alert that tells the user about a code.
#pragma once

#include <PSHostAPI/PITypes.h>

#include <ResizeEngine/VTException.h>

#include <cstdint>

// Four-character codes, read as big-endian 32-bit numbers.
enum : int32_t {
  kVTErrBadParam = static_cast<int32_t>(PSFourCC("PARM")),      // a bad argument
  kVTErrBadParamAlt = static_cast<int32_t>(PSFourCC("Parm")),   // no data for the history callback
  kVTErrNoMemory = static_cast<int32_t>(PSFourCC("MEM!")),      // no memory (not the suites' '!MEM')
  kVTErrUnexpected = static_cast<int32_t>(PSFourCC("fbar")),    // an unexpected failure
  kVTErrNoMessage = static_cast<int32_t>(PSFourCC("!MSG")),     // caller and selector name no operation
};

// Numbered codes of the engine plug-ins.
enum : int32_t {
  kVTErrAllocation = 1002,
  kVTErrBadState = 1005,
  kVTErrCancelled = 1007,        // the user cancelled a write; never shown
  kVTErrException = 4019,        // an exception that was not a VTException
  kVTErrUnsupported = 4024,
  kVTErrMemory = 4041,
  kVTErrBadArgument = 4045,
  kVTErrOpenFile = 4046,
  kVTErrUserCancel = 4051,       // the filter's cancel, read as -128 by the automation
  kVTErrCreateFile = 4052,
  kVTErrImageMode = 4054,
  kVTErrImageTooSmall = 4056,
  kVTErrImageTooLarge = 4057,
  kVTErrImageTooLargeOld = 4058,
  kVTErrMakeDirectory = 4059,
  kVTErrRemoveDirectory = 4061,
};

class VTErrors {
 public:
  VTErrors() = delete;
  // The text shown for `code`: "Bad Param Error", "Memory Error", "Unsupported Format
  // Error" or "Error <code>".
  static const char* messageFor(int32_t code, char* buffer, int bufferSize);
  // A modal alert titled "Corvane Resize" with that text and one OK button.
  static void report(int32_t code);
};
