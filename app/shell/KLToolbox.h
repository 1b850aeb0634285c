// KLToolbox: the application services object: the update check at launch and the usage
// analytics, both driven by the application's settings. The main window owns one and hands
// it to the parts that report usage.
//
// The update check goes through ZRUpdateChecker, which reaches the settings through the
// IZRUpdateSettings side of this object. Analytics reports stay in the process log
// (ZRAnalytics) and only while the "AnalyticsEnabled" setting is on.
//
// Main thread (it reads and writes the settings object).
#pragma once

#include "KLServiceAsk.h"
#include "KLDocUsage.h"

#include <ZRToolbox/ZRUpdateChecker.h>

#include <CoreFoundation/CFString.h>

#include <QDateTime>
#include <QString>

class KLSettings;

class KLToolbox : public IZRUpdateSettings, public KLDocUsage {
 public:
  // Over the settings `settings` answers at each use.
  explicit KLToolbox(KLServiceAsk<KLSettings&> settings);
  ~KLToolbox() override;

  // At launch: enables or disables analytics from the settings, then runs the update
  // check when it is due at `nowUtc`. Returns whether a check ran.
  bool start(const QDateTime& nowUtc);
  // The feed's answer of the last check that ran.
  bool updateAvailable() const { return mUpdateAvailable; }

  bool analyticsEnabled() const;
  void trackFeature(CFStringRef feature);
  void trackFeature(const QString& feature) override;
  void trackFeatureOncePerRun(CFStringRef feature);
  void trackFeatureStart(CFStringRef feature);
  void trackFeatureStop(CFStringRef feature);
  void trackFeatureValue(CFStringRef feature, long value) override;

  // IZRUpdateSettings over the application's settings.
  bool checkForUpdatesOnLaunch() override;
  QDateTime nextUpdateCheckDateTime() override;
  void setNextUpdateCheckDateTime(const QDateTime& when) override;
  void readUpdateSettings(CFStringRef& downloadVersion, CFStringRef& lastModified, CFStringRef& pubDate) override;
  void writeUpdateSettings(CFStringRef downloadVersion, CFStringRef lastModified, CFStringRef pubDate) override;

 private:
  KLSettings* settings() const;

  const KLServiceAsk<KLSettings&> mSettings;
  bool mUpdateAvailable = false;
};
