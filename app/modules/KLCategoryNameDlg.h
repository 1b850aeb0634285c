// KLCategoryNameDlg: asks for the name of a new extras category. The line edit takes only
// a name that is one path component (MavrelFilePathValidator).
#pragma once

#include <QDialog>

class QDialogButtonBox;
class QLineEdit;
class QVBoxLayout;

class Ui_KLCategoryNameDlg {
 public:
  QVBoxLayout* verticalLayout = nullptr;
  QLineEdit* lineEdit = nullptr;
  QDialogButtonBox* buttonBox = nullptr;

  void setupUi(QDialog* dialog);
  void retranslateUi(QDialog* dialog);
};

class KLCategoryNameDlg : public QDialog {
  Q_OBJECT

 public:
  explicit KLCategoryNameDlg(QWidget* parent);
  ~KLCategoryNameDlg() override;

  // Shows the proposed name, all of it selected; true with the typed name when accepted.
  bool run(const QString& proposedName, QString& name);
  Ui_KLCategoryNameDlg* ui() const { return mUi; }

  // Runs the dialog modally; tests put their own in place (an empty function restores
  // exec()).
  static std::function<int(KLCategoryNameDlg* dialog)> execHook;

 private:
  Ui_KLCategoryNameDlg* mUi;
};
