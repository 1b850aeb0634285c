// Binding the entry points of a library loaded at run time: all of them or none, so that
// nothing of a half-bound library is ever called.
#pragma once

#include <stdint.h>

namespace runtimelibrary {

// Opens `library` (by file name, on the run path) and binds the names in order into
// `slots`, stopping at the first that is missing: 0 when all were bound, else 1026 (no
// library) or 1058 (a missing name). On failure every slot is cleared. A library once
// opened stays open for the life of the process.
int32_t Bind(const char* library, const char* const* names, void** slots, int count);

}  // namespace runtimelibrary
