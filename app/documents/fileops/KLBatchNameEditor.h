// KLBatchNameEditor: one row of the batch rename dialog's rule list: a combo box choosing
// the rule's type ("Current Name", "Text", "Serial Number"), the rule's text field (hidden
// for the current name; file-name characters only for a text; 0 to 999 for a serial
// number), and "+" and "-" buttons that ask the container to add a row after this one or
// to remove it. The row owns its rule and keeps it in step with what the user types; the
// container's rule lists hold the same rule object.
//
// Main thread.
#pragma once

#include "KLBatchNameRule.h"

#include <QWidget>

class QComboBox;
class QHBoxLayout;
class QLineEdit;
class QToolButton;

class KLBatchNameEditor : public QWidget {
  Q_OBJECT

 public:
  explicit KLBatchNameEditor(QWidget* parent = nullptr);
  ~KLBatchNameEditor() override;

  // Shows the rule (its type, text and number); the row's own rule takes its values.
  void load(const KLBatchNameRule* rule);
  void setAddButtonEnabled(bool enabled);
  KLBatchNameRuleType ruleTypeAtIndex(int index) const;
  KLBatchNameRuleType ruleType() const;
  // The row's rule (lent).
  KLBatchNameRule* rule() const { return mRule; }

  QComboBox* comboBoxType() const { return mComboBoxType; }
  QLineEdit* lineEditText() const { return mLineEditText; }
  QToolButton* addButton() const { return mBtnAdd; }
  QToolButton* removeButton() const { return mBtnRemove; }

 signals:
  void insertAfterNameEditor(KLBatchNameEditor* row);
  void removeNameEditor(KLBatchNameEditor* row);
  void ruleChanged();

 public slots:
  void on_btnAdd_clicked();
  void on_btnRemove_clicked();
  void on_comboBoxType_currentIndexChanged(int index);
  void on_lineEditText_textEdited(const QString& text);

 private:
  void updateControls(int index);

  KLBatchNameRule* mRule;  // one reference
  QHBoxLayout* mLayout = nullptr;
  QComboBox* mComboBoxType = nullptr;
  QWidget* mWidgetLineEdit = nullptr;
  QLineEdit* mLineEditText = nullptr;
  QWidget* mWidgetButtons = nullptr;
  QToolButton* mBtnAdd = nullptr;
  QToolButton* mBtnRemove = nullptr;
};
