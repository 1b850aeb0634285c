// KLChooseCategoryDlg: picks the category of an extras import, or adds one. Entry 0 is
// "Add Category...", entry 1 a separator, the categories follow. Adding asks for a name
// (KLCategoryNameDlg) and creates the category's folder in the topic's folder; the choice
// stays on the entry chosen last when that is cancelled or the folder cannot be made.
#pragma once

#include <QDialog>
#include <QStringList>

class QComboBox;
class QDialogButtonBox;
class QVBoxLayout;

class Ui_KLChooseCategoryDlg {
 public:
  QVBoxLayout* verticalLayout = nullptr;
  QComboBox* popupCategory = nullptr;
  QDialogButtonBox* buttonBox = nullptr;

  void setupUi(QDialog* dialog);
  void retranslateUi(QDialog* dialog);
};

class KLChooseCategoryDlg : public QDialog {
  Q_OBJECT

 public:
  explicit KLChooseCategoryDlg(QWidget* parent);
  ~KLChooseCategoryDlg() override;

  // The chosen category's name when accepted, else an empty text.
  QString run(const QString& topicName, const QStringList& categories, const QString& currentCategory,
              const QString& topicFolder, const QString& proposedName);
  void initialize(const QString& topicName, const QStringList& categories, const QString& currentCategory,
                  const QString& topicFolder, const QString& proposedName);
  void accept() override;

  int categoryCount() const;
  int insertSorted(const QString& name);
  int indexOfText(const QString& name) const;
  Ui_KLChooseCategoryDlg* ui() const { return mUi; }

  // Runs the dialog modally; tests put their own in place (an empty function restores
  // exec()).
  static std::function<int(KLChooseCategoryDlg* dialog)> execHook;

 signals:
  void categoryAdded(const QString& topicName, const QString& categoryName);

 public slots:
  void on_popupCategory_currentIndexChanged(int index);

 private:
  Ui_KLChooseCategoryDlg* mUi;
  QString mTopicFolder;
  QString mTopicName;
  QString mProposedName;
  int mLastIndex = 0;
};
