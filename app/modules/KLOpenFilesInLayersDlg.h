// KLOpenFilesInLayersDlg: the warning when the user leaves the Layers module for browsing
// while documents are open there: they stay open. The user may go on (OK), stay (Cancel)
// or save and close them first; the warning can be switched off from here. The module
// manager runs it before such a switch and switches only when run() answers true.
//
// Main thread; lives for one switch on its caller's stack.
#pragma once

#include "KLServiceAsk.h"

#include <QDialog>

class KLDocMgr;
class KLPluginMgr;
class KLSettings;

class QCheckBox;
class QLabel;
class QPushButton;

class KLOpenFilesInLayersDlg : public QDialog {
  Q_OBJECT

 public:
  // `context` answers the documents Save and Close closes and the setting the check box
  // turns off.
  explicit KLOpenFilesInLayersDlg(const KLAppContext& context, QWidget* parent = nullptr);
  ~KLOpenFilesInLayersDlg() override;

  // True when the switch may go on: after OK, or after Save and Close when every document
  // was closed. "Don't show me this message again" counts only when the dialog was
  // accepted.
  bool run();

  QLabel* label() const { return mLabel; }
  QCheckBox* dontWarnMeAgain() const { return mDontWarnMeAgain; }
  QPushButton* saveAndCloseButton() const { return mSaveAndClose; }
  QPushButton* cancelButton() const { return mCancel; }
  QPushButton* okButton() const { return mOK; }

 public slots:
  void on_btnOK_clicked();
  void on_btnCancel_clicked();
  void on_btnSaveAndClose_clicked();

 private:
  // Asked only when the user's answer needs them.
  const KLServiceAsk<KLDocMgr&> mDocs;
  const KLServiceAsk<KLPluginMgr&> mModules;
  const KLServiceAsk<KLSettings&> mSettings;
  QLabel* mLabel = nullptr;
  QCheckBox* mDontWarnMeAgain = nullptr;
  QPushButton* mSaveAndClose = nullptr;
  QPushButton* mCancel = nullptr;
  QPushButton* mOK = nullptr;
  bool mSaveAndCloseChosen = false;
};
