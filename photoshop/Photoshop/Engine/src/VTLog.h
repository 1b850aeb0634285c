// Failures are logged once where they are found, with the unit's source name and line.
#pragma once

#include <ResizeEngine/MavrelErrors.h>

#define VT_LOG(code, unit) MavrelErrors::WriteErrorLogEntry(static_cast<int>(code), (unit), __LINE__)
