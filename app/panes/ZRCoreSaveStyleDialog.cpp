/*
 * Runs a small name prompt in which the Save button and the final check both work on the trimmed
 * text of one line edit. Typed text passes the validator first, then textChanged reaches
 * onTextChanged, which switches Save on or off. Save leads to onAccepted, which asks the pane
 * whether the name is taken and closes the dialog only when it is free. exec can take the same
 * path without showing the dialog, when an alert answerer supplies the choice.
 */
#include "ZRCoreSaveStyleDialog.h"

#include "ZRCoreStackPane.h"

#include <ZRAppKit/ZRAlertAnswerer.h>
#include <ZRQtNd/ZRNDPresetWrapper.h>
#include <ZRWidgets/MavrelFilePathValidator.h>
#include <ZRWidgets/MavrelMessageBox.h>

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A style name is a file name without '*': the menu shows a changed style as "name*".
class StyleNameValidator : public MavrelFilePathValidator {
 public:
  using MavrelFilePathValidator::MavrelFilePathValidator;
  // Invalid makes the line edit refuse the change outright: typing '*' after "Warm" leaves "Warm".
  // Other input goes on to the base class's check.
  State validate(QString& input, int& position) const override {
    if (input.contains(QLatin1Char('*'))) return Invalid;
    return MavrelFilePathValidator::validate(input, position);
  }
};

}  // namespace

void Ui_ZRCoreSaveStyleDialog::setupUi(QDialog* dialog) {
  dialog->setObjectName(QStringLiteral("ZRCoreSaveStyleDialog"));
  dialog->setWindowModality(Qt::WindowModal);
  dialog->resize(374, 115);
  dialog->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  verticalLayout = new QVBoxLayout(dialog);
  verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
  verticalLayout->setSizeConstraint(QLayout::SetFixedSize);
  mStyleEditField = new QLineEdit(dialog);
  mStyleEditField->setObjectName(QStringLiteral("mStyleEditField"));
  mStyleEditField->setMinimumWidth(350);
  mStyleEditField->setMaxLength(ZRCoreSaveStyleDialog::kMaxNameLength);
  verticalLayout->addWidget(mStyleEditField);
  mButtonBox = new QDialogButtonBox(dialog);
  mButtonBox->setObjectName(QStringLiteral("mButtonBox"));
  mButtonBox->setStandardButtons(QDialogButtonBox::Save | QDialogButtonBox::Cancel);
  verticalLayout->addWidget(mButtonBox);
  retranslateUi(dialog);
}

void Ui_ZRCoreSaveStyleDialog::retranslateUi(QDialog* dialog) {
  dialog->setWindowTitle(ZRCoreSaveStyleDialog::tr("Save Style"));
}

ZRCoreSaveStyleDialog::ZRCoreSaveStyleDialog(QWidget* parent, ZRCoreStackPane* pane)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      mUi(new Ui_ZRCoreSaveStyleDialog),
      mPane(pane) {
  mUi->setupUi(this);
  // QLineEdit does not own its validator; as a child of the field it is freed together with it.
  mUi->mStyleEditField->setValidator(new StyleNameValidator(mUi->mStyleEditField));
  mUi->mStyleEditField->setPlaceholderText(tr("Style Name"));
  connect(mUi->mButtonBox, &QDialogButtonBox::accepted, this, &ZRCoreSaveStyleDialog::onAccepted);
  connect(mUi->mButtonBox, &QDialogButtonBox::rejected, this, &ZRCoreSaveStyleDialog::onRejected);
  connect(mUi->mStyleEditField, &QLineEdit::textChanged, this, &ZRCoreSaveStyleDialog::onTextChanged);
  // No textChanged comes for the text the field starts with, so this call sets Save's first state:
  // disabled while the field is empty.
  onTextChanged(mUi->mStyleEditField->text());
}

// Deleting mUi frees only the struct of pointers; the widgets are children of the dialog and die
// later. The connections go first because the slots read mUi.
ZRCoreSaveStyleDialog::~ZRCoreSaveStyleDialog() {
  disconnect(mUi->mButtonBox, nullptr, this, nullptr);
  disconnect(mUi->mStyleEditField, nullptr, this, nullptr);
  delete mUi;
}

QString ZRCoreSaveStyleDialog::getName() const { return mUi->mStyleEditField->text().trimmed(); }

void ZRCoreSaveStyleDialog::setName(const QString& name) {
  mUi->mStyleEditField->setText(name);
  mUi->mStyleEditField->selectAll();
}

// Looks among the user styles first, then the factory ones. A hit is released at once, as only its
// existence matters. With no pane, every name counts as free.
bool ZRCoreSaveStyleDialog::isStyleExists(const QString& name) const {
  if (!mPane) return false;
  for (bool factory : {false, true}) {
    if (ZRNDPresetWrapper* style = mPane->findStyleByNameCopy(name, factory)) {
      style->Release();
      return true;
    }
  }
  return false;
}

void ZRCoreSaveStyleDialog::onTextChanged(const QString& text) {
  // A name of blanks only would save nothing: Save waits for a character that counts.
  if (QPushButton* save = mUi->mButtonBox->button(QDialogButtonBox::Save)) save->setEnabled(!text.trimmed().isEmpty());
}

// The empty test is repeated here because exec can call this without the Save button. A refusal
// leaves the result untouched, which exec depends on.
void ZRCoreSaveStyleDialog::onAccepted() {
  const QString name = getName();
  if (name.isEmpty()) return;
  if (isStyleExists(name)) {
    MavrelMessageBox::warning(this, tr("Save Style"),
                              tr("Style '%1' already exists. Please enter another name.").arg(name));
    mUi->mStyleEditField->setFocus();
    mUi->mStyleEditField->selectAll();
    return;
  }
  done(QDialog::Accepted);
}

void ZRCoreSaveStyleDialog::onRejected() { done(QDialog::Rejected); }

int ZRCoreSaveStyleDialog::exec() {
  int answer = -1;
  const ZRAlertRequest request{QStringLiteral("dialog"), windowTitle(), mUi->mStyleEditField->text(),
                               QStringList{QStringLiteral("Save"), QStringLiteral("Cancel")}};
  if (!ZRAlertAnswerer::answer(request, &answer)) return QDialog::exec();
  // Clears the result of an earlier run before the answer is applied. For answer 0, a free name
  // ends as Accepted and a taken one stays Rejected; answer 1 skips onAccepted.
  setResult(QDialog::Rejected);
  if (answer == 0) onAccepted();
  // A refused name keeps the dialog open; answered, it is then given up.
  if (result() != QDialog::Accepted) setResult(QDialog::Rejected);
  return result();
}
