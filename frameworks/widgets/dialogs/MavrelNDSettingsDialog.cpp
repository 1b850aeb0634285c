/*
 * Lets the user choose which parts of a set of settings an operation covers, held as a bit mask
 * with one check box per part. Subclasses add their own widgets to the fields layout, which sits
 * above the boxes. Callers narrow the offered parts first, then set the selection, run DoModal and
 * read the mask back.
 */
#include <ZRWidgets/MavrelNDSettingsDialog.h>

#include <ZRAppKit/ZRAlertAnswerer.h>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

MavrelNDSettingsDialog::MavrelNDSettingsDialog(const QString& kind, const QString& title, const QString& acceptText,
                                               QWidget* parent)
    : QDialog(parent), mKind(kind), mAcceptText(acceptText) {
  setWindowTitle(title);
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  mFields = new QVBoxLayout();
  layout->addLayout(mFields);
  const std::pair<int32_t, QString> parts[] = {
      {kSettingsDevelop, tr("Develop")},
      {kSettingsEffects, tr("Effects")},
      {kSettingsEffectsMasks, tr("Effects Gradient Masks")},
      {kSettingsLocalAdjustmentMasks, tr("Local Adjustment Gradient Masks")},
  };
  for (const auto& [part, text] : parts) {
    auto* box = new QCheckBox(text, this);
    box->setChecked(true);
    layout->addWidget(box);
    mBoxes.insert(part, box);
  }
  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton(tr("Cancel"), QDialogButtonBox::RejectRole);
  QPushButton* accept = buttons->addButton(acceptText, QDialogButtonBox::AcceptRole);
  accept->setDefault(true);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
}

void MavrelNDSettingsDialog::setEnabledSettings(int32_t parts) {
  mEnabled = parts & kSettingsAll;
  for (auto it = mBoxes.begin(); it != mBoxes.end(); ++it) {
    const bool enabled = (mEnabled & it.key()) != 0;
    it.value()->setEnabled(enabled);
    // Enabling the part again later does not bring its check back, so the selection has to be set
    // after this call.
    if (!enabled) it.value()->setChecked(false);
  }
}

void MavrelNDSettingsDialog::setSelectedSettings(int32_t parts) {
  for (auto it = mBoxes.begin(); it != mBoxes.end(); ++it)
    it.value()->setChecked((parts & mEnabled & it.key()) != 0);
}

int32_t MavrelNDSettingsDialog::selectedSettings() const {
  int32_t parts = 0;
  for (auto it = mBoxes.constBegin(); it != mBoxes.constEnd(); ++it)
    if (it.value()->isChecked() && it.value()->isEnabled()) parts |= it.key();
  return parts;
}

QString MavrelNDSettingsDialog::answererText() const { return QString(); }

int MavrelNDSettingsDialog::DoModal() {
  int answer = 0;
  // When an answer is supplied here the dialog is not shown. Zero or less rejects, a value with
  // settings bits replaces the selection before accepting, and any other positive value accepts
  // the boxes as they stand.
  if (ZRAlertAnswerer::answer({mKind, windowTitle(), answererText(), {tr("Cancel"), mAcceptText}}, &answer)) {
    if (answer <= 0) return QDialog::Rejected;
    if (answer & kSettingsAll) setSelectedSettings(answer);
    return QDialog::Accepted;
  }
  return exec();
}
