// YSResetServiceDlg: confirms a reset of the companion-service account and asks whether to
// stay signed in and whether to republish (possible only while staying signed in).
#pragma once

#include <QDialog>

class QCheckBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

class Ui_YSResetServiceDlg {
 public:
  QVBoxLayout* verticalLayout = nullptr;
  QLabel* labelTitle = nullptr;
  QLabel* labelText = nullptr;
  QWidget* widget_2 = nullptr;
  QVBoxLayout* verticalLayout_2 = nullptr;
  QCheckBox* cbKeepMeSignedIn = nullptr;
  QCheckBox* cbRepublish = nullptr;
  QWidget* widget = nullptr;
  QHBoxLayout* horizontalLayout = nullptr;
  QPushButton* btnCancel = nullptr;
  QPushButton* btnReset = nullptr;

  void setupUi(QDialog* dialog);
  void retranslateUi(QDialog* dialog);
};

class YSResetServiceDlg : public QDialog {
  Q_OBJECT

 public:
  explicit YSResetServiceDlg(QWidget* parent);
  ~YSResetServiceDlg() override;

  bool leaveAuthorization() const;
  bool leavePublishedItems() const;
  Ui_YSResetServiceDlg* ui() const { return mUi; }

 private:
  Ui_YSResetServiceDlg* mUi;
};
