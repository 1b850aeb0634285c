// Linked into every test executable. In a build with AddressSanitizer the leak check runs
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

}  // namespace
#endif
