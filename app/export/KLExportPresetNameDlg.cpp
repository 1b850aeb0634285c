/*
 * Asks for a preset's name in a modal dialog and stores the preset under it. The constructor
 * builds the widgets and fills in the current name; the save slot then reads the field, renames
 * the caller's preset object and hands it to the preset manager. Failed attempts leave the dialog
 * open for another try. Closing goes through one function, which reports success only after the
 * store has accepted the preset.
 */
#include "KLExportPresetNameDlg.h"

#include <ZRCore/ZRPreset.h>
#include <ZRCore/ZRPresetManager.h>
#include <ZRQtBase/ZRQtStringUtils.h>
#include <ZRWidgets/MavrelLabel.h>
#include <ZRWidgets/MavrelLineEdit.h>
#include <ZRWidgets/MavrelMessageBox.h>

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QRegExpValidator>
#include <QVBoxLayout>

// Keeps only the address of the preset, so the caller's object must outlive the dialog. The
// editing flag changes just the window title and the button text; saving runs the same way in both
// modes.
KLExportPresetNameDlg::KLExportPresetNameDlg(QWidget* parent, ZRPreset& preset, ZRPresetManager* manager,
                                             bool editing)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      mPreset(&preset),
      mPresetMgr(manager) {
  setObjectName(QStringLiteral("KLExportPresetNameDlg"));
  resize(360, 89);
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* presetWidget = new QWidget(this);
  presetWidget->setObjectName(QStringLiteral("presetWidget"));
  auto* row = new QHBoxLayout(presetWidget);
  row->setContentsMargins(0, 0, 0, 0);
  mPresetLabel = new MavrelLabel(presetWidget);
  mPresetLabel->setObjectName(QStringLiteral("mPresetLabel"));
  mPresetLabel->setMinimumSize(0, 22);
  mPresetLabel->setText(tr("Preset Name"));
  mPresetName = new MavrelLineEdit(presetWidget);
  mPresetName->setObjectName(QStringLiteral("mPresetName"));
  mPresetName->setMinimumSize(32, 22);
  row->addWidget(mPresetLabel);
  row->addWidget(mPresetName);
  layout->addWidget(presetWidget);
  mButtonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
  mButtonBox->setObjectName(QStringLiteral("mButtonBox"));
  layout->addWidget(mButtonBox);

  setWindowTitle(editing ? tr("Edit Preset") : tr("New Preset"));
  mButtonBox->button(QDialogButtonBox::Ok)->setText(editing ? tr("Save") : tr("Create"));
  // Names become file names: no separators and none of the characters file systems refuse.
  mNameValidator = new QRegExpValidator(QRegExp(QStringLiteral("[^\\/\\?\\\\\\:\\*\\|\\<\\>\"]*")), this);
  mPresetName->setValidator(mNameValidator);
  // The button box's own accepted and rejected signals are left unconnected: only the
  // save decides the result.
  connect(mButtonBox->button(QDialogButtonBox::Ok), &QAbstractButton::clicked, this,
          &KLExportPresetNameDlg::createButtonClickedSlot);
  connect(mButtonBox->button(QDialogButtonBox::Cancel), &QAbstractButton::clicked, this,
          &KLExportPresetNameDlg::cancelButtonClickedSlot);
  mPresetName->setText(ZRQtStringUtils::createQStringFromZRString(preset.name()));
}

void KLExportPresetNameDlg::createButtonClickedSlot(bool /*checked*/) {
  const QString title = tr("Save Preset");
  mChosenName = mPresetName->displayText();
  // The validator's pattern also matches an empty string, so an empty name has to be stopped here.
  if (mChosenName.isEmpty()) {
    MavrelMessageBox::critical(this, title, tr("Failed to save preset. No category selected."));
    return;
  }
  const ZRString name = ZRQtStringUtils::createZRStringFromQString(mChosenName);
  mPreset->setName(name);
  // Without a manager this check is skipped, and the null test in the save step below ends in the
  // failure message.
  if (mPresetMgr && mPresetMgr->presetExists(ZRString(), name)) {
    const auto answer = MavrelMessageBox::question(this, title, tr("The preset already exists. Overwrite it?"),
                                                   MavrelMessageBox::Yes | MavrelMessageBox::No, MavrelMessageBox::Yes);
    if (answer != MavrelMessageBox::Yes) {
      MavrelMessageBox::critical(this, title, tr("Failed to save preset. Invalid preset name."));
      return;
    }
  }
  if (!mPresetMgr || !mPresetMgr->savePreset(ZRString(), mPreset)) {
    // The store logged why; the user may try another name or cancel.
    MavrelMessageBox::critical(this, title, tr("Failed to save preset."));
    return;
  }
  // Must be set before closing, because done() turns kSaved into kCancelled while this flag is
  // false.
  mSaved = true;
  done(kSaved);
}

void KLExportPresetNameDlg::cancelButtonClickedSlot(bool /*checked*/) { done(kCancelled); }

// Closing by a generic accept counts as cancelling, since nothing has been saved on that path.
void KLExportPresetNameDlg::accept() { done(kCancelled); }

void KLExportPresetNameDlg::reject() { done(kCancelled); }

// Narrows every result to two values: kSaved passes only when mSaved is set, and any other code
// becomes kCancelled.
void KLExportPresetNameDlg::done(int result) { QDialog::done(result == kSaved && mSaved ? kSaved : kCancelled); }

void KLExportPresetNameDlg::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    done(kCancelled);
    return;
  }
  QDialog::keyPressEvent(event);
}

// Hands activation back to the parent window, if there is one, whichever way the dialog was
// closed.
void KLExportPresetNameDlg::hideEvent(QHideEvent* event) {
  if (QWidget* parent = parentWidget()) parent->activateWindow();
  QDialog::hideEvent(event);
}
