// BRAlbumNameDialog: asks for the name of a new album or smart album, or the new name of
// one (and whether to put the selected photos into a new album). OK refuses, keeping the
// dialog open: an empty name ("Empty Album Name"), a name longer than 200 characters
// ("Album Name Too Long") and a name already taken ("Duplicate Album Name"). Names compare
// exactly, case included: a name that differs only in case is another name.
//
// Under an alert answerer (tests) nothing is shown: answer 0 presses OK (a refusal then
// gives the dialog up), anything else Cancel. Main thread.
#pragma once

#include "BRAlbumParams.h"
#include "KLServiceAsk.h"

#include <QDialog>
#include <QString>

class BRAlbumsPane;
class QCheckBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QSpacerItem;
class QVBoxLayout;

class Ui_BRAlbumNameDialog {
 public:
  QVBoxLayout* verticalLayout = nullptr;
  QLabel* label = nullptr;
  QLineEdit* albumName = nullptr;
  QSpacerItem* verticalSpacer = nullptr;
  QCheckBox* cbAddSelected = nullptr;
  QDialogButtonBox* buttonBox = nullptr;

  void setupUi(QDialog* dialog);
  void retranslateUi(QDialog* dialog);
};

class BRAlbumNameDialog : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kMaxNameLength = 200;  // characters

  BRAlbumNameDialog(KLServiceAsk<ZRExploreService*> catalogue, QWidget* parent);
  ~BRAlbumNameDialog() override;

  // True with the accepted name and add-selected choice in `params`; false leaves them as
  // they were.
  bool run(BRAlbumsPane* pane, BRAlbumParams& params);
  bool canSave(const QString& name);
  Ui_BRAlbumNameDialog* form() { return &mUi; }
  int exec() override;

  // The albums pane's name dialog: this dialog over the main window.
  static bool runForPane(BRAlbumsPane* pane, BRAlbumParams& params);

  // Whether a name that comes from elsewhere (a host plug-in) is one this dialog lets a
  // user give an album: what the edit field's validator takes (one file-name component
  // without control characters or line breaks), not empty and at most kMaxNameLength
  // characters.
  static bool isValidName(const QString& name);

 public slots:
  void onOK();

 private:
  static int nameLength(const QString& name);

  KLServiceAsk<ZRExploreService*> mCatalogue;  // the catalogue the name check reads
  Ui_BRAlbumNameDialog mUi;
  bool mSmartAlbum = false;
  BRAlbumsPane* mPane = nullptr;  // borrowed, for the smart-album names
  QString mCurrentName;
};
