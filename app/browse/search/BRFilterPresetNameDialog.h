// BRFilterPresetNameDialog: asks for the name of a filter preset. Characters that cannot
// stand in a file name on any platform (/ ? \ : * | < > and ") cannot be typed; OK is
// enabled while the name holds more than white space. Nothing in the browse module opens it
// yet. Main thread.
#pragma once

#include <QDialog>

class MavrelLineEdit;
class QDialogButtonBox;
class QPushButton;
class QRegularExpressionValidator;
class QVBoxLayout;

class Ui_BRFilterPresetNameDialog {
 public:
  QVBoxLayout* verticalLayout = nullptr;
  MavrelLineEdit* mCategory = nullptr;
  QDialogButtonBox* mButtonBox = nullptr;

  void setupUi(QDialog* dialog);
  void retranslateUi(QDialog* dialog);
};

class BRFilterPresetNameDialog : public QDialog {
  Q_OBJECT

 public:
  explicit BRFilterPresetNameDialog(QWidget* parent = nullptr);
  ~BRFilterPresetNameDialog() override;

  QString filterPresetName() const;
  QPushButton* okButton() const { return mOk; }
  const Ui_BRFilterPresetNameDialog& ui() const { return *mUi; }

 public slots:
  void textChangedSlot(const QString& text);

 private:
  Ui_BRFilterPresetNameDialog* mUi;          // owned
  QRegularExpressionValidator* mValidator;   // a child of the dialog
  QPushButton* mOk = nullptr;
};
