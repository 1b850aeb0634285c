#include "RuntimeLibrary.h"

#include <ZRCore/ZRProcess.h>

namespace runtimelibrary {

int32_t Bind(const char* library, const char* const* names, void** slots, int count) {
  // The libraries this document library binds by name lie on its own run path.
  return ZRProcessBindLibrary(library, reinterpret_cast<const void*>(&Bind), names, slots, count);
}

}  // namespace runtimelibrary
