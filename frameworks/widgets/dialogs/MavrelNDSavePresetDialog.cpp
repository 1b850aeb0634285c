/*
 * Asks for a preset's name and category above the check boxes the base dialog builds. The combo
 * shows category names while each entry carries its UUID as item data, so callers can read back
 * either one.
 */
#include <ZRWidgets/MavrelNDSavePresetDialog.h>

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

MavrelNDSavePresetDialog::MavrelNDSavePresetDialog(QWidget* parent)
    : MavrelNDSettingsDialog(QStringLiteral("save-preset"), tr("Save Settings as Preset"), tr("Save"), parent) {
  auto* form = new QFormLayout();
  mName = new QLineEdit(this);
  mName->setText(tr("Untitled Preset"));
  mCategory = new QComboBox(this);
  form->addRow(tr("Name:"), mName);
  form->addRow(tr("Category:"), mCategory);
  fieldsLayout()->addLayout(form);
}

void MavrelNDSavePresetDialog::setCategories(const QMap<QString, QString>& namesByUUID) {
  mCategory->clear();
  // Entries follow the map's key order, so they are sorted by UUID and not by name; the first one
  // added becomes current.
  for (auto it = namesByUUID.constBegin(); it != namesByUUID.constEnd(); ++it) mCategory->addItem(it.value(), it.key());
}

void MavrelNDSavePresetDialog::setSelectedCategory(const QString& name) {
  // An unknown name gives -1 and keeps the current entry; if two categories share a name, the
  // first match wins.
  const int index = mCategory->findText(name, Qt::MatchExactly);
  if (index >= 0) mCategory->setCurrentIndex(index);
}

QString MavrelNDSavePresetDialog::selectedCategory() const { return mCategory->currentText(); }

QString MavrelNDSavePresetDialog::selectedCategoryUUID() const { return mCategory->currentData().toString(); }

void MavrelNDSavePresetDialog::setPresetName(const QString& name) { mName->setText(name); }

QString MavrelNDSavePresetDialog::presetName() const { return mName->text().trimmed(); }

QString MavrelNDSavePresetDialog::answererText() const { return mName->text(); }
