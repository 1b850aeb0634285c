// The pipeline's error log: a failure is written once, where it is found, with its code,
// the source file and the line; the two cancel codes (-128 and 1007) are passed up without
// an entry.
#pragma once

#include <ResizeEngine/MavrelErrors.h>

#include <cstdint>

inline int32_t VTLogged(int32_t code, const char* file, int line) {
  if (code != 0 && code != -128 && code != 1007) MavrelErrors::WriteErrorLogEntry(code, file, line);
  return code;
}

inline bool VTIsCancel(int32_t code) { return code == -128 || code == 1007; }

#define VT_LOGGED(code) VTLogged(static_cast<int32_t>(code), __FILE__, __LINE__)
