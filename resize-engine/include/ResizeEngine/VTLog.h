// The error log of the resize pipelines (the resize module's and the engine plug-ins'): a
// failure is written once, where it is found, through MavrelErrors.
//
// VT_LOGGED(code) names the source file and line and passes the code on; the two cancel
// codes (-128, the host's, and 1007, the user's) are passed on without an entry, since a
// cancel is no failure. VT_LOG(code, unit) writes the code under a fixed unit name, as the
// engine plug-ins' log entries read.
#pragma once

#include <ResizeEngine/MavrelErrors.h>

#include <cstdint>

inline bool VTIsCancel(int32_t code) { return code == -128 || code == 1007; }

inline int32_t VTLogged(int32_t code, const char* file, int line) {
  if (code != 0 && !VTIsCancel(code)) MavrelErrors::WriteErrorLogEntry(code, file, line);
  return code;
}

#define VT_LOGGED(code) VTLogged(static_cast<int32_t>(code), __FILE__, __LINE__)
#define VT_LOG(code, unit) MavrelErrors::WriteErrorLogEntry(static_cast<int>(code), (unit), __LINE__)
