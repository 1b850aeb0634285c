/*
 * Decides from the stored schedule whether a check is due, then passes the stored feed values
 * through checkFeed and back into the settings.
 */
#include <ZRToolbox/ZRUpdateChecker.h>

bool ZRUpdateChecker::checkFeed(CFStringRef&, CFStringRef&, CFStringRef&) { return false; }

bool ZRUpdateChecker::checkOnLaunch(IZRUpdateSettings& settings, const QDateTime& nowUtc, bool* updateAvailable) {
  if (updateAvailable) *updateAvailable = false;
  if (!settings.checkForUpdatesOnLaunch()) return false;
  const QDateTime next = settings.nextUpdateCheckDateTime();
  // An unset time counts as due; a time equal to `nowUtc` does not.
  if (next.isValid() && !(next < nowUtc)) return false;
  settings.setNextUpdateCheckDateTime(nowUtc.addDays(1));
  CFStringRef version = nullptr, modified = nullptr, published = nullptr;
  settings.readUpdateSettings(version, modified, published);
  const bool found = checkFeed(version, modified, published);
  settings.writeUpdateSettings(version, modified, published);
  // Releases what the variables hold after the feed, once the settings have had them.
  for (CFStringRef value : {version, modified, published}) {
    if (value) CFRelease(value);
  }
  if (updateAvailable) *updateAvailable = found;
  return true;
}
