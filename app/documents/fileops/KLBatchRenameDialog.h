// KLBatchRenameDialog: renames a set of files or folders by a list of naming rules, one row
// per rule, with a live example; builds the new path of every item (a file keeps its
// extension, a folder's whole name goes through the rules) and refuses the list, keeping
// the dialog open, when a new name would be taken twice, be no single name of at most 255
// bytes (no "/", NUL, ".." or empty base), already exist or not be writable.
//
// Serial numbers advance only when the rename is accepted: the names are built on copies of
// the rules, and Apply moves the rows' numbers on by the number of items and stores the
// rules under "name_rules" of the setting "BatchSettingsBM" (every other key of that
// dictionary kept), which the Export dialog shares.
//
// Tests answer it through the alert answerer (kind "dialog", buttons "Apply" and "Cancel"),
// editing the rows first. Main thread.
#pragma once

#include <ZRQtBase/ZRQtPath.h>

#include <CoreFoundation/CFArray.h>

#include <QDialog>
#include <QList>

class KLRenameFileRuleContainer;
class KLSettings;
class MavrelLabel;
class QDialogButtonBox;
class QFrame;
class QGroupBox;
class QLabel;
class QVBoxLayout;

class Ui_KLBatchRenameDialog {
 public:
  QVBoxLayout* verticalLayout = nullptr;
  QLabel* title = nullptr;
  QGroupBox* groupBox = nullptr;
  KLRenameFileRuleContainer* widgetNameEditor = nullptr;
  QWidget* widgetName = nullptr;
  QLabel* labelLabelFileNamePreview = nullptr;
  MavrelLabel* labelFileNamePreview = nullptr;
  QFrame* frameNameEditor = nullptr;
  QDialogButtonBox* buttonBox = nullptr;

  void setupUi(QDialog* dialog);
  void retranslateUi(QDialog* dialog);
};

class KLBatchRenameDialog : public QDialog {
  Q_OBJECT

 public:
  // The stored rules are read from and kept in `settings` (which outlives the dialog).
  KLBatchRenameDialog(KLSettings& settings, QWidget* parent, const QList<ZRQtPath>& paths);
  ~KLBatchRenameDialog() override;

  // 1 accepted, 0 cancelled. The stored rules are loaded into rows first (once).
  int showBatchRenameDialog();
  // After an accepted run: the new path of every item, in the items' order.
  const QList<ZRQtPath>& renamedPaths() const { return mRenamedPaths; }

  // The new paths for the rows' rules; the rows' serial numbers do not move.
  QList<ZRQtPath> getRenamedPathsGivenRules();
  // Shows why a list is refused (a warning) and answers false; an empty list is refused
  // silently.
  bool areRenamedPathsValid(const QList<ZRQtPath>& paths);
  // The ordered pairs (i, j), i != j, of equal paths: one name taken twice counts 2.
  static int countDuplicates(const QList<ZRQtPath>& paths);
  // +1: the rows' rules.
  CFMutableArrayRef getCopyOfRenameRules() const;
  KLRenameFileRuleContainer* findRuleContainer() const;

  // +1: copies of the stored rule dictionaries, or null when none are stored or the stored
  // bytes cannot be read.
  static CFArrayRef readBatchNameRules(const KLSettings& settings);
  static void persistBatchNameRules(KLSettings& settings, CFArrayRef rules);

  int exec() override;

 public slots:
  void accept() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void loadStoredRules();

  KLSettings& mSettings;
  Ui_KLBatchRenameDialog* mUi;  // owned
  QList<ZRQtPath> mPaths;
  QList<ZRQtPath> mRenamedPaths;
  bool mRulesLoaded = false;
};
