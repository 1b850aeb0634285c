// ZRUpdateChecker: the check for a newer version at start-up. The settings that drive it
// (whether to check, when next, what the feed said last) live in the application's
// settings, reached through IZRUpdateSettings.
//
// There is no update feed on Linux (the system's package manager updates the program), so
// the feed always answers that there is no update and leaves the stored feed values as
// they were; the schedule is kept as on the other platforms, so a later feed fits in.
//
// Stateless; call from the thread that owns the settings (the main thread).
#pragma once

#include <ZRToolbox/ZRToolboxExport.h>

#include <CoreFoundation/CFString.h>

#include <QDateTime>

// The update settings as the application keeps them. String results are new strings the
// caller releases, or null for an empty value; string arguments are borrowed, null
// storing an empty value.
class ZRTOOLBOX_EXPORT IZRUpdateSettings {
 public:
  virtual ~IZRUpdateSettings() = default;
  virtual bool checkForUpdatesOnLaunch() = 0;
  virtual QDateTime nextUpdateCheckDateTime() = 0;  // UTC
  virtual void setNextUpdateCheckDateTime(const QDateTime& when) = 0;
  virtual void readUpdateSettings(CFStringRef& downloadVersion, CFStringRef& lastModified, CFStringRef& pubDate) = 0;
  virtual void writeUpdateSettings(CFStringRef downloadVersion, CFStringRef lastModified, CFStringRef pubDate) = 0;
};

class ZRTOOLBOX_EXPORT ZRUpdateChecker {
 public:
  ZRUpdateChecker() = delete;

  // Asks the feed whether a version newer than the one the three values describe is out;
  // the values (borrowed in, +1 out, may be null) come back as the feed reports them.
  // Without a feed: false, values unchanged.
  static bool checkFeed(CFStringRef& downloadVersion, CFStringRef& lastModified, CFStringRef& pubDate);

  // The start-up check: when checking at launch is on and the next check time lies before
  // `nowUtc`, the next check is set to `nowUtc` plus one day, the stored feed values go to
  // the feed and the values it reports are stored. Returns whether a check ran;
  // `updateAvailable` (may be null) receives the feed's answer.
  static bool checkOnLaunch(IZRUpdateSettings& settings, const QDateTime& nowUtc, bool* updateAvailable = nullptr);
};
