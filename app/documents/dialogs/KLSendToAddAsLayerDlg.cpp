/*
 * Asks whether incoming photos become a layer or a new photo and writes the answer into the
 * caller's edit options. run() loads the values of the send into a local record, keeps the action
 * in mEditAction and blocks in exec(). The two answer slots first call setImageSaveDir() and then
 * end the dialog with a Result code. Only an answer other than kCancelled gets as far as the
 * option writes and save().
 */
#include "KLSendToAddAsLayerDlg.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

KLSendToAddAsLayerDlg::KLSendToAddAsLayerDlg(const KLAppContext& context, QWidget* parent)
    : QDialog(parent), KLSendTo(context, parent) {
  setObjectName(QStringLiteral("KLSendToAddAsLayerDlg"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  resize(406, 92);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(9, 9, 9, 8);
  mLabel = new QLabel(
      tr("You have a file open in Layers already. Do you want to add \n this photo as a layer, or open it as a new photo?"),
      this);
  mLabel->setObjectName(QStringLiteral("label"));
  layout->addWidget(mLabel);
  auto* row = new QWidget(this);
  row->setObjectName(QStringLiteral("horizontalLayout_4"));
  auto* rowLayout = new QHBoxLayout(row);
  rowLayout->setContentsMargins(2, 2, 2, 2);
  rowLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
  mButtonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, row);
  mButtonBox->setObjectName(QStringLiteral("buttonBox"));
  rowLayout->addWidget(mButtonBox);
  layout->addWidget(row);

  setWindowTitle(QString());
  // The box's two standard buttons carry the two answers; a third one cancels.
  mNewPhotoButton = mButtonBox->button(QDialogButtonBox::Ok);
  mNewPhotoButton->setText(tr("New Photo"));
  // This is the box's standard Cancel button under another text, so asking the box for its Cancel
  // button gives this one and not mCancelButton.
  mAddAsLayerButton = mButtonBox->button(QDialogButtonBox::Cancel);
  mAddAsLayerButton->setText(tr("Add as Layer"));
  mCancelButton = mButtonBox->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
  // The buttons end the dialog through their own slots only: the box's accepted and
  // rejected signals stay unconnected, so a role does not end it with another answer.
  connect(mNewPhotoButton, &QPushButton::clicked, this, &KLSendToAddAsLayerDlg::onNewPhotoButtonClicked);
  connect(mAddAsLayerButton, &QPushButton::clicked, this, &KLSendToAddAsLayerDlg::onAddAsLayerButtonClicked);
  connect(mCancelButton, &QPushButton::clicked, this, &KLSendToAddAsLayerDlg::onCancelButtonClicked);
}

KLSendToAddAsLayerDlg::~KLSendToAddAsLayerDlg() = default;

bool KLSendToAddAsLayerDlg::run(QStringList& files, const QString& moduleId, bool longMessage,
                                KLDocEditOptions& options) {
  // The constructor put in the long question; this swaps in the short one.
  if (!longMessage) updateDisplayMsg();
  SendToData record;
  load(files, moduleId, options, record);
  // Must be set before exec(): the New Photo slot passes it on as it is, while the Add as Layer
  // slot overwrites it.
  mEditAction = record.action;
  const int result = exec();
  // Escape or closing the window goes through reject(), whose 0 equals kCancelled, so none of the
  // writes below happen.
  if (result != kAddAsLayer && result != kNewPhoto) return false;
  options.mAction = mEditAction;
  options.mColorProfile = record.colorProfile;
  options.mFileFormat = record.format;
  options.mBitDepth = record.bitDepth;
  options.mModuleDefaults = record.moduleDefaults;
  save(options);
  return true;
}

void KLSendToAddAsLayerDlg::updateDisplayMsg() {
  mLabel->setText(tr("Do you want to add this photo as a layer, or open it as a new photo?"));
}

// A failed setImageSaveDir() turns the answer into kCancelled: the dialog closes and run() returns
// false, with no second try.
void KLSendToAddAsLayerDlg::onNewPhotoButtonClicked() { done(setImageSaveDir(mEditAction) ? kNewPhoto : kCancelled); }

void KLSendToAddAsLayerDlg::onAddAsLayerButtonClicked() {
  mEditAction = kKLDocEditAsLayer;
  done(setImageSaveDir(kKLDocEditAsLayer) ? kAddAsLayer : kCancelled);
}

void KLSendToAddAsLayerDlg::onCancelButtonClicked() { done(kCancelled); }

void KLSendToAddAsLayerDlg::onAccepted(KLDocEditAction action, int result) {
  done(setImageSaveDir(action) ? result : kCancelled);
}
