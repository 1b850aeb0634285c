/*
 * Lets the user pick a category from a combo box whose first row creates a new one. run fills the
 * box through initialize and shows the dialog; choosing row 0 opens the name prompt, makes the
 * folder, inserts the name in order and emits categoryAdded. mLastIndex remembers the last real
 * choice so that an abandoned creation can return to it. Changes made by the code itself block the
 * combo's signals, except the first selection, which is meant to reach the handler.
 */
#include "KLChooseCategoryDlg.h"

#include "KLCategoryNameDlg.h"

#include <ZRQtBase/ZRQtSignalBlocker.h>
#include <ZRWidgets/MavrelFilePathValidator.h>
#include <ZRWidgets/MavrelMessageBox.h>
#include <ZRWidgets/ZRWidgetsSort.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QVBoxLayout>

std::function<int(KLChooseCategoryDlg*)> KLChooseCategoryDlg::execHook;

namespace {
// Row 0 is "Add Category..." and row 1 the separator, so categories start at row 2.
constexpr int kFirstCategory = 2;
}

void Ui_KLChooseCategoryDlg::setupUi(QDialog* dialog) {
  if (dialog->objectName().isEmpty()) dialog->setObjectName(QStringLiteral("KLChooseCategoryDlg"));
  dialog->resize(268, 84);
  verticalLayout = new QVBoxLayout(dialog);
  verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
  verticalLayout->setContentsMargins(12, 12, 12, 12);
  popupCategory = new QComboBox(dialog);
  popupCategory->setObjectName(QStringLiteral("popupCategory"));
  verticalLayout->addWidget(popupCategory);
  buttonBox = new QDialogButtonBox(dialog);
  buttonBox->setObjectName(QStringLiteral("buttonBox"));
  buttonBox->setOrientation(Qt::Horizontal);
  buttonBox->setStandardButtons(QDialogButtonBox::Cancel | QDialogButtonBox::Ok);
  verticalLayout->addWidget(buttonBox);
  retranslateUi(dialog);
}

void Ui_KLChooseCategoryDlg::retranslateUi(QDialog* dialog) {
  dialog->setWindowTitle(QCoreApplication::translate("KLChooseCategoryDlg", "Choose Category"));
}

KLChooseCategoryDlg::KLChooseCategoryDlg(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), mUi(new Ui_KLChooseCategoryDlg()) {
  mUi->setupUi(this);
  connect(mUi->buttonBox, &QDialogButtonBox::accepted, this, &KLChooseCategoryDlg::accept);
  connect(mUi->buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(mUi->popupCategory, qOverload<int>(&QComboBox::currentIndexChanged), this,
          &KLChooseCategoryDlg::on_popupCategory_currentIndexChanged);
}

KLChooseCategoryDlg::~KLChooseCategoryDlg() { delete mUi; }

QString KLChooseCategoryDlg::run(const QString& topicName, const QStringList& categories,
                                 const QString& currentCategory, const QString& topicFolder,
                                 const QString& proposedName) {
  initialize(topicName, categories, currentCategory, topicFolder, proposedName);
  const int result = execHook ? execHook(this) : exec();
  // An empty result means canceled, since accept refuses to close on an empty choice.
  return result == QDialog::Accepted ? mUi->popupCategory->currentText() : QString();
}

void KLChooseCategoryDlg::initialize(const QString& topicName, const QStringList& categories,
                                     const QString& currentCategory, const QString& topicFolder,
                                     const QString& proposedName) {
  mTopicFolder = topicFolder;
  mTopicName = topicName;
  mProposedName = proposedName;
  mLastIndex = 0;
  QComboBox* combo = mUi->popupCategory;
  int start = kFirstCategory;
  {
    // Filling an empty combo makes its first entry current, which unblocked would open the name
    // prompt at once.
    ZRQtSignalBlocker blocker(combo);
    combo->clear();
    combo->addItem(tr("Add Category..."));
    combo->insertSeparator(1);
    for (const QString& category : categories) {
      combo->addItem(category);
      if (category == currentCategory) start = combo->count() - 1;
    }
    // Without categories there is nothing to start on: no entry is current.
    combo->setCurrentIndex(-1);
  }
  // Signals are live again, so this selection records mLastIndex in the handler. With two
  // categories and the second one current, start is 3 of 4 entries; with none, start 2 equals the
  // count and nothing is selected.
  if (start < combo->count()) combo->setCurrentIndex(start);
}

void KLChooseCategoryDlg::accept() {
  // Covers no selection (-1) as well as the two rows that are not categories; returning without
  // QDialog::accept keeps the dialog open.
  if (mUi->popupCategory->currentText().isEmpty() || mUi->popupCategory->currentIndex() < kFirstCategory) {
    MavrelMessageBox::warning(this, tr("Choose Category"), tr("A category needs to be created or chosen before continuing."),
                              MavrelMessageBox::Ok);
    return;
  }
  QDialog::accept();
}

int KLChooseCategoryDlg::categoryCount() const { return mUi->popupCategory->count() - kFirstCategory; }

int KLChooseCategoryDlg::indexOfText(const QString& name) const {
  for (int i = kFirstCategory; i < mUi->popupCategory->count(); ++i)
    if (mUi->popupCategory->itemText(i) == name) return i;
  // Row 0 is never a category, so it can stand for "not found".
  return 0;
}

int KLChooseCategoryDlg::insertSorted(const QString& name) {
  QComboBox* combo = mUi->popupCategory;
  ZRQtSignalBlocker blocker(combo);
  int at = combo->count();
  for (int i = kFirstCategory; i < combo->count(); ++i) {
    // Inserts before the first entry that sorts after the name, else at the end: "Beta" among
    // "Alpha" (row 2) and "Gamma" (row 3) goes to row 3. A name comparing equal goes after its
    // match.
    if (NaturalStringCompare(name, combo->itemText(i), Qt::CaseInsensitive) < 0) {
      at = i;
      break;
    }
  }
  combo->insertItem(at, name);
  return at;
}

void KLChooseCategoryDlg::on_popupCategory_currentIndexChanged(int index) {
  QComboBox* combo = mUi->popupCategory;
  if (index != 0) {
    // An index of -1 means the selection was cleared and must not overwrite the remembered row.
    if (index >= 0) mLastIndex = index;
    return;
  }
  // Takes the combo off "Add Category..." again. A mLastIndex of 0 means no category was chosen
  // yet, so the selection is cleared; blocking keeps this from re-entering the handler.
  auto restore = [this, combo] {
    ZRQtSignalBlocker blocker(combo);
    combo->setCurrentIndex(mLastIndex >= kFirstCategory ? mLastIndex : -1);
  };
  KLCategoryNameDlg dialog(this);
  QString name;
  if (!dialog.run(mProposedName, name) || !MavrelFilePathValidator::isValidFileName(name)) {
    restore();
    return;
  }
  QDir topic(mTopicFolder);
  // A folder that already exists is not created or announced again: its listed entry is selected,
  // or the earlier choice returns if the list lacks it.
  if (QFileInfo(topic.filePath(name)).isDir()) {
    const int existing = indexOfText(name);
    if (existing == 0) {
      restore();
      return;
    }
    ZRQtSignalBlocker blocker(combo);
    combo->setCurrentIndex(existing);
    mLastIndex = existing;
    return;
  }
  // A kind folder that was never used is made on the way to its first category.
  if (mTopicFolder.isEmpty() || !QDir().mkpath(mTopicFolder) || !topic.mkdir(name)) {
    restore();
    return;
  }
  // The insertion can shift later rows, so mLastIndex is set from the new position afterwards.
  const int at = insertSorted(name);
  {
    ZRQtSignalBlocker blocker(combo);
    combo->setCurrentIndex(at);
  }
  mLastIndex = at;
  // Emitted while the dialog is still open, with the folder made and the entry selected; canceling
  // the dialog later does not take the category back.
  emit categoryAdded(mTopicName, name);
}
