// BRNoFoldersFoundDialog: the dialog in which the user picks a replacement for a
// catalogued folder that cannot be found (KLSourcesModel::noFolderFoundPromptUser).
// Accepted (1) once a folder is chosen; Cancel closes it with 0. Main thread.
#pragma once

#include <ZRQtBase/ZRQtPath.h>

#include <QDialog>

class QDialogButtonBox;
class QFrame;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QSpacerItem;
class QVBoxLayout;

// The dialog's form.
class Ui_BRNoFoldersFoundDialog {
 public:
  QVBoxLayout* verticalLayout = nullptr;
  QLabel* mLocateFolderLabel = nullptr;
  QFrame* frame = nullptr;
  QHBoxLayout* horizontalLayout = nullptr;
  QPushButton* mLocateFolderButton = nullptr;
  QSpacerItem* horizontalSpacer = nullptr;
  QDialogButtonBox* mButtonBox = nullptr;

  void setupUi(QDialog* dialog);
  void retranslateUi(QDialog* dialog);
};

class BRNoFoldersFoundDialog : public QDialog {
  Q_OBJECT

 public:
  BRNoFoldersFoundDialog(QWidget* parent, const ZRQtPath& missingFolder);

  const ZRQtPath& folderPath() const { return mFolder; }
  QLabel* locateFolderLabel() const { return mUi.mLocateFolderLabel; }
  const Ui_BRNoFoldersFoundDialog& ui() const { return mUi; }

  // Under an alert answerer (tests) nothing is shown: answer 0 presses Locate (whose
  // folder chooser asks the answerer in turn), anything else cancels.
  int exec() override;

 public slots:
  void onLocateFolderClicked();
  void onCancelClicked();

 private:
  Ui_BRNoFoldersFoundDialog mUi;
  ZRQtPath mFolder;
  ZRQtPath mMissing;
};
