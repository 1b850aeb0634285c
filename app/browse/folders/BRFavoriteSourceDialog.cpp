/*
 * Builds the dialog in code and turns each way of closing it into a result code, a flag and a
 * folder that are read afterwards. The static ask is the whole path: it puts the folder's name
 * into the text, runs exec and copies the answer out before the dialog goes. exec shows the dialog
 * or, when an answerer takes the request, calls the same slots the buttons are connected to, so
 * both ways end in done().
 */
#include "BRFavoriteSourceDialog.h"

#include "BRFolderChooser.h"

#include <ZRAppKit/ZRAlertAnswerer.h>
#include <ZRQtBase/ZRBookmarkManager.h>

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace {

const char* const kContext = "BRFavoriteSourceDialog";

}  // namespace

// The widgets have the dialog or the frame as parent and are deleted with it, and the spacer
// belongs to its layout; the members are plain pointers that own nothing.
void Ui_BRFavoriteSourceDialog::setupUi(QDialog* dialog) {
  dialog->setObjectName(QStringLiteral("BRFavoriteSourceDialog"));
  dialog->setWindowModality(Qt::ApplicationModal);
  dialog->resize(424, 144);
  verticalLayout = new QVBoxLayout(dialog);
  verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
  // Holds the dialog at its layout's size hint: it follows the label's text, as when ask puts in a
  // long name, and the user cannot resize it.
  verticalLayout->setSizeConstraint(QLayout::SetFixedSize);
  mLocateFavoriteLabel = new QLabel(dialog);
  mLocateFavoriteLabel->setObjectName(QStringLiteral("mLocateFavoriteLabel"));
  mLocateFavoriteLabel->setMinimumSize(QSize(400, 0));
  mLocateFavoriteLabel->setWordWrap(true);
  mLocateFavoriteLabel->setTextFormat(Qt::RichText);
  verticalLayout->addWidget(mLocateFavoriteLabel);
  frame = new QFrame(dialog);
  frame->setObjectName(QStringLiteral("frame"));
  frame->setFrameShadow(QFrame::Raised);
  horizontalLayout = new QHBoxLayout(frame);
  horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
  horizontalLayout->setContentsMargins(0, 0, 0, 0);
  mLocateFavoriteButton = new QPushButton(frame);
  mLocateFavoriteButton->setObjectName(QStringLiteral("mLocateFavoriteButton"));
  // Keeps Locate from becoming the default button, the one Return presses, just by having the
  // focus.
  mLocateFavoriteButton->setAutoDefault(false);
  horizontalLayout->addWidget(mLocateFavoriteButton);
  horizontalSpacer = new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
  horizontalLayout->addItem(horizontalSpacer);
  verticalLayout->addWidget(frame);
  mButtonBox = new QDialogButtonBox(dialog);
  mButtonBox->setObjectName(QStringLiteral("mButtonBox"));
  mButtonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  verticalLayout->addWidget(mButtonBox);
  // Comes last, because it sets texts on the widgets made above.
  retranslateUi(dialog);
}

// Puts the placeholder back into the label, so a call after ask has filled in the folder's name
// would lose that name.
void Ui_BRFavoriteSourceDialog::retranslateUi(QDialog* dialog) {
  dialog->setWindowTitle(QCoreApplication::translate(kContext, "Cataloged Folders Dialog"));
  mLocateFavoriteLabel->setText(QCoreApplication::translate(
      kContext,
      "<html><head/><body><p> FAVORITE_SOURCE_NAME not found. Click the Locate button to Locate it or the Delete button "
      "to delete the cataloged folder.</p></body></html>"));
  mLocateFavoriteButton->setText(QCoreApplication::translate(kContext, "Locate"));
}

BRFavoriteSourceDialog::BRFavoriteSourceDialog(ZRBookmarkManager& bookmarks, QWidget* parent,
                                               const ZRQtPath& missingFolder)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint),
      mBookmarks(bookmarks),
      mMissing(missingFolder) {
  mUi.setupUi(this);
  // The standard Ok button serves as Delete, which is why the box's accepted signal leads to
  // onDeleteFavoriteClicked.
  if (QPushButton* ok = mUi.mButtonBox->button(QDialogButtonBox::Ok))
    ok->setText(QCoreApplication::translate(kContext, "Delete"));
  connect(mUi.mLocateFavoriteButton, &QPushButton::clicked, this, &BRFavoriteSourceDialog::onLocateFavoriteClicked);
  connect(mUi.mButtonBox, &QDialogButtonBox::accepted, this, &BRFavoriteSourceDialog::onDeleteFavoriteClicked);
  connect(mUi.mButtonBox, &QDialogButtonBox::rejected, this, &BRFavoriteSourceDialog::onCancelClicked);
}

int BRFavoriteSourceDialog::exec() {
  int answer = -1;
  // The label's text is read here, so the folder's name must be in place before exec. The order of
  // the buttons has to match the numbers tested below.
  const ZRAlertRequest request{QStringLiteral("dialog"), windowTitle(), mUi.mLocateFavoriteLabel->text(),
                               QStringList{mUi.mLocateFavoriteButton->text(),
                                           QCoreApplication::translate(kContext, "Delete"), QStringLiteral("Cancel")}};
  if (!ZRAlertAnswerer::answer(request, &answer)) return QDialog::exec();
  // QDialog::exec, which would reset the result, has not run here; the check below takes 0 to mean
  // that neither slot closed the dialog with 1.
  setResult(0);
  if (answer == 0)
    onLocateFavoriteClicked();
  else if (answer == 1)
    onDeleteFavoriteClicked();
  // A chooser cancelled under the answerer leaves nothing to wait for: the dialog is given up.
  if (result() == 0) onCancelClicked();
  return result();
}

void BRFavoriteSourceDialog::onLocateFavoriteClicked() {
  QString start = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
  if (!mMissing.isEmpty()) {
    const ZRQtPath parent = mMissing.pathOnly();
    // The parent can be gone as well, for example with an unplugged drive, so it replaces the
    // pictures folder only when it exists.
    if (!parent.isEmpty() && parent.exists()) start = parent.text();
  }
  const QString folder =
      BRFolderChooser::chooseFolder(this, QCoreApplication::translate(kContext, "Locate Cataloged Folder"), start);
  if (folder.isEmpty()) return;  // the dialog stays open
  mLocated = ZRQtPath(folder, true);
  // Done before the dialog closes, so whoever sees the result 1 finds the folder already entitled.
  mBookmarks.addEntitledPath(mLocated);
  done(1);
}

void BRFavoriteSourceDialog::onDeleteFavoriteClicked() {
  // Locate and Delete both close with 1, and this flag tells them apart; it is set before done()
  // sends its signals.
  mDeletePressed = true;
  done(1);
}

void BRFavoriteSourceDialog::onCancelClicked() { done(0); }

BRFoldersPaneModel::FavoriteSourceAnswer BRFavoriteSourceDialog::ask(ZRBookmarkManager& bookmarks, QWidget* parent,
                                                                     const ZRQtPath& missing,
                                                                     const QString& displayName) {
  BRFavoriteSourceDialog dialog(bookmarks, parent, missing);
  QLabel* label = dialog.locateFavoriteLabel();
  // The name comes from the disk: it goes into the rich text escaped.
  label->setText(label->text().replace(QStringLiteral("FAVORITE_SOURCE_NAME"), displayName.toHtmlEscaped()));
  BRFoldersPaneModel::FavoriteSourceAnswer answer;
  // Accepted only means not cancelled. Delete gives accepted and deletePressed true with no folder
  // set; Locate gives accepted true, deletePressed false and the chosen folder; Cancel gives false
  // for both.
  answer.accepted = dialog.exec() == 1;
  answer.deletePressed = dialog.wasDeletePressed();
  answer.folder = dialog.favoriteSource();
  return answer;
}
