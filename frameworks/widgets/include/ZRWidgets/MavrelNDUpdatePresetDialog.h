// MavrelNDUpdatePresetDialog ("Update Preset"): which parts of the current settings
// replace a preset's; the preset is shown by name.
#pragma once

#include <ZRWidgets/MavrelNDSettingsDialog.h>

#include <QString>

class QLabel;

class ZRWIDGETS_EXPORT MavrelNDUpdatePresetDialog : public MavrelNDSettingsDialog {
  Q_OBJECT

 public:
  explicit MavrelNDUpdatePresetDialog(QWidget* parent = nullptr);

  void setPresetName(const QString& name);
  QString presetName() const { return mPresetName; }

 protected:
  QString answererText() const override;

 private:
  QLabel* mLabel = nullptr;
  QString mPresetName;
};
