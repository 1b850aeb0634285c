// Result codes of the host and of its suites. Suite calls answer 16-bit host results,
// sign-extended to 32 bits; the ZString suite's results are 32-bit codes.
#pragma once

#include "PITypes.h"

enum : int32_t {
  noErr = 0,
  userCanceledErr = -128,  // the user cancelled: no message is shown
  memFullErr = -108,
  nilHandleErr = -109,
  paramErr = -50,
  fnfErr = -43,            // an alias to a missing file
  eofErr = -39,
  dskFulErr = -34,
  kPSOutOfMemory16 = -148,  // the suites' out-of-memory result
  pathTooLongErr = -2110,   // the caller grows its buffer and asks again
  errAEDescNotFound = -1701,   // a descriptor has no such key
  errAEWrongDataType = -1703,  // a key holds a value of another type
  errAENoSuchObject = -1728,   // a reference names nothing the host has
  errPSCommandNotAvailable = -25920,  // the command is not available now
  errPlugInHostInsufficient = -30900,
  errPlugInPropertyUndefined = -30901,
  formatBadParameters = -30500,
  formatCannotRead = -30501,
};

// Four-character suite results (32-bit).
enum : int32_t {
  kSPNoError = 0,
  kSPUnimplementedError = static_cast<int32_t>(PSFourCC("!IMP")),
  kSPBadParameterError = static_cast<int32_t>(PSFourCC("PARM")),
  kSPOutOfMemoryError = static_cast<int32_t>(PSFourCC("!MEM")),
  kSPCantAcquirePluginError = static_cast<int32_t>(PSFourCC("!Acq")),
  kSPCantReleasePluginError = static_cast<int32_t>(PSFourCC("!Rel")),
  kSPSuiteNotFoundError = static_cast<int32_t>(PSFourCC("S!Fd")),
  kSPPluginNotFound = static_cast<int32_t>(PSFourCC("P!Fd")),
  kSPCantError = static_cast<int32_t>(PSFourCC("CANT")),
  kSPUserCanceledError = static_cast<int32_t>(PSFourCC("STOP")),
};

// The suite-error table of the plug-in kit: 33 rows of a four-character suite result and its
// 16-bit system code. Both directions take the last matching row.
//  - PSSuiteErrorToOSErr: a suite result to its 16-bit code; no row gives paramErr (-50).
//  - PSOSErrToSuiteError: a 16-bit code to its suite result; no row gives 'PARM'.
int16_t PSSuiteErrorToOSErr(int32_t suiteError);
int32_t PSOSErrToSuiteError(int16_t code);
