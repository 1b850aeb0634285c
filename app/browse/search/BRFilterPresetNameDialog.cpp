/*
 * Builds a one-line form and guards the name twice: the validator filters characters as they are
 * typed, and textChangedSlot judges the whole text after each change to switch OK on or off.
 */
#include "BRFilterPresetNameDialog.h"

#include <ZRWidgets/MavrelLineEdit.h>

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

void Ui_BRFilterPresetNameDialog::setupUi(QDialog* dialog) {
  dialog->setObjectName(QStringLiteral("BRFilterPresetNameDialog"));
  dialog->resize(399, 73);
  verticalLayout = new QVBoxLayout(dialog);
  mCategory = new MavrelLineEdit(dialog);
  mCategory->setObjectName(QStringLiteral("mCategory"));
  mCategory->setMinimumWidth(375);
  verticalLayout->addWidget(mCategory);
  mButtonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
  mButtonBox->setObjectName(QStringLiteral("mButtonBox"));
  verticalLayout->addWidget(mButtonBox);
  retranslateUi(dialog);
}

void Ui_BRFilterPresetNameDialog::retranslateUi(QDialog* dialog) {
  dialog->setWindowTitle(QCoreApplication::translate("BRFilterPresetNameDialog", "Filter Preset Name"));
  mCategory->setToolTip(QCoreApplication::translate("BRFilterPresetNameDialog", "Enter the Preset Name"));
}

BRFilterPresetNameDialog::BRFilterPresetNameDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      mUi(new Ui_BRFilterPresetNameDialog()),
      mValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[^/?\\\\:*|<>\"]*")), this)) {
  mUi->setupUi(this);
  mUi->mCategory->setValidator(mValidator);
  mOk = mUi->mButtonBox->button(QDialogButtonBox::Ok);
  // No textChanged has fired yet for the empty field, so OK has to start disabled by hand; the
  // validator's pattern alone would accept an empty name.
  mOk->setEnabled(false);
  connect(mUi->mButtonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(mUi->mButtonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(mUi->mCategory, &QLineEdit::textChanged, this, &BRFilterPresetNameDialog::textChangedSlot);
}

BRFilterPresetNameDialog::~BRFilterPresetNameDialog() {
  // The validator and the line edit are both children of the dialog, deleted by Qt after this
  // body, so they are parted while both still exist. mUi holds only pointers; deleting it frees no
  // widget.
  mUi->mCategory->setValidator(nullptr);
  delete mUi;
}

// The name comes back as typed, outer spaces included; nothing trims it here.
QString BRFilterPresetNameDialog::filterPresetName() const { return mUi->mCategory->displayText(); }

// Three spaces simplify to an empty text and keep OK disabled, while " Trip " enables it.
void BRFilterPresetNameDialog::textChangedSlot(const QString& text) { mOk->setEnabled(!text.simplified().isEmpty()); }
