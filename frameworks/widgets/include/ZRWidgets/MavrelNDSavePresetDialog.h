// MavrelNDSavePresetDialog ("Save Settings as Preset"): the name, the category (shown by
// name, kept by uuid) and the parts of the new preset.
#pragma once

#include <ZRWidgets/MavrelNDSettingsDialog.h>

#include <QMap>
#include <QString>

class QComboBox;
class QLineEdit;

class ZRWIDGETS_EXPORT MavrelNDSavePresetDialog : public MavrelNDSettingsDialog {
  Q_OBJECT

 public:
  explicit MavrelNDSavePresetDialog(QWidget* parent = nullptr);

  // The categories offered: uuid → name, shown by name.
  void setCategories(const QMap<QString, QString>& namesByUUID);
  void setSelectedCategory(const QString& name);
  QString selectedCategory() const;      // the chosen category's name, or empty
  QString selectedCategoryUUID() const;  // its uuid, or empty
  void setPresetName(const QString& name);
  QString presetName() const;
  // A further identifier text the caller files the preset with (empty unless set).
  void setIdentifier(const QString& identifier) { mIdentifier = identifier; }
  QString identifier() const { return mIdentifier; }

 protected:
  QString answererText() const override;

 private:
  QLineEdit* mName = nullptr;
  QComboBox* mCategory = nullptr;
  QString mIdentifier;
};
