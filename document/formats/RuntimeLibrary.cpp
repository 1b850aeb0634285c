#include "RuntimeLibrary.h"

#include <ZRCore/ZRErrors.h>

#include <dlfcn.h>

namespace runtimelibrary {

int32_t Bind(const char* library, const char* const* names, void** slots, int count) {
  for (int index = 0; index < count; ++index) slots[index] = nullptr;
  void* handle = dlopen(library, RTLD_NOW | RTLD_LOCAL);
  if (!handle) return kZRObjectNotObtainedErr;
  for (int index = 0; index < count; ++index) {
    slots[index] = dlsym(handle, names[index]);
    if (!slots[index]) {
      for (int each = 0; each < count; ++each) slots[each] = nullptr;
      return kZRRawEntryPointErr;
    }
  }
  return 0;
}

}  // namespace runtimelibrary
