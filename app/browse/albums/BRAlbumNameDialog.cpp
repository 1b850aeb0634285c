/*
 * Runs the album name dialog from the first text to an accepted name. run fills the form from the
 * parameters and calls exec, which shows the dialog or lets an alert answerer press the button.
 * Either way OK arrives in onOK, which asks canSave and closes the dialog only if the name may be
 * used. The parameters are written back after acceptance alone. The pane and the starting name
 * that canSave compares with are set by run, so run has to come before the name check.
 */
#include "BRAlbumNameDialog.h"

#include "BRAlbumNameValidator.h"
#include "BRAlbumsPane.h"

#include <ZRAppKit/ZRAlertAnswerer.h>
#include <ZRQtExplore/ZRExploreAlbum.h>
#include <ZRQtExplore/ZRExploreService.h>
#include <ZRWidgets/MavrelMessageBox.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

// The form and the dialog both look up their texts under this context; translations are found by
// it, so it has to match the one in the translation files.
const char* const kContext = "BRAlbumNameDialog";

QString trDialog(const char* text) { return QCoreApplication::translate(kContext, text); }

}  // namespace

void Ui_BRAlbumNameDialog::setupUi(QDialog* dialog) {
  dialog->setObjectName(QStringLiteral("BRAlbumNameDialog"));
  dialog->setFixedSize(396, 130);
  verticalLayout = new QVBoxLayout(dialog);
  verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
  verticalLayout->setSpacing(9);
  label = new QLabel(dialog);
  label->setObjectName(QStringLiteral("label"));
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  label->setTextFormat(Qt::PlainText);
  verticalLayout->addWidget(label);
  albumName = new QLineEdit(dialog);
  albumName->setObjectName(QStringLiteral("albumName"));
  albumName->setFixedHeight(20);
  verticalLayout->addWidget(albumName);
  verticalSpacer = new QSpacerItem(20, 6, QSizePolicy::Minimum, QSizePolicy::Fixed);
  verticalLayout->addItem(verticalSpacer);
  cbAddSelected = new QCheckBox(dialog);
  cbAddSelected->setObjectName(QStringLiteral("cbAddSelected"));
  verticalLayout->addWidget(cbAddSelected);
  buttonBox = new QDialogButtonBox(dialog);
  buttonBox->setObjectName(QStringLiteral("buttonBox"));
  buttonBox->setOrientation(Qt::Horizontal);
  buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  verticalLayout->addWidget(buttonBox);
  retranslateUi(dialog);
}

void Ui_BRAlbumNameDialog::retranslateUi(QDialog* dialog) {
  dialog->setWindowTitle(trDialog("New Album"));
  label->setText(trDialog("Please enter a name for the album"));
  cbAddSelected->setText(trDialog("Add selected items"));
}

BRAlbumNameDialog::BRAlbumNameDialog(KLServiceAsk<ZRExploreService*> catalogue, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), mCatalogue(std::move(catalogue)) {
  mUi.setupUi(this);
  // The field is the validator's parent and so owns it.
  mUi.albumName->setValidator(new BRAlbumNameValidator(mUi.albumName));
  connect(mUi.buttonBox, &QDialogButtonBox::accepted, this, &BRAlbumNameDialog::onOK);
  connect(mUi.buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
  mUi.albumName->setFocus();
}

BRAlbumNameDialog::~BRAlbumNameDialog() { mUi.albumName->setValidator(nullptr); }

bool BRAlbumNameDialog::runForPane(BRAlbumsPane* pane, BRAlbumParams& params) {
  BRAlbumNameDialog dialog(pane->services().catalogue, pane->services().dialogParent());
  return dialog.run(pane, params);
}

bool BRAlbumNameDialog::run(BRAlbumsPane* pane, BRAlbumParams& params) {
  mPane = pane;
  mSmartAlbum = params.isSmartAlbum;
  mUi.cbAddSelected->setChecked(params.addSelected);
  // Remembered for canSave, which lets this name through without looking for duplicates.
  mCurrentName = params.name;
  // Hiding the box does not change its state, so the choice passed in comes back unchanged when
  // the user could not see it.
  if (!params.showAddSelected) mUi.cbAddSelected->hide();
  if (!params.name.isEmpty()) mUi.albumName->setText(params.name);
  if (!params.title.isEmpty()) setWindowTitle(params.title);
  if (exec() != QDialog::Accepted) return false;
  params.name = mUi.albumName->text();
  params.addSelected = mUi.cbAddSelected->isChecked();
  return true;
}

int BRAlbumNameDialog::exec() {
  int answer = -1;
  const ZRAlertRequest request{QStringLiteral("dialog"), windowTitle(), mUi.albumName->text(),
                               QStringList{QStringLiteral("OK"), QStringLiteral("Cancel")}};
  // Without an answerer this is an ordinary modal dialog; the lines below serve only the answered
  // case.
  if (!ZRAlertAnswerer::answer(request, &answer)) return QDialog::exec();
  // Starts from a known result: onOK reports success only by calling accept, and an Accepted left
  // from an earlier run would otherwise pass for a new one.
  setResult(QDialog::Rejected);
  if (answer == 0) onOK();
  // A refusal keeps the dialog open; answered, it is then given up.
  if (result() != QDialog::Accepted) reject();
  return result();
}

// Counts code points, not UTF-16 units: an emoji stored as a surrogate pair has a QString size of
// 2 but counts as one character here.
int BRAlbumNameDialog::nameLength(const QString& name) { return name.toUcs4().size(); }

// Judges only the form of the name; whether it is already taken is for canSave to find out.
bool BRAlbumNameDialog::isValidName(const QString& name) {
  return BRAlbumNameValidator::isValidAlbumName(name) && nameLength(name) <= kMaxNameLength;
}

void BRAlbumNameDialog::onOK() {
  // Taken as typed: blanks are part of a name.
  const QString name = mUi.albumName->text();
  if (name.isEmpty()) {
    MavrelMessageBox::critical(this, trDialog("Empty Album Name"), trDialog("Please enter a name for the album."));
    return;
  }
  if (canSave(name)) {
    accept();
    return;
  }
  // canSave gives no reason for its refusal, so the length is asked again to choose the message.
  // With the empty name handled above, a refused name of up to 200 characters can only be one that
  // is taken.
  if (nameLength(name) > kMaxNameLength) {
    MavrelMessageBox::critical(this, trDialog("Album Name Too Long"),
                               trDialog("Please enter a name of at most %1 characters.").arg(kMaxNameLength));
    return;
  }
  MavrelMessageBox::critical(this, trDialog("Duplicate Album Name"), trDialog("An album named '%1' already exists.").arg(name));
}

// The cheap tests come first and the catalogue is read last. A smart album's name blocks both
// kinds of album, while an ordinary album's name blocks only another ordinary album.
bool BRAlbumNameDialog::canSave(const QString& name) {
  const int length = nameLength(name);
  if (length < 1 || length > kMaxNameLength) return false;
  // Confirming a rename without changing anything must not fail because the album finds its own
  // name in the catalogue.
  if (name == mCurrentName) return true;
  if (mPane != nullptr && mPane->smartAlbumExist(name)) return false;
  if (mSmartAlbum) return true;
  ZRExploreService* service = mCatalogue();
  QList<ZRExploreAlbum*> albums;
  // With the catalogue stopped there is nothing to compare with, and the name is accepted.
  if (service == nullptr) return true;
  // Albums that cannot be read do not block the name.
  const bool read = service->getAllAlbums(albums) == 0;
  bool taken = false;
  // Goes on after a match, because each album in the list carries a reference that has to be
  // released here.
  for (ZRExploreAlbum* album : albums) {
    if (read && album != nullptr && album->name() == name) taken = true;
    if (album != nullptr) album->Release();
  }
  return !taken;
}
