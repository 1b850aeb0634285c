// The host's settings object of a visit as the resize preferences read and write it.
#pragma once

#include <ResizeSettings/VTSettingsStore.h>

class HBXSettings;

class KRSettingsStore : public VTSettingsStore {
 public:
  explicit KRSettingsStore(HBXSettings* settings) : mSettings(settings) {}  // lent

  void beginGroup(const QString& group) override;
  void endGroup() override;
  QVariant value(const QString& key, const QVariant& fallback) const override;
  void setValue(const QString& key, const QVariant& value) override;

 private:
  HBXSettings* mSettings;
};
