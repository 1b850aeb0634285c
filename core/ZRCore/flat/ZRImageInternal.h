// Helpers shared by the files of the ZRImage and ZRTile flat interfaces. Not part of the
// library's interface: nothing outside core/ZRCore includes this header.
#pragma once

#include "ZRErrors.h"
#include "ZRLog.h"

// Reports a null handle or required pointer where the flat interface meets it (1005,
// logged once here) and leaves the function with `answer` (empty for void functions).
#define ZR_IMAGE_REQUIRE(pointer, answer)   \
  do {                                      \
    if (!(pointer)) {                       \
      ZR_LOG_EVENT(kZRBadArgumentErr);      \
      return answer;                        \
    }                                       \
  } while (0)
