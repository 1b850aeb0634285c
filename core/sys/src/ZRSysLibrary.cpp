/*
 * Wraps the dynamic loader: it opens libraries or the program itself, looks up symbols and closes
 * handles. An open goes first to dlopen with the name as given; only a bare file name that comes
 * with a caller is then retried, folder by folder, on the loader's search list for the caller's
 * module.
 */
#include <zrsys/ZRSysLibrary.h>

#include <dlfcn.h>
#include <link.h>

#include <cstdlib>
#include <cstring>

namespace {

int ModeOf(bool lazy) { return (lazy ? RTLD_LAZY : RTLD_NOW) | RTLD_LOCAL; }

// The loader's text of its last failure (empty when it has none).
std::string LoaderReason() {
  const char* reason = dlerror();
  return reason ? std::string(reason) : std::string();
}

// The library by its file name on the run path of the module holding `caller`.
void* OpenOnRunPathOf(const char* name, int mode, const void* caller) {
  Dl_info info{};
  if (!dladdr(caller, &info) || !info.dli_fname) return nullptr;
  // RTLD_NOLOAD loads nothing new but still adds a reference to the module, which the dlclose at
  // the end gives back.
  void* module = dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD);
  if (!module) module = dlopen(nullptr, RTLD_NOW);  // the caller is in the program itself
  if (!module) return nullptr;
  void* handle = nullptr;
  Dl_serinfo size{};
  if (dlinfo(module, RTLD_DI_SERINFOSIZE, &size) == 0 && size.dls_size >= sizeof(Dl_serinfo)) {
    auto* paths = static_cast<Dl_serinfo*>(std::malloc(size.dls_size));
    if (paths) {
      // The second query needs the size and count from the first one already filled in.
      paths->dls_size = size.dls_size;
      paths->dls_cnt = size.dls_cnt;
      if (dlinfo(module, RTLD_DI_SERINFO, paths) == 0) {
        for (unsigned int index = 0; !handle && index < paths->dls_cnt; ++index) {
          const std::string path = std::string(paths->dls_serpath[index].dls_name) + "/" + name;
          handle = dlopen(path.c_str(), mode);
        }
      }
      std::free(paths);
    }
  }
  dlclose(module);
  return handle;
}

}  // namespace

void* zrsysOpenLibrary(const char* nameOrPath, bool lazy, const void* caller, std::string* reason) {
  if (!nameOrPath || !*nameOrPath) {
    if (reason) *reason = "no library named";
    return nullptr;
  }
  const int mode = ModeOf(lazy);
  void* handle = dlopen(nameOrPath, mode);
  if (handle) return handle;
  // Taken before the retry, whose own loader calls would replace the text, so a failure reports
  // the first attempt.
  const std::string why = LoaderReason();
  if (caller && !std::strchr(nameOrPath, '/')) handle = OpenOnRunPathOf(nameOrPath, mode, caller);
  if (!handle && reason) *reason = why;
  return handle;
}

void* zrsysOpenProgram(bool lazy) { return dlopen(nullptr, ModeOf(lazy)); }

void* zrsysLibrarySymbol(void* handle, const char* name) {
  return handle && name ? dlsym(handle, name) : nullptr;
}

void zrsysCloseLibrary(void* handle) {
  if (handle) dlclose(handle);
}
