// The layer model's failure lines: the operation's text and the code, at level 1.
#pragma once

#include <ZRCore/ZRLog.h>

#include <stdint.h>

inline void KLLayersLogFailure(const char* text, int32_t code) { ZRLogUTF8("%s%d\n", text, static_cast<int>(code)); }
