// KLExportNameEditor: one row of the Export dialog's file-name rules: the rule's text
// field (read-only for the current name, file-name characters for a text, 0 to 999 for a
// number), a menu button choosing the rule's type, and buttons asking the pane to add a
// row after this one or to remove it. The row owns its rule and changes it as the user
// types; the pane's rule lists hold the same object.
//
// Main thread.
#pragma once

#include "KLBatchNameRule.h"

#include <QWidget>

class MavrelLineEdit;
class MavrelToolButton;
class QAction;
class QValidator;

class KLExportNameEditor : public QWidget {
  Q_OBJECT

 public:
  explicit KLExportNameEditor(QWidget* parent = nullptr);
  ~KLExportNameEditor() override;

  // Copies the rule's text, number and type into the row's rule without ruleChanged.
  void load(const KLBatchNameRule* rule);
  void setAddButtonEnabled(bool enabled);
  static KLBatchNameRuleType ruleTypeAtIndex(int index) { return KLBatchNameRuleType(index); }
  KLBatchNameRule* rule() const { return mRule; }

  MavrelLineEdit* textLineEdit() const { return mTextLineEdit; }
  MavrelToolButton* addButton() const { return mAddButton; }
  MavrelToolButton* removeButton() const { return mRemoveButton; }
  MavrelToolButton* popupMenuButton() const { return mPopupMenuButton; }

 signals:
  void insertAfterNameEditor(KLExportNameEditor* row);
  void removeNameEditor(KLExportNameEditor* row);
  void ruleChanged();

 public slots:
  void onAddButtonclicked();
  void onRemoveButtonclicked();
  void onNameTypeMenuButtonTriggered(QAction* action);
  void onFileNameLineEditTextEdited(const QString& text);

 public:
  // A type chosen by the user: the field cleared, the rule retyped (a number restarts at 0).
  void updateControls(int type);
  // The field's look for the type; false for a type outside 1 to 3.
  bool updateRuleType(KLBatchNameRuleType type);

 private:
  void setValidator(QValidator* validator);

  KLBatchNameRule* mRule;  // one reference
  MavrelLineEdit* mTextLineEdit;
  MavrelToolButton* mPopupMenuButton;
  MavrelToolButton* mAddButton;
  MavrelToolButton* mRemoveButton;
};
