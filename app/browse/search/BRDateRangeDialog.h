// BRDateRangeDialog: asks for a custom capture-date range (the filter pane's "Custom" date
// entry and calendar button, the smart-album metadata panel). OK stays disabled until the
// user changes an edit to a valid range (the end not before the start); an invalid one
// shows a warning. Under an alert answerer (tests) nothing is shown: answer 0 accepts the
// range as set, anything else cancels. Main thread.
#pragma once

#include <QDateTime>
#include <QDialog>

class QDateTimeEdit;
class QDialogButtonBox;
class QFormLayout;
class QFrame;
class QLabel;
class QPushButton;
class QVBoxLayout;

class Ui_BRDateRangeDialog {
 public:
  QVBoxLayout* verticalLayout = nullptr;
  QLabel* label = nullptr;
  QFrame* frame = nullptr;
  QFormLayout* formLayout = nullptr;
  QLabel* label_2 = nullptr;
  QDateTimeEdit* startDate = nullptr;
  QLabel* label_3 = nullptr;
  QDateTimeEdit* endDate = nullptr;
  QDialogButtonBox* mButtonBox = nullptr;

  void setupUi(QDialog* dialog);
  void retranslateUi(QDialog* dialog);
};

class BRDateRangeDialog : public QDialog {
  Q_OBJECT

 public:
  explicit BRDateRangeDialog(QWidget* parent = nullptr);
  ~BRDateRangeDialog() override;

  // Set the edits without validating.
  void setStartDate(const QDateTime& date);
  void setEndDate(const QDateTime& date);
  QDateTime startDate() const;
  QDateTime endDate() const;
  QPushButton* okButton() const { return mOk; }
  const Ui_BRDateRangeDialog& ui() const { return *mUi; }

  // True unless the end is before the start; a false answer shows the warning.
  bool validDateRange(const QDateTime& start, const QDateTime& end);
  int exec() override;

 public slots:
  void validateStartDate(const QDateTime& start);
  void validateEndDate(const QDateTime& end);

 private:
  Ui_BRDateRangeDialog* mUi;  // owned
  QPushButton* mOk = nullptr;
};
