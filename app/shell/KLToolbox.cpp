/*
 * Connects the application's settings to the update checker and the analytics, holding no copy of
 * any setting. start() hands the analytics switch over and then runs the checker, which calls back
 * into this object for its dates and stored values. The settings speak QString and the checker
 * CFStringRef, so the two update-settings methods convert between them, with null on one side
 * standing for empty on the other.
 */
#include "KLToolbox.h"

#include "KLSettings.h"

#include <ZRCore/ZRLog.h>
#include <ZRQtBase/ZRQtStringUtils.h>
#include <ZRToolbox/ZRAnalytics.h>

namespace {

// Null for an empty text, as IZRUpdateSettings hands empty values.
CFStringRef copyOrNull(const QString& text) {
  // A text that is not empty gives a newly created string, a reference that someone has to
  // release.
  return text.isEmpty() ? nullptr : ZRQtStringUtils::createCFStringRefFromQString(text);
}

QString textOf(CFStringRef value) {
  return value != nullptr ? ZRQtStringUtils::createQStringFromCFStringRef(value) : QString();
}

}  // namespace

KLToolbox::KLToolbox(KLServiceAsk<KLSettings&> settings) : mSettings(std::move(settings)) {}

KLToolbox::~KLToolbox() = default;

// Asks for the settings object at each call, so no pointer to it is kept between uses.
KLSettings* KLToolbox::settings() const { return &mSettings(); }

bool KLToolbox::start(const QDateTime& nowUtc) {
  // Comes before the check so that the analytics state is settled whether or not a check is due.
  ZRAnalytics::setEnabled(settings()->analyticsEnabled());
  const bool ran = ZRUpdateChecker::checkOnLaunch(*this, nowUtc, &mUpdateAvailable);
  if (ran) ZRLogUTF8("KLToolbox: update check ran, update %s\n", mUpdateAvailable ? "available" : "not available");
  return ran;
}

// Answers the state ZRAnalytics holds, which this class sets only in start(); a setting changed
// later does not show here.
bool KLToolbox::analyticsEnabled() const { return ZRAnalytics::isEnabled(); }

void KLToolbox::trackFeature(CFStringRef feature) { ZRAnalytics::trackFeature(feature); }
void KLToolbox::trackFeature(const QString& feature) { ZRAnalytics::trackFeature(feature); }
void KLToolbox::trackFeatureOncePerRun(CFStringRef feature) { ZRAnalytics::trackFeatureOncePerRun(feature); }
void KLToolbox::trackFeatureStart(CFStringRef feature) { ZRAnalytics::trackFeatureStart(feature); }
void KLToolbox::trackFeatureStop(CFStringRef feature) { ZRAnalytics::trackFeatureStop(feature); }
void KLToolbox::trackFeatureValue(CFStringRef feature, long value) { ZRAnalytics::trackFeatureValue(feature, value); }

bool KLToolbox::checkForUpdatesOnLaunch() { return settings()->checkForUpdatesOnLaunch(); }

QDateTime KLToolbox::nextUpdateCheckDateTime() { return settings()->nextUpdateCheckDateTime(); }

void KLToolbox::setNextUpdateCheckDateTime(const QDateTime& when) { settings()->setNextUpdateCheckDateTime(when); }

void KLToolbox::readUpdateSettings(CFStringRef& downloadVersion, CFStringRef& lastModified, CFStringRef& pubDate) {
  QString version, modified, published;
  settings()->readUpdateSettings(version, modified, published);
  // The strings created here are handed over through the references; this object keeps none of
  // them to release.
  downloadVersion = copyOrNull(version);
  lastModified = copyOrNull(modified);
  pubDate = copyOrNull(published);
}

void KLToolbox::writeUpdateSettings(CFStringRef downloadVersion, CFStringRef lastModified, CFStringRef pubDate) {
  settings()->writeUpdateSettings(textOf(downloadVersion), textOf(lastModified), textOf(pubDate));
}
