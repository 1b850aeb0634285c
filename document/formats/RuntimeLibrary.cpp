#include "RuntimeLibrary.h"

#include <ZRCore/ZRErrors.h>

#include <dlfcn.h>
#include <link.h>

#include <cstdlib>
#include <string>

namespace runtimelibrary {

namespace {

// The library by its name on the run path of the module holding this code. The loader
// does that itself, unless a tool interposes dlopen (the sanitizers' runtime does): the
// call then seems to come from the tool's library, whose run path is not ours, and the
// directories are searched here instead.
void* OpenOnOwnRunPath(const char* library) {
  if (void* handle = dlopen(library, RTLD_NOW | RTLD_LOCAL)) return handle;
  Dl_info info{};
  if (!dladdr(reinterpret_cast<void*>(&OpenOnOwnRunPath), &info) || !info.dli_fname) return nullptr;
  void* self = dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD);
  if (!self) self = dlopen(nullptr, RTLD_NOW);  // this code is in the program itself
  if (!self) return nullptr;
  void* handle = nullptr;
  Dl_serinfo size{};
  if (dlinfo(self, RTLD_DI_SERINFOSIZE, &size) == 0 && size.dls_size >= sizeof(Dl_serinfo)) {
    auto* paths = static_cast<Dl_serinfo*>(std::malloc(size.dls_size));
    if (paths) {
      paths->dls_size = size.dls_size;
      paths->dls_cnt = size.dls_cnt;
      if (dlinfo(self, RTLD_DI_SERINFO, paths) == 0) {
        for (unsigned int index = 0; !handle && index < paths->dls_cnt; ++index) {
          const std::string path = std::string(paths->dls_serpath[index].dls_name) + "/" + library;
          handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        }
      }
      std::free(paths);
    }
  }
  dlclose(self);
  return handle;
}

}  // namespace

int32_t Bind(const char* library, const char* const* names, void** slots, int count) {
  for (int index = 0; index < count; ++index) slots[index] = nullptr;
  void* handle = OpenOnOwnRunPath(library);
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
