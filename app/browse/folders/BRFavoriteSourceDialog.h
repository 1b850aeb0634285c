// BRFavoriteSourceDialog: opens when a catalogued folder cannot be found on disk. The user
// locates the folder anew (Locate, then a folder chooser that starts in the missing
// folder's parent when that exists, else in the pictures folder; the dialog closes with 1
// once a folder was picked and stays open when the chooser is cancelled), deletes the
// catalogued folder (Delete: closes with 1 and the delete flag set) or cancels (0).
//
// Under an alert answerer (tests) nothing is shown: answer 0 presses Locate (whose chooser
// asks the answerer in turn), 1 Delete, anything else Cancel. Main thread.
#pragma once

#include "BRFoldersPaneModel.h"

#include <ZRQtBase/ZRQtPath.h>

#include <QDialog>

class QDialogButtonBox;
class QFrame;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QSpacerItem;
class QVBoxLayout;
class ZRBookmarkManager;

class Ui_BRFavoriteSourceDialog {
 public:
  QVBoxLayout* verticalLayout = nullptr;
  QLabel* mLocateFavoriteLabel = nullptr;
  QFrame* frame = nullptr;
  QHBoxLayout* horizontalLayout = nullptr;
  QPushButton* mLocateFavoriteButton = nullptr;
  QSpacerItem* horizontalSpacer = nullptr;
  QDialogButtonBox* mButtonBox = nullptr;

  void setupUi(QDialog* dialog);
  void retranslateUi(QDialog* dialog);
};

class BRFavoriteSourceDialog : public QDialog {
  Q_OBJECT

 public:
  // A folder located anew is entitled in `bookmarks`, which outlives the dialog.
  BRFavoriteSourceDialog(ZRBookmarkManager& bookmarks, QWidget* parent, const ZRQtPath& missingFolder);

  QLabel* locateFavoriteLabel() const { return mUi.mLocateFavoriteLabel; }
  const Ui_BRFavoriteSourceDialog& ui() const { return mUi; }
  ZRQtPath favoriteSource() const { return mLocated; }
  bool wasDeletePressed() const { return mDeletePressed; }
  int exec() override;

  // The folders tree's question for a missing catalogued folder: the dialog with the
  // folder's display name in its text, run, and its answer.
  static BRFoldersPaneModel::FavoriteSourceAnswer ask(ZRBookmarkManager& bookmarks, QWidget* parent,
                                                      const ZRQtPath& missing, const QString& displayName);

 public slots:
  void onLocateFavoriteClicked();
  void onDeleteFavoriteClicked();
  void onCancelClicked();

 private:
  ZRBookmarkManager& mBookmarks;
  Ui_BRFavoriteSourceDialog mUi;
  ZRQtPath mLocated;
  ZRQtPath mMissing;
  bool mDeletePressed = false;
};
