/*
 * Lays out a small form with a Locate and a Cancel button and turns the chosen folder into the
 * dialog's result. Both the shown dialog and the answered one go through the same two slots, which
 * close it through done(). The folder is stored before done() is called, so it is ready when the
 * dialog reports acceptance.
 */
#include "BRNoFoldersFoundDialog.h"

#include "BRFolderChooser.h"

#include <ZRAppKit/ZRAlertAnswerer.h>
#include <ZRQtBase/ZRBookmarkManager.h>

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QStandardPaths>
#include <QVBoxLayout>

void Ui_BRNoFoldersFoundDialog::setupUi(QDialog* dialog) {
  if (dialog->objectName().isEmpty()) dialog->setObjectName(QStringLiteral("BRNoFoldersFoundDialog"));
  dialog->setWindowModality(Qt::ApplicationModal);
  dialog->resize(424, 144);
  verticalLayout = new QVBoxLayout(dialog);
  verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
  // With this constraint the layout keeps the dialog at its size hint and the user cannot resize
  // it, so the wrapped label's minimum width of 400 matters more than the resize() above.
  verticalLayout->setSizeConstraint(QLayout::SetFixedSize);
  mLocateFolderLabel = new QLabel(dialog);
  mLocateFolderLabel->setObjectName(QStringLiteral("mLocateFolderLabel"));
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  policy.setHorizontalStretch(0);
  policy.setVerticalStretch(0);
  policy.setHeightForWidth(mLocateFolderLabel->sizePolicy().hasHeightForWidth());
  mLocateFolderLabel->setSizePolicy(policy);
  mLocateFolderLabel->setMinimumSize(QSize(400, 0));
  mLocateFolderLabel->setWordWrap(true);
  verticalLayout->addWidget(mLocateFolderLabel);
  frame = new QFrame(dialog);
  frame->setObjectName(QStringLiteral("frame"));
  frame->setFrameShape(QFrame::NoFrame);
  frame->setFrameShadow(QFrame::Raised);
  horizontalLayout = new QHBoxLayout(frame);
  horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
  horizontalLayout->setContentsMargins(0, 0, 0, 0);
  mLocateFolderButton = new QPushButton(frame);
  mLocateFolderButton->setObjectName(QStringLiteral("mLocateFolderButton"));
  // Push buttons in a dialog are auto-default otherwise, and Enter could then press Locate.
  mLocateFolderButton->setAutoDefault(false);
  horizontalLayout->addWidget(mLocateFolderButton);
  horizontalSpacer = new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
  horizontalLayout->addItem(horizontalSpacer);
  mButtonBox = new QDialogButtonBox(frame);
  mButtonBox->setObjectName(QStringLiteral("mButtonBox"));
  mButtonBox->setStandardButtons(QDialogButtonBox::Cancel);
  horizontalLayout->addWidget(mButtonBox);
  verticalLayout->addWidget(frame);
  // Comes last because it writes into the label and the button made above.
  retranslateUi(dialog);
}

void Ui_BRNoFoldersFoundDialog::retranslateUi(QDialog* dialog) {
  const char* context = "BRNoFoldersFoundDialog";
  dialog->setWindowTitle(QCoreApplication::translate(context, "Select a Folder"));
  mLocateFolderLabel->setText(QCoreApplication::translate(
      context, "<html><head/><body><p> Click the Locate button to select a folder.</p></body></html>"));
  mLocateFolderButton->setText(QCoreApplication::translate(context, "Locate"));
}

BRNoFoldersFoundDialog::BRNoFoldersFoundDialog(QWidget* parent, const ZRQtPath& missingFolder)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), mMissing(missingFolder) {
  mUi.setupUi(this);
  connect(mUi.mLocateFolderButton, &QPushButton::clicked, this, &BRNoFoldersFoundDialog::onLocateFolderClicked);
  connect(mUi.mButtonBox, &QDialogButtonBox::rejected, this, &BRNoFoldersFoundDialog::onCancelClicked);
}

// The answers follow the order of the button list: 0 is Locate, 1 is Cancel. If Locate yields a
// folder, done() sets the result to 1 and the cancel step is skipped. If its chooser is cancelled
// the result is still 0, so the dialog is cancelled instead of staying open as a shown one would.
int BRNoFoldersFoundDialog::exec() {
  int answer = -1;
  const ZRAlertRequest request{QStringLiteral("dialog"), windowTitle(), mUi.mLocateFolderLabel->text(),
                               QStringList{mUi.mLocateFolderButton->text(), QStringLiteral("Cancel")}};
  if (!ZRAlertAnswerer::answer(request, &answer)) return QDialog::exec();
  // The result is cleared first because the test after onLocateFolderClicked() relies on it.
  setResult(0);
  if (answer == 0) onLocateFolderClicked();
  if (result() == 0) onCancelClicked();
  return result();
}

void BRNoFoldersFoundDialog::onLocateFolderClicked() {
  // The chooser starts in the folder that held the missing one, if that still exists, and
  // otherwise in Pictures. For a missing /photos/trips/lake it opens /photos/trips; if that is
  // gone too, it does not climb on to /photos.
  QString start = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
  if (!mMissing.isEmpty()) {
    const ZRQtPath parent = mMissing.pathOnly();
    if (!parent.isEmpty() && parent.exists()) start = parent.text();
  }
  const QString folder =
      BRFolderChooser::chooseFolder(this, QCoreApplication::translate("BRNoFoldersFoundDialog", "Locate Folder"), start);
  if (folder.isEmpty()) return;  // the dialog stays open
  mFolder = ZRQtPath(folder, true);
  if (ZRBookmarkManager* bookmarks = ZRBookmarkManager::sharedInstance()) bookmarks->addEntitledPath(mFolder);
  done(QDialog::Accepted);
}

// Cancel arrives here through the button box's rejected signal; mFolder keeps whatever it held.
void BRNoFoldersFoundDialog::onCancelClicked() { done(QDialog::Rejected); }
