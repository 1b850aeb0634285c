/*
 * Shows a one-field dialog that closes with OK only when the name passes the checks against a
 * folder. runUniqueNameForPath splits an item's path into the shown name and the kept extension,
 * and runUniqueName then stores the folder, fills the field and calls exec. Whether a user or a
 * test's answerer presses OK, the decision falls in accept, which closes the dialog or keeps it
 * open for another try. The full path is put together only after that.
 */
#include "KLRenameDialog.h"

#include <ZRAppKit/ZRAlertAnswerer.h>
#include <ZRWidgets/MavrelFilePathValidator.h>
#include <ZRWidgets/MavrelMessageBox.h>

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <sys/stat.h>

namespace {

// How often a test's answers may press OK on a refused name before the dialog gives up.
constexpr int kAnsweredTries = 16;

}  // namespace

void Ui_KLRenameDialog::setupUi(QDialog* dialog) {
  if (dialog->objectName().isEmpty()) dialog->setObjectName(QStringLiteral("KLRenameDialog"));
  dialog->setWindowModality(Qt::ApplicationModal);
  dialog->resize(356, 87);
  verticalLayout = new QVBoxLayout(dialog);
  verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
  // The layout holds the dialog at its size hint, so it cannot be resized by hand and the size
  // requested above does not last.
  verticalLayout->setSizeConstraint(QLayout::SetFixedSize);
  horizontalLayout = new QHBoxLayout();
  horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
  mNameLabel = new QLabel(dialog);
  mNameLabel->setObjectName(QStringLiteral("mNameLabel"));
  mNameLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  horizontalLayout->addWidget(mNameLabel);
  mNameLE = new QLineEdit(dialog);
  mNameLE->setObjectName(QStringLiteral("mNameLE"));
  mNameLE->setMinimumWidth(250);
  mNameLE->setMaxLength(256);
  horizontalLayout->addWidget(mNameLE);
  verticalLayout->addLayout(horizontalLayout);
  buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, dialog);
  buttonBox->setObjectName(QStringLiteral("buttonBox"));
  verticalLayout->addWidget(buttonBox);
  retranslateUi(dialog);
  // accept is virtual, so this connection reaches KLRenameDialog::accept with its checks.
  QObject::connect(buttonBox, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
  QObject::connect(buttonBox, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
}

void Ui_KLRenameDialog::retranslateUi(QDialog* dialog) {
  dialog->setWindowTitle(QCoreApplication::translate("KLRenameDialog", "Rename"));
  mNameLabel->setText(QCoreApplication::translate("KLRenameDialog", "Enter name"));
}

KLRenameDialog::KLRenameDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), mUi(new Ui_KLRenameDialog()) {
  mUi->setupUi(this);
  // The field is the validator's parent and deletes it.
  mUi->mNameLE->setValidator(new MavrelFilePathValidator(mUi->mNameLE));
}

// mUi holds plain pointers; the widgets are children of the dialog and are deleted by Qt, not
// here.
KLRenameDialog::~KLRenameDialog() { delete mUi; }

QLineEdit* KLRenameDialog::nameEdit() const { return mUi->mNameLE; }

void KLRenameDialog::setName(const QString& name) {
  mInitialName = name;
  mUi->mNameLE->setText(name);
  mUi->mNameLE->selectAll();
}

// The field IMG_2 with the extension CR2 gives IMG_2.CR2. An empty field stays empty instead of
// becoming .CR2, which the empty-name check in accept relies on.
QString KLRenameDialog::getName() const {
  const QString text = mUi->mNameLE->text();
  if (!text.isEmpty() && !mExtension.isEmpty()) return text + QLatin1Char('.') + mExtension;
  return text;
}

ZRQtPath KLRenameDialog::runUniqueName(const ZRQtPath& folder, const QString& name) {
  // Must be set before exec, because accept tests the name against this folder.
  mFolder = ZRQtPath(folder.text(), true);
  setName(name);
  if (exec() != QDialog::Accepted) return ZRQtPath();
  ZRQtPath chosen = mFolder;
  if (!chosen.append(getName(), false)) return ZRQtPath();
  return chosen;
}

ZRQtPath KLRenameDialog::runUniqueNameForPath(const ZRQtPath& path) {
  QString shown;
  if (!path.isFolder()) {
    mExtension = path.suffix();
    shown = path.baseName();
  } else {
    // A folder's name is shown whole, dots included, so an extension left from an earlier file
    // must not be added to it.
    mExtension.clear();
    shown = path.filename();
  }
  return runUniqueName(path.pathOnly(), shown);
}

int KLRenameDialog::exec() {
  int answer = -1;
  const ZRAlertRequest request{QStringLiteral("dialog"), windowTitle(), mUi->mNameLabel->text(),
                               QStringList{QStringLiteral("OK"), QStringLiteral("Cancel")}};
  if (!ZRAlertAnswerer::hasAnswerer()) return QDialog::exec();
  // Clears the result of an earlier run; otherwise leaving the loop without an accepted name could
  // still report Accepted.
  setResult(QDialog::Rejected);
  for (int tries = 0; tries < kAnsweredTries; ++tries) {
    // Answer 0 is OK, the first button of the request; any other answer, or none, leaves the
    // result at Rejected.
    if (!ZRAlertAnswerer::answer(request, &answer) || answer != 0) break;
    accept();
    // A refused name leaves the result at Rejected, and the answerer is asked again until the
    // tries run out.
    if (result() == QDialog::Accepted) break;
  }
  return result();
}

void KLRenameDialog::stayOpen() {
  activateWindow();
  mUi->mNameLE->setFocus();
  mUi->mNameLE->selectAll();
}

void KLRenameDialog::accept() {
  const QString name = getName();
  if (name.isEmpty()) {
    MavrelMessageBox::warning(parentWidget(), QString(), tr("A name requires at least one character."));
    stayOpen();
    return;
  }
  ZRQtPath candidate = mFolder;
  // Such a name is refused without a message; the field is only selected again.
  if (!candidate.append(name, false) || !MavrelFilePathValidator::isValidFileName(name)) {
    stayOpen();
    return;
  }
  struct stat info;
  // lstat looks at the entry itself and does not follow links, so a symbolic link whose target is
  // gone still occupies its name.
  if (::lstat(QFile::encodeName(candidate.text()).constData(), &info) != 0) {
    QDialog::accept();
    return;
  }
  // Something answers to the name. The name itself is compared as it stands (never as a
  // pattern): only on a disk that ignores case does it differ from the entry that answers.
  const QStringList entries =
      QDir(mFolder.text()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  // Example: on a disk that ignores case, renaming photo.jpg to Photo.jpg passes: lstat finds the
  // old entry, but the list holds only photo.jpg and the comparison is case-sensitive. Pressing OK
  // on the unchanged name is refused, as the item itself is in the list.
  if (entries.contains(name)) {
    MavrelMessageBox::warning(parentWidget(), QString(), tr("An item with this name already exists, please choose another."));
    stayOpen();
    return;
  }
  QDialog::accept();
}
