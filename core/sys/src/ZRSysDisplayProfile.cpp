#include <zrsys/ZRSysDisplayProfile.h>
#include <zrsys/ZRSysLibrary.h>

#include <cstdio>
#include <mutex>

namespace {

// The few Xlib types and entry points used here, declared by their documented C
// signatures; the library itself is bound by name at run time.
struct XDisplayHandle;
typedef unsigned long XAtom;
typedef unsigned long XWindow;

typedef XDisplayHandle* (*XOpenDisplayProc)(const char* name);
typedef int (*XCloseDisplayProc)(XDisplayHandle* display);
typedef XAtom (*XInternAtomProc)(XDisplayHandle* display, const char* name, int onlyIfExists);
typedef int (*XDefaultScreenProc)(XDisplayHandle* display);
typedef XWindow (*XRootWindowProc)(XDisplayHandle* display, int screen);
typedef int (*XGetWindowPropertyProc)(XDisplayHandle* display, XWindow window, XAtom property, long offset,
                                      long length, int deleteIt, XAtom requestedType, XAtom* actualType,
                                      int* actualFormat, unsigned long* itemCount, unsigned long* bytesAfter,
                                      unsigned char** data);
typedef int (*XFreeProc)(void* data);

constexpr XAtom kXAtomCardinal = 6;  // the predefined atom CARDINAL
constexpr int kXSuccess = 0;
// The largest profile accepted, in the 32-bit units in which properties are requested.
constexpr long kLargestProfileUnits = (64L << 20) / 4;

struct Xlib {
  XOpenDisplayProc openDisplay = nullptr;
  XCloseDisplayProc closeDisplay = nullptr;
  XInternAtomProc internAtom = nullptr;
  XDefaultScreenProc defaultScreen = nullptr;
  XRootWindowProc rootWindow = nullptr;
  XGetWindowPropertyProc getWindowProperty = nullptr;
  XFreeProc free = nullptr;
  bool loaded = false;
};

template <typename Proc>
bool Bind(void* library, const char* name, Proc* proc) {
  *proc = reinterpret_cast<Proc>(zrsysLibrarySymbol(library, name));
  return *proc != nullptr;
}

// libX11, loaded on first use and kept for the life of the process (never unloaded, so
// the entry points stay valid); `loaded` is false when the library or an entry point is
// missing. std::call_once makes the first use thread-safe.
const Xlib& LoadedXlib() {
  static Xlib xlib;
  static std::once_flag once;
  std::call_once(once, [] {
    void* library = zrsysOpenLibrary("libX11.so.6", false, nullptr, nullptr);
    if (!library) return;
    xlib.loaded = Bind(library, "XOpenDisplay", &xlib.openDisplay) &&
                  Bind(library, "XCloseDisplay", &xlib.closeDisplay) &&
                  Bind(library, "XInternAtom", &xlib.internAtom) &&
                  Bind(library, "XDefaultScreen", &xlib.defaultScreen) &&
                  Bind(library, "XRootWindow", &xlib.rootWindow) &&
                  Bind(library, "XGetWindowProperty", &xlib.getWindowProperty) && Bind(library, "XFree", &xlib.free);
  });
  return xlib;
}

// Reads the profile property of the default screen of an open display.
bool ReadProfileProperty(const Xlib& xlib, XDisplayHandle* display, QByteArray* bytes) {
  const int screen = xlib.defaultScreen(display);
  char atomName[32];
  if (screen == 0) {
    std::snprintf(atomName, sizeof(atomName), "_ICC_PROFILE");
  } else {
    std::snprintf(atomName, sizeof(atomName), "_ICC_PROFILE_%d", screen);
  }
  // Only look the atom up: a display that never had a profile has no such atom, and
  // asking must not create one on the server.
  const XAtom atom = xlib.internAtom(display, atomName, 1);
  if (atom == 0) return false;

  XAtom actualType = 0;
  int actualFormat = 0;
  unsigned long itemCount = 0;
  unsigned long bytesAfter = 0;
  unsigned char* data = nullptr;
  const int status = xlib.getWindowProperty(display, xlib.rootWindow(display, screen), atom, 0, kLargestProfileUnits,
                                            0, kXAtomCardinal, &actualType, &actualFormat, &itemCount, &bytesAfter,
                                            &data);
  bool found = false;
  if (status == kXSuccess && actualType == kXAtomCardinal && actualFormat == 8 && bytesAfter == 0 && itemCount > 0 &&
      data) {
    *bytes = QByteArray(reinterpret_cast<const char*>(data), static_cast<int>(itemCount));
    found = true;
  }
  if (data) xlib.free(data);
  return found;
}

}  // namespace

bool zrsysCopyDisplayICCProfile(const char* displayName, QByteArray* bytes) {
  bytes->clear();
  const Xlib& xlib = LoadedXlib();
  if (!xlib.loaded) return false;
  XDisplayHandle* display = xlib.openDisplay(displayName);
  if (!display) return false;
  const bool found = ReadProfileProperty(xlib, display, bytes);
  xlib.closeDisplay(display);
  return found;
}
