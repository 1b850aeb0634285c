// ZRQtSysInfo: what the interface needs to know of the platform it runs on. Linux: not
// the Mac, not Windows. Any thread, except windowOpacitySupported (after the
// application object exists).
#pragma once

#include <ZRQtBase/ZRQtBaseExport.h>

#include <QKeySequence>

class ZRQTBASE_EXPORT ZRQtSysInfo {
 public:
  ZRQtSysInfo() = delete;

  // A build without NDEBUG (a Debug build).
  static bool isDebugBuild();
  static bool isMacPlatform() { return false; }
  static bool isWinPlatform() { return false; }
  // The desktop's usual keys: none to minimise on Linux (the window manager's keys do it;
  // Ctrl+M on the Mac), the platform's full-screen key (F11).
  static QKeySequence minimizeScreenKeySequence();
  static QKeySequence fullScreenKeySequence();
  // Whether top-level windows can be translucent: on an X11 or Wayland display, where the
  // desktop composites windows; not on the offscreen or minimal platforms.
  static bool windowOpacitySupported();
};
