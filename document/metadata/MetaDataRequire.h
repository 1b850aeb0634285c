// The check at the top of every ZRMetaData function: a null record or a bad argument is
// logged (1005) where it is found and answered with the function's neutral value.
#pragma once

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

#define ZR_META_REQUIRE(condition, answer) \
  do {                                     \
    if (!(condition)) {                    \
      ZR_LOG_EVENT(kZRBadArgumentErr);     \
      return answer;                       \
    }                                      \
  } while (0)
