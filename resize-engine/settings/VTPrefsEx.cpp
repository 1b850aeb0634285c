/*
 * Reads and writes named preferences inside one group of a shared settings store. The store is set
 * once for all objects; each object opens the group when made and closes it when destroyed, so its
 * lifetime bounds the group. Without a store, reads leave the caller's value untouched and writes
 * do nothing, and the result is 0 either way.
 */
#include <ResizeSettings/VTPrefsEx.h>

#include "CFText.h"

namespace {

VTSettingsStore* gStore = nullptr;  // main thread only

const QString kGroup = QStringLiteral("ResizePreferences");

QString KeyOf(CFStringRef key) {
  QString text;
  QStringOf(key, text);
  return text;
}

}  // namespace

void VTPrefsEx::SetSettings(VTSettingsStore* store) { gStore = store; }

VTSettingsStore* VTPrefsEx::Settings() { return gStore; }

// The object keeps its own pointer, so the group is closed on the store that opened it even if
// SetSettings runs in between.
VTPrefsEx::VTPrefsEx() : mStore(gStore) {
  if (mStore) mStore->beginGroup(kGroup);
}

VTPrefsEx::~VTPrefsEx() {
  if (mStore) mStore->endGroup();
}

int32_t VTPrefsEx::getInt(CFStringRef key, int* value, int defaultValue) {
  if (!mStore || !value) return 0;
  bool ok = false;
  // Stored text "12" reads as 12; text that is no number clears ok and gives the default.
  const int read = mStore->value(KeyOf(key), defaultValue).toInt(&ok);
  *value = ok ? read : defaultValue;
  return 0;
}

int32_t VTPrefsEx::getBool(CFStringRef key, bool* value, bool defaultValue) {
  if (!mStore || !value) return 0;
  const QVariant stored = mStore->value(KeyOf(key), defaultValue);
  // Only a value that is a truth value, or converts to one, counts.
  *value = stored.canConvert<bool>() ? stored.toBool() : defaultValue;
  return 0;
}

int32_t VTPrefsEx::getString(CFStringRef key, CFStringRef* value) {
  if (!mStore || !value) return 0;
  *value = CreateCFString(mStore->value(KeyOf(key), QString()).toString());
  return 0;
}

int32_t VTPrefsEx::putInt(CFStringRef key, int value) {
  if (mStore) mStore->setValue(KeyOf(key), value);
  return 0;
}

int32_t VTPrefsEx::putFloat(CFStringRef key, float value) {
  if (mStore) mStore->setValue(KeyOf(key), value);
  return 0;
}

int32_t VTPrefsEx::putBool(CFStringRef key, bool value) {
  if (mStore) mStore->setValue(KeyOf(key), value);
  return 0;
}

int32_t VTPrefsEx::putString(CFStringRef key, CFStringRef value) {
  QString text;
  QStringOf(value, text);
  if (mStore) mStore->setValue(KeyOf(key), text);
  return 0;
}
