// KLSettingsWrapper: a few of the settings offered to the framework's components (preset
// browser, menu contexts) through their preferences interface. Owned by whoever made it:
// AddRef and Release do nothing. Main thread, like the settings.
#pragma once

#include <ZRQtBase/IZRPreferences.h>

class KLSettings;

class KLSettingsWrapper : public IZRPreferences {
 public:
  // `settings` is borrowed and must outlive the wrapper; null: the shared settings.
  explicit KLSettingsWrapper(KLSettings* settings = nullptr);

  int32_t setPref(const QString& key, int32_t value) override;
  int32_t setPref(const QString& key, const QString& value) override;
  int32_t setPref(const QString& key, const QVariant& value) override;
  int32_t getIntPref(const QString& key, int32_t& value) override;
  int32_t getStringPref(const QString& key, QString& value) override;
  int32_t getVariantPref(const QString& key, QVariant& value) override;
  int32_t AddRef() override { return 1; }
  int32_t Release() override { return 1; }

 private:
  KLSettings* settings() const;
  KLSettings* mSettings;
};
