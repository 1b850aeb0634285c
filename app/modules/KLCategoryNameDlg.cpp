/*
 * Runs a small modal prompt for a category name and copies the text out only on acceptance. The OK
 * button follows the text through one refresh function tied to textChanged, so typing and the
 * proposed name set by run take the same path.
 */
#include "KLCategoryNameDlg.h"

#include <ZRWidgets/MavrelFilePathValidator.h>

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

std::function<int(KLCategoryNameDlg*)> KLCategoryNameDlg::execHook;

void Ui_KLCategoryNameDlg::setupUi(QDialog* dialog) {
  if (dialog->objectName().isEmpty()) dialog->setObjectName(QStringLiteral("KLCategoryNameDlg"));
  dialog->resize(270, 86);
  verticalLayout = new QVBoxLayout(dialog);
  verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
  lineEdit = new QLineEdit(dialog);
  lineEdit->setObjectName(QStringLiteral("lineEdit"));
  verticalLayout->addWidget(lineEdit);
  buttonBox = new QDialogButtonBox(dialog);
  buttonBox->setObjectName(QStringLiteral("buttonBox"));
  buttonBox->setOrientation(Qt::Horizontal);
  buttonBox->setStandardButtons(QDialogButtonBox::Cancel | QDialogButtonBox::Ok);
  verticalLayout->addWidget(buttonBox);
  retranslateUi(dialog);
}

void Ui_KLCategoryNameDlg::retranslateUi(QDialog* dialog) {
  dialog->setWindowTitle(QCoreApplication::translate("KLCategoryNameDlg", "Category Name"));
}

KLCategoryNameDlg::KLCategoryNameDlg(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), mUi(new Ui_KLCategoryNameDlg()) {
  mUi->setupUi(this);
  // The line edit is the validator's parent and deletes it.
  mUi->lineEdit->setValidator(new MavrelFilePathValidator(mUi->lineEdit));
  connect(mUi->buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(mUi->buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // OK only for a name the validator takes whole.
  auto refresh = [this] {
    if (QPushButton* ok = mUi->buttonBox->button(QDialogButtonBox::Ok))
      ok->setEnabled(MavrelFilePathValidator::isValidFileName(mUi->lineEdit->text()));
  };
  connect(mUi->lineEdit, &QLineEdit::textChanged, this, refresh);
  // No textChanged has fired yet, so the button's state for the initial empty text has to be set
  // by hand.
  refresh();
}

KLCategoryNameDlg::~KLCategoryNameDlg() { delete mUi; }

bool KLCategoryNameDlg::run(const QString& proposedName, QString& name) {
  // setText does not consult the validator, but a changed text fires textChanged, so OK is
  // disabled if the proposed name is not valid.
  mUi->lineEdit->setText(proposedName);
  mUi->lineEdit->selectAll();
  const int result = execHook ? execHook(this) : exec();
  // On cancel the caller's name is left untouched.
  if (result != QDialog::Accepted) return false;
  name = mUi->lineEdit->text();
  return true;
}
