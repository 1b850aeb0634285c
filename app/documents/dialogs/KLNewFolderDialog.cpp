/*
 * Builds a small modal form with one name field and Ok and Cancel, and hands the typed text back.
 * The constructor has a helper object create the widgets and connect the buttons, then puts a
 * validator on the field. A caller sets a starting name, runs the dialog and reads the name while
 * the dialog still exists.
 */
#include "KLNewFolderDialog.h"

#include <ZRWidgets/MavrelFilePathValidator.h>

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

void Ui_KLNewFolderDialog::setupUi(QDialog* dialog) {
  if (dialog->objectName().isEmpty()) dialog->setObjectName(QStringLiteral("KLNewFolderDialog"));
  dialog->setWindowModality(Qt::ApplicationModal);
  dialog->resize(616, 69);
  verticalLayout = new QVBoxLayout(dialog);
  verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
  horizontalLayout = new QHBoxLayout();
  horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
  mNameLabel = new QLabel(dialog);
  mNameLabel->setObjectName(QStringLiteral("mNameLabel"));
  horizontalLayout->addWidget(mNameLabel);
  mNameLE = new QLineEdit(dialog);
  mNameLE->setObjectName(QStringLiteral("mNameLE"));
  // The limit also cuts text set from code: a 300-character name given to setName() keeps its
  // first 256.
  mNameLE->setMaxLength(256);
  horizontalLayout->addWidget(mNameLE);
  verticalLayout->addLayout(horizontalLayout);
  buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, dialog);
  buttonBox->setObjectName(QStringLiteral("buttonBox"));
  verticalLayout->addWidget(buttonBox);
  // Runs after the widgets are made because it writes through mNameLabel.
  retranslateUi(dialog);
  QObject::connect(buttonBox, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
  QObject::connect(buttonBox, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
}

void Ui_KLNewFolderDialog::retranslateUi(QDialog* dialog) {
  dialog->setWindowTitle(QCoreApplication::translate("KLNewFolderDialog", "Add Subfolder"));
  mNameLabel->setText(QCoreApplication::translate("KLNewFolderDialog", "Enter name:"));
}

KLNewFolderDialog::KLNewFolderDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), mUi(new Ui_KLNewFolderDialog()) {
  mUi->setupUi(this);
  mUi->mNameLE->setValidator(new MavrelFilePathValidator(mUi->mNameLE));
}

// Frees only the struct of pointers; the widgets are children of the dialog and go with it in the
// base destructor.
KLNewFolderDialog::~KLNewFolderDialog() { delete mUi; }

void KLNewFolderDialog::setName(const QString& name) {
  mUi->mNameLE->setText(name);
  mUi->mNameLE->selectAll();
}

// Gives the field's text however the dialog ended, so a caller checks the result of exec() first.
QString KLNewFolderDialog::getName() const { return mUi->mNameLE->text(); }
