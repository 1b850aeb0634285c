// KLExportFileNamesPane: the "File Names" pane of the Export dialog: a stack of name-rule
// rows (at least one; adding stops at six) and the example name the rules make of
// "MyFile".
//
// Main thread.
#pragma once

#include "KLExportPane.h"

#include <CoreFoundation/CFArray.h>

#include <QList>

class KLBatchJob;
class KLExportDestination;
class KLExportNameEditor;
class MavrelButton;
class MavrelLabel;
class QFrame;
class QLabel;
class QVBoxLayout;

class KLExportFileNamesPane : public KLExportPane {
  Q_OBJECT

 public:
  static constexpr int kMaxRows = 6;

  KLExportFileNamesPane(KLExportDestination* destination, QWidget* pane, QWidget* dialog);
  KLExportDestination* destination() const { return mDestination; }

  // One row per rule of the job (copies), else one "Current Name" row.
  bool initialize(KLBatchJob* job);
  // +1: a new array of the rows' own rules, in row order.
  CFMutableArrayRef nameRulesCopy() const;
  // A new "Current Name" row at `position` (negative: at the end).
  KLExportNameEditor* insertNameEditor(int position);
  void removeNameEditor(int position);
  int nameEditorPosition(KLExportNameEditor* row) const;
  void clearNameEditor();
  void updateNameEditorAddState();
  void updateSummaryLabel();

  const QList<KLExportNameEditor*>& nameEditors() const { return mNameEditors; }
  MavrelLabel* namePreviewLabel() const { return mNamePreviewLabel; }
  QLabel* headerLabel() const { return mHeaderLabel; }

 public slots:
  void insertAfterNameEditor(KLExportNameEditor* row);
  void removeNameEditor(KLExportNameEditor* row);
  void ruleChanged();
  void onReset();

 private:
  KLExportDestination* mDestination;  // the step that owns the pane
  MavrelLabel* mNamePreviewLabel;
  QFrame* mFrameNameEditor;
  QVBoxLayout* mFrameLayout = nullptr;
  MavrelButton* mResetButton;
  QLabel* mHeaderLabel;
  QList<KLExportNameEditor*> mNameEditors;
};
