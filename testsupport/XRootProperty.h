// Publishes bytes as a property of a display's root window, as a colour manager publishes
// the monitor's profile ("_ICC_PROFILE"). libX11 is loaded at run time, as the library's own
// reader loads it, so tests need no X headers or link.
#pragma once

#include <dlfcn.h>

#include <cstdint>
#include <string>
#include <vector>

namespace zrtest {

// `format` is the property's item size in bits (8, 16 or 32). False when libX11 or the
// display cannot be reached.
inline bool PublishRootProperty(const std::string& display, const char* name, int format,
                                const std::vector<uint8_t>& bytes) {
  void* xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
  if (!xlib) return false;
  using OpenDisplay = void* (*)(const char*);
  using InternAtom = unsigned long (*)(void*, const char*, int);
  using DefaultRootWindow = unsigned long (*)(void*);
  using ChangeProperty = int (*)(void*, unsigned long, unsigned long, unsigned long, int, int, const unsigned char*, int);
  using CloseDisplay = int (*)(void*);
  auto open = reinterpret_cast<OpenDisplay>(dlsym(xlib, "XOpenDisplay"));
  auto intern = reinterpret_cast<InternAtom>(dlsym(xlib, "XInternAtom"));
  auto root = reinterpret_cast<DefaultRootWindow>(dlsym(xlib, "XDefaultRootWindow"));
  auto change = reinterpret_cast<ChangeProperty>(dlsym(xlib, "XChangeProperty"));
  auto closeDisplay = reinterpret_cast<CloseDisplay>(dlsym(xlib, "XCloseDisplay"));
  if (!open || !intern || !root || !change || !closeDisplay) return false;
  void* connection = open(display.c_str());
  if (!connection) return false;
  const unsigned long cardinal = 6;
  const int count = static_cast<int>(bytes.size()) / (format / 8);
  change(connection, root(connection), intern(connection, name, 0), cardinal, format, 0 /* replace */, bytes.data(),
         count);
  closeDisplay(connection);  // flushes the request; the property outlives the connection
  return true;
}

}  // namespace zrtest
