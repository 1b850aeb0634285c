/*
 * Translates string preference keys into fields and accessors of a KLSettings object, with one
 * chain of comparisons per value type. A call resolves the settings object through settings(),
 * looks for the key and answers 0, or kUnknownKeyErr when no branch matches. The readable and
 * writable keys are not the same set: the last browser column mode can be set here, but getIntPref
 * does not know it. The QVariant forms answer kNotSupported whatever the key.
 */
#include "KLSettingsWrapper.h"

#include "KLSettings.h"

#include <ZRQtBase/ZRPreferenceKeys.h>

namespace {
bool is(const QString& key, const char* name) { return key == QLatin1String(name); }
constexpr int32_t kNotSupported = 1025;
}  // namespace

KLSettingsWrapper::KLSettingsWrapper(KLSettings* settings) : mSettings(settings) {}

// Resolved at the time of the call, not in the constructor, so making a wrapper with null does not
// touch the shared instance.
KLSettings* KLSettingsWrapper::settings() const { return mSettings != nullptr ? mSettings : KLSettings::sharedInstance(); }

int32_t KLSettingsWrapper::setPref(const QString& key, int32_t value) {
  KLSettings* s = settings();
  if (is(key, ZRPreferenceKeys::kLastBrowserColumnMode)) {
    s->setLastBrowserColumnMode(value);
  } else if (is(key, ZRPreferenceKeys::kMigration10StartedKey)) {
    // Assigning the field changes it in memory; the writeSettings call after it is what hands the
    // change on.
    s->mES10MigrateStarted = value;
    s->writeSettings();
  } else if (is(key, ZRPreferenceKeys::kMigration10FinishedKey)) {
    s->mES10MigrateFinished = value;
    s->writeSettings();
  } else {
    return kUnknownKeyErr;
  }
  return 0;
}

int32_t KLSettingsWrapper::setPref(const QString& key, const QString& value) {
  KLSettings* s = settings();
  if (is(key, ZRPreferenceKeys::kPhotoSettingsSaveCategory)) {
    s->mPhotoSettingsSaveCategory = value;
  } else if (is(key, ZRPreferenceKeys::kLastPresetExportPath)) {
    s->mLastPresetExportPath = value;
  } else if (is(key, ZRPreferenceKeys::kEffectsModuleTabNameSelected)) {
    s->setEffectsModuleTabNameSelected(value);
    s->writeSettings();
  } else {
    return kUnknownKeyErr;
  }
  return 0;
}

int32_t KLSettingsWrapper::setPref(const QString&, const QVariant&) { return kNotSupported; }

int32_t KLSettingsWrapper::getIntPref(const QString& key, int32_t& value) {
  // Set before the key is compared, so an unknown key leaves -1 and not the caller's old number.
  value = -1;
  KLSettings* s = settings();
  if (is(key, ZRPreferenceKeys::kMigration10StartedKey)) {
    value = s->mES10MigrateStarted;
  } else if (is(key, ZRPreferenceKeys::kMigration10FinishedKey)) {
    value = s->mES10MigrateFinished;
  } else {
    return kUnknownKeyErr;
  }
  return 0;
}

int32_t KLSettingsWrapper::getStringPref(const QString& key, QString& value) {
  value.clear();
  KLSettings* s = settings();
  if (is(key, ZRPreferenceKeys::kPhotoSettingsSaveCategory)) {
    value = s->mPhotoSettingsSaveCategory;
  } else if (is(key, ZRPreferenceKeys::kLastPresetExportPath)) {
    value = s->mLastPresetExportPath;
  } else if (is(key, ZRPreferenceKeys::kEffectsModuleTabNameSelected)) {
    value = s->effectsModuleTabNameSelected();
  } else {
    return kUnknownKeyErr;
  }
  return 0;
}

int32_t KLSettingsWrapper::getVariantPref(const QString&, QVariant&) { return kNotSupported; }
