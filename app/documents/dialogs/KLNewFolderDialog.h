// KLNewFolderDialog: a plain form asking for a sub-folder name (the new-folder command uses
// KLRenameDialog; this form is kept for callers that want the bare question). Typed names
// are single path components. Main thread.
#pragma once

#include <QDialog>
#include <QString>

class QDialogButtonBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QVBoxLayout;

class Ui_KLNewFolderDialog {
 public:
  QVBoxLayout* verticalLayout = nullptr;
  QHBoxLayout* horizontalLayout = nullptr;
  QLabel* mNameLabel = nullptr;
  QLineEdit* mNameLE = nullptr;
  QDialogButtonBox* buttonBox = nullptr;

  void setupUi(QDialog* dialog);
  void retranslateUi(QDialog* dialog);
};

class KLNewFolderDialog : public QDialog {
  Q_OBJECT

 public:
  explicit KLNewFolderDialog(QWidget* parent = nullptr);
  ~KLNewFolderDialog() override;

  void setName(const QString& name);
  QString getName() const;

 private:
  Ui_KLNewFolderDialog* mUi;  // owned
};
