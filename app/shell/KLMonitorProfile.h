// KLMonitorProfile: the display's colour profile, handed to the colour engine when the main
// window sets up colour management. The view draws through it, and every profile chosen
// by name (export, print, the preferences) carries a display cube made from it, so a
// conversion to a named profile fails until one is set.
//
// Where it comes from, the first that has one: the X server's "_ICC_PROFILE" property of
// the default screen (a colour manager puts the calibrated profile there); the colour
// daemon (colord, on the system bus, only when it runs: none is started for this), as the
// default profile of its first display device that has one; else the standard sRGB
// profile, as a display without a profile is taken to be.
//
// Main thread, once at start.
#pragma once

#include <QByteArray>
#include <QDBusConnection>

#include <stdint.h>

class KLMonitorProfile {
 public:
  enum Source { kNone, kDisplayServer, kColorDaemon, kStandardSRGB };

  // Sets the monitor profile from the first source that has a profile the engine loads
  // (a profile that does not load gives way to the next source) and logs which one it
  // was; the colour daemon is asked on the system bus, or on `bus`. 0, or the failure of
  // setting the sRGB profile itself.
  static int32_t install(Source* used = nullptr);
  static int32_t install(const QDBusConnection& bus, Source* used);

  // The ICC bytes of the colour daemon's profile for the displays on `bus`: the default
  // (first) profile of the first display device that has one, read from its file. Empty
  // when the daemon is not on the bus, answers nothing within a few seconds, or names no
  // readable file that starts like an ICC profile. The file is outside input: only a
  // regular file of at most 64 MiB is read.
  static QByteArray colorDaemonProfile(const QDBusConnection& bus);
};
