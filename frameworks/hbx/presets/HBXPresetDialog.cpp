/*
 * Asks for a preset's name, category, author and description. Edits to the name or category re-run
 * the validity check that enables the accept button, and the same check guards acceptance itself.
 * When an automatic answerer replies, exec() maps its answer to a category and a result without
 * showing the dialog. The getters for name and category trim their text, so validation sees the
 * same strings as the caller.
 */
#include <HBX/HBXPresetDialog.h>

#include <ZRWidgets/MavrelFilePathValidator.h>

#include <ZRAppKit/ZRAlertAnswerer.h>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

HBXPresetDialog::HBXPresetDialog(const QString& title, const QString& acceptText, const QStringList& categories,
                                 const QString& extension, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      mAcceptText(acceptText),
      mExtension(extension) {
  setObjectName(QStringLiteral("HBXPresetDialog"));
  setWindowTitle(title);
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout();
  mName = new QLineEdit(this);
  mName->setObjectName(QStringLiteral("nameEdit"));
  mName->setValidator(new MavrelFilePathValidator(mName));
  form->addRow(tr("Name:"), mName);
  mCategory = new QComboBox(this);
  mCategory->setObjectName(QStringLiteral("categoryCombo"));
  mCategory->setEditable(true);
  // Typed text must not become a list item, because exec() numbers its answers by the items.
  mCategory->setInsertPolicy(QComboBox::NoInsert);
  // lineEdit() is null until the combo box is editable, so setEditable has to come first.
  mCategory->lineEdit()->setValidator(new MavrelFilePathValidator(mCategory));
  mCategory->addItems(categories);
  mCategory->setCurrentIndex(categories.isEmpty() ? -1 : 0);
  // Set after the index, since selecting -1 clears the edit text.
  if (categories.isEmpty()) mCategory->setEditText(tr("User Presets"));
  form->addRow(tr("Category:"), mCategory);
  mAuthor = new QLineEdit(this);
  mAuthor->setObjectName(QStringLiteral("authorEdit"));
  form->addRow(tr("Author:"), mAuthor);
  mDescription = new QPlainTextEdit(this);
  mDescription->setObjectName(QStringLiteral("descriptionEdit"));
  mDescription->setMaximumHeight(80);
  form->addRow(tr("Description:"), mDescription);
  layout->addLayout(form);
  mButtons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
  mButtons->addButton(acceptText, QDialogButtonBox::AcceptRole);
  layout->addWidget(mButtons);
  connect(mButtons, &QDialogButtonBox::accepted, this, [this] {
    // Checked again here, so that acceptance does not rest on the button's state alone.
    if (fieldsValid()) accept();
  });
  connect(mButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(mName, &QLineEdit::textChanged, this, [this] { refreshButtons(); });
  connect(mCategory, &QComboBox::editTextChanged, this, [this] { refreshButtons(); });
  // The connections react only to later edits, so the initial state is set by hand.
  refreshButtons();
}

void HBXPresetDialog::setPresetName(const QString& name) { mName->setText(name); }
QString HBXPresetDialog::presetName() const { return mName->text().trimmed(); }

void HBXPresetDialog::setCategory(const QString& category) {
  // An exact match selects the list item; other text is shown as a typed category and the list
  // stays unchanged.
  const int at = mCategory->findText(category, Qt::MatchExactly);
  if (at >= 0)
    mCategory->setCurrentIndex(at);
  else
    mCategory->setEditText(category);
}

QString HBXPresetDialog::category() const { return mCategory->currentText().trimmed(); }
void HBXPresetDialog::setAuthor(const QString& author) { mAuthor->setText(author); }
QString HBXPresetDialog::author() const { return mAuthor->text(); }
void HBXPresetDialog::setDescription(const QString& description) { mDescription->setPlainText(description); }
QString HBXPresetDialog::description() const { return mDescription->toPlainText(); }

bool HBXPresetDialog::fieldsValid() const {
  const QString name = presetName();
  // The name has to be valid both alone and with the extension, as adding it can make a valid name
  // invalid.
  return MavrelFilePathValidator::isValidFileName(name) &&
         MavrelFilePathValidator::isValidFileName(name + mExtension) &&
         MavrelFilePathValidator::isValidFileName(category());
}

void HBXPresetDialog::refreshButtons() {
  for (QAbstractButton* button : mButtons->buttons())
    if (mButtons->buttonRole(button) == QDialogButtonBox::AcceptRole) button->setEnabled(fieldsValid());
}

int HBXPresetDialog::exec() {
  // Answer 0 is Cancel, 1 accepts with the current category, and 2 onwards picks a category:
  // answer 4 selects item 2.
  QStringList offered{tr("Cancel"), mAcceptText};
  for (int i = 0; i < mCategory->count(); ++i) offered << mCategory->itemText(i);
  int answer = 0;
  if (ZRAlertAnswerer::answer({QStringLiteral("preset"), windowTitle(), presetName(), offered}, &answer)) {
    if (answer >= 2 && answer - 2 < mCategory->count()) mCategory->setCurrentIndex(answer - 2);
    // Evaluated after the category change, so the chosen category is the one validated. Invalid
    // fields turn an accepting answer into a rejection.
    done(answer >= 1 && fieldsValid() ? QDialog::Accepted : QDialog::Rejected);
    return result();
  }
  return QDialog::exec();
}
