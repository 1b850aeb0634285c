// The monitor's colour profile as the display server publishes it. Under X11 (and
// XWayland) a colour manager stores the ICC profile of screen 0 in the "_ICC_PROFILE"
// property of that screen's root window, and of screen n in "_ICC_PROFILE_n": 8-bit items
// of type CARDINAL.
//
// libX11 is loaded at run time ("libX11.so.6"), so the library neither links it nor needs
// a display: without libX11, without $DISPLAY or without a running server there is simply
// no profile. The library is loaded once and kept; each call opens its own connection and
// closes it again, so calls may come from any thread.
#pragma once

#include <QByteArray>

// The ICC bytes published for the default screen of the display `displayName` (UTF-8,
// borrowed; null means $DISPLAY). True with *bytes when the screen has a profile; false,
// with *bytes cleared, when it has none or the display cannot be reached. A property of
// another type or item size, or larger than 64 MiB, counts as none.
bool zrsysCopyDisplayICCProfile(const char* displayName, QByteArray* bytes);
