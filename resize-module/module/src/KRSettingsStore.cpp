/*
 * Passes each call straight on to the host's settings object, which is lent and has to outlive
 * this store.
 */
#include "KRSettingsStore.h"

#include <HBX/HBXSettings.h>

void KRSettingsStore::beginGroup(const QString& group) { mSettings->beginGroup(group); }
void KRSettingsStore::endGroup() { mSettings->endGroup(); }
QVariant KRSettingsStore::value(const QString& key, const QVariant& fallback) const {
  return mSettings->value(key, fallback);
}
void KRSettingsStore::setValue(const QString& key, const QVariant& value) { mSettings->setValue(key, value); }
