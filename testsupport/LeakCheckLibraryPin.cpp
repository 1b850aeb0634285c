// Linked into every test executable, and in sanitizer builds into the program the tests
// start on their X servers. In a build with AddressSanitizer the leak check runs
// after the libraries' own exit code, and some of that code unloads libraries it loaded
// (the GL dispatch library unloads Mesa's GLX vendor library). Once unloaded, a library's
// data is no longer scanned, so the blocks only it still pointed to are reported as leaks,
// and its frames have no module to be named by, so no suppression by library can match
// them. Marking every loaded library as never to be unloaded, as late as the exit allows,
// keeps each one mapped until the leak check has read it. Outside sanitizer builds this
// file holds nothing.
#if defined(__SANITIZE_ADDRESS__)
#define ZR_LEAK_CHECK_AT_EXIT 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZR_LEAK_CHECK_AT_EXIT 1
#endif
#endif

#ifdef ZR_LEAK_CHECK_AT_EXIT
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <link.h>

namespace {

int KeepLoaded(struct dl_phdr_info* info, size_t, void*) {
  // The executable itself has an empty name; it is never unloaded.
  if (info->dlpi_name == nullptr || info->dlpi_name[0] == '\0') return 0;
  // RTLD_NOLOAD: only a library already loaded is touched; RTLD_NODELETE makes its later
  // dlclose leave it mapped. The extra reference is never given back, by intent.
  (void)dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
  return 0;
}

void KeepLibrariesLoaded() { dl_iterate_phdr(KeepLoaded, nullptr); }

// Exit handlers run in the reverse of their registration: registered before main(), this one
// runs after every handler registered while the tests ran, and before the libraries' own
// exit code, which the C library runs after all of them.
struct LeakCheckLibraryPin {
  LeakCheckLibraryPin() { std::atexit(KeepLibrariesLoaded); }
};

LeakCheckLibraryPin gLeakCheckLibraryPin;

bool IsSystemLibrary(void* handle) {
  struct link_map* map = nullptr;
  if (dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr || map->l_name == nullptr) return false;
  const char* name = map->l_name;
  return std::strncmp(name, "/lib/", 5) == 0 || std::strncmp(name, "/usr/lib/", 9) == 0 ||
         std::strncmp(name, "/lib64/", 7) == 0;
}

}  // namespace

// Some libraries are unloaded before the exit: the program closes its GL display with its
// application object, and Mesa then unloads its rendering driver, whose one-time blocks are
// still held by what stays loaded. In a program that exports its symbols (the application,
// the window tests) this dlclose comes first: a system library stays mapped, one of ours
// (a plug-in bundle) is unloaded as ever.
extern "C" __attribute__((visibility("default"))) int dlclose(void* handle) {
  if (IsSystemLibrary(handle)) return 0;
  using Close = int (*)(void*);
  static const Close next = reinterpret_cast<Close>(dlsym(RTLD_NEXT, "dlclose"));
  return next != nullptr ? next(handle) : -1;
}
#endif
