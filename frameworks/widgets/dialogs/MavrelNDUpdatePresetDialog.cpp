/*
 * Confirms overwriting a preset with the chosen settings, naming it in a sentence above the check
 * boxes; DoModal in the base passes that same sentence to ZRAlertAnswerer.
 */
#include <ZRWidgets/MavrelNDUpdatePresetDialog.h>

#include <QLabel>
#include <QVBoxLayout>

MavrelNDUpdatePresetDialog::MavrelNDUpdatePresetDialog(QWidget* parent)
    : MavrelNDSettingsDialog(QStringLiteral("update-preset"), tr("Update Preset"), tr("Update"), parent) {
  mLabel = new QLabel(this);
  // Preset names come from files: shown as they are, never as markup.
  mLabel->setTextFormat(Qt::PlainText);
  fieldsLayout()->addWidget(mLabel);
}

void MavrelNDUpdatePresetDialog::setPresetName(const QString& name) {
  mPresetName = name;
  // With a single arg() call, a "%1" inside the name itself is not expanded again.
  mLabel->setText(tr("Update the preset \"%1\" with the settings chosen below.").arg(name));
}

QString MavrelNDUpdatePresetDialog::answererText() const { return mLabel->text(); }
