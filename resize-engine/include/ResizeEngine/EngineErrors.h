// Status numbers of the engine's internal layers: unsigned, 0 for success. They pass up
// unchanged and become public codes only at the function interface (CoreToAPIError).
#pragma once

#include <ResizeEngine/ResizeEngineExport.h>

enum EngineError : unsigned int {
  ErrorNone = 0,
  ErrorAllocation = 1,       // memory or an object could not be obtained
  ErrorBufferFull = 2,       // a data buffer or the destination is full
  ErrorBufferShort = 3,      // a data buffer holds fewer bytes than asked for
  ErrorData = 4,             // damaged data, or the compression library failed
  ErrorNoColors = 50,        // a colour table without usable entries
  ErrorNotPowerOfTwo = 53,   // sizes that are not an exact power-of-two enlargement
  ErrorBadArgument = 1005,   // a null entry or argument where one is required
};
