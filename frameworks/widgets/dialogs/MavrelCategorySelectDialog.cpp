/*
 * Lets the user pick a category from a list or add a new one by name. The categories live outside
 * the dialog and are reached through three callbacks, to test for, add and list them, and each may
 * be empty. After an addition the combo box is filled again from the list callback, so it shows
 * what is really stored. refreshButtons runs on each change of text or selection and keeps Add and
 * OK in step with what can be accepted.
 */
#include <ZRWidgets/MavrelCategorySelectDialog.h>

#include <ZRWidgets/MavrelFilePathValidator.h>

#include <ZRAppKit/ZRAlertAnswerer.h>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

MavrelCategorySelectDialog::MavrelCategorySelectDialog(QWidget* parent, ExistsProc exists, AddProc add, ListProc list)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      mExists(std::move(exists)),
      mAdd(std::move(add)),
      mList(std::move(list)) {
  setWindowTitle(tr("Choose Category"));
  auto* layout = new QVBoxLayout(this);
  mPrompt = new QLabel(tr("Choose the category for the presets:"), this);
  layout->addWidget(mPrompt);
  mCombo = new QComboBox(this);
  mCombo->setObjectName(QStringLiteral("categoryCombo"));
  layout->addWidget(mCombo);
  auto* row = new QGridLayout();
  mNewName = new QLineEdit(this);
  mNewName->setObjectName(QStringLiteral("newCategoryEdit"));
  mNewName->setPlaceholderText(tr("New Category"));
  mNewName->setValidator(new MavrelFilePathValidator(mNewName));
  row->addWidget(mNewName, 0, 0);
  mAddButton = new QPushButton(tr("Add"), this);
  mAddButton->setObjectName(QStringLiteral("addButton"));
  // Keeps Add from becoming the dialog's default button when Enter is pressed.
  mAddButton->setAutoDefault(false);
  row->addWidget(mAddButton, 0, 1);
  layout->addLayout(row);
  mButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  layout->addWidget(mButtons);
  connect(mButtons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(mButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(mAddButton, &QPushButton::clicked, this, [this] { addTypedCategory(); });
  connect(mNewName, &QLineEdit::textChanged, this, [this] { refreshButtons(); });
  connect(mCombo, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { refreshButtons(); });
  reloadCategories();
}

void MavrelCategorySelectDialog::reloadCategories(const QString& select) {
  mCombo->clear();
  if (mList) mCombo->addItems(mList());
  const int at = select.isEmpty() ? -1 : mCombo->findText(select, Qt::MatchExactly);
  // Falls back to the first entry when the wanted name is absent, and to -1 when the list is
  // empty.
  mCombo->setCurrentIndex(at >= 0 ? at : (mCombo->count() > 0 ? 0 : -1));
  // Needed even though index changes also refresh: with an empty list the index stays at -1 and no
  // signal comes.
  refreshButtons();
}

QString MavrelCategorySelectDialog::categoryName() const { return mCombo->currentIndex() >= 0 ? mCombo->currentText() : QString(); }

bool MavrelCategorySelectDialog::addTypedCategory() {
  const QString name = mNewName->text().trimmed();
  if (!MavrelFilePathValidator::isValidFileName(name)) return false;
  // A name that already exists is not added twice; it is just selected below.
  if (!(mExists && mExists(name)) && mAdd) mAdd(name);
  reloadCategories(name);
  mNewName->clear();
  // False also when the reloaded list does not contain the name, for instance because the addition
  // failed.
  return categoryName() == name;
}

void MavrelCategorySelectDialog::refreshButtons() {
  mAddButton->setEnabled(MavrelFilePathValidator::isValidFileName(mNewName->text().trimmed()));
  if (QPushButton* ok = mButtons->button(QDialogButtonBox::Ok)) ok->setEnabled(!categoryName().isEmpty());
}

// Offers the choice to ZRAlertAnswerer first and shows the dialog only if that gives no answer.
// With three categories, answer 1 accepts the second one, while -1 or 3 rejects.
int MavrelCategorySelectDialog::exec() {
  QStringList names;
  for (int i = 0; i < mCombo->count(); ++i) names << mCombo->itemText(i);
  int answer = -1;
  if (ZRAlertAnswerer::answer({QStringLiteral("category"), windowTitle(), mPrompt->text(), names}, &answer)) {
    if (answer < 0 || answer >= mCombo->count()) {
      done(QDialog::Rejected);
    } else {
      mCombo->setCurrentIndex(answer);
      done(QDialog::Accepted);
    }
    return result();
  }
  return QDialog::exec();
}
