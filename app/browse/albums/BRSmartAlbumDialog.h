// BRSmartAlbumDialog: the modal dialog in which the user names a smart album and sets its
// criteria: ratings, likes and colour labels and a date range (the metadata panel, working
// on this dialog's form) and rows of search fields (the search fields panel, inside the
// "Search" group). run() hands the confirmed name and criteria back in the parameters.
//
// The two panels are made by makers that the smart-album editors install
// (setPanelMakers); a dialog made without them has no criteria of its own to give, so it
// refuses to close with "Missing search criteria" until they exist.
//
// Refusals keep the dialog open: an empty name beeps; a new name the name check refuses
// gives "Duplicate Album Name" (keeping the opening name never does); criteria that are
// all empty give "Missing search criteria". Return and Enter confirm. Main thread.
#pragma once

#include "BRAlbumServices.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <memory>

class BRSmartAlbumDialog;
class MavrelLineEdit;
class MavrelToolButton;
class QComboBox;
class QDialogButtonBox;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;
class ZRExploreSearchParams;

class Ui_BRSmartAlbumDialog {
 public:
  QVBoxLayout* verticalLayout_4 = nullptr;
  QWidget* filterName = nullptr;
  QLabel* label = nullptr;
  MavrelLineEdit* mPresetName = nullptr;
  QWidget* searchWidget = nullptr;
  QWidget* panels = nullptr;
  QGroupBox* groupBox = nullptr;
  QWidget* filterButtonsWidget = nullptr;
  QWidget* mFlagButtons = nullptr;
  MavrelToolButton* likeButton = nullptr;
  MavrelToolButton* notSetButton = nullptr;
  MavrelToolButton* dislikeButton = nullptr;
  QWidget* mRatingsButtons = nullptr;
  MavrelToolButton* ratingFilterPopup = nullptr;
  MavrelToolButton* starButtons[5] = {};
  QWidget* mColorButtons = nullptr;
  // Red, yellow, green, blue, purple, none.
  MavrelToolButton* colorButtons[6] = {};
  QGroupBox* groupBox_2 = nullptr;
  QComboBox* dateRangeComboBox = nullptr;
  MavrelToolButton* mCalendarButton = nullptr;
  QGroupBox* searchFields = nullptr;
  QWidget* widget = nullptr;
  QPushButton* mResetButton = nullptr;
  QWidget* resetButtonWidget = nullptr;
  QDialogButtonBox* mButtonBox = nullptr;

  void setupUi(QDialog* dialog);
  void retranslateUi(QDialog* dialog);
};

// A criteria panel of the dialog.
class IBRSmartAlbumPanel {
 public:
  virtual ~IBRSmartAlbumPanel() = default;
  virtual void reset() = 0;
  virtual void setSearchParams(const ZRExploreSearchParams& params) = 0;
  virtual void getSearchParams(ZRExploreSearchParams& params) = 0;
};

struct BRSmartAlbumPanelMakers {
  // The metadata panel over the dialog's form.
  std::function<IBRSmartAlbumPanel*(Ui_BRSmartAlbumDialog* form, BRSmartAlbumDialog* dialog)> metaData;
  // The search fields panel inside `parent` (the "Search" group); a panel that changes its
  // rows asks the dialog to fit (onAutoResizeHeightIncrement).
  std::function<IBRSmartAlbumPanel*(QWidget* parent, BRSmartAlbumDialog* dialog)> searchFields;
};

class BRSmartAlbumDialog : public QDialog {
  Q_OBJECT

 public:
  static void setPanelMakers(const BRSmartAlbumPanelMakers& makers);

  BRSmartAlbumDialog(const BRAlbumServices& services, QWidget* parent);
  ~BRSmartAlbumDialog() override;
  // The services the dialog was handed, for the panels made for it.
  const BRAlbumServices& services() const { return mServices; }

  // Whether a new name may be used; set before run.
  void setNameCheck(std::function<bool(const QString&)> check) { mNameCheck = std::move(check); }
  // Shows the dialog modally: true with `params` filled (made when null) when confirmed;
  // false leaves them untouched.
  bool run(ZRExploreSearchParams*& params);
  void setSearchParams(const ZRExploreSearchParams& params);
  void getSearchParams(ZRExploreSearchParams& params);
  bool complete();
  bool isAccepted() const { return mAccepted; }
  Ui_BRSmartAlbumDialog* form() const { return mUi.get(); }
  int exec() override;

 public slots:
  void ok();
  void cancel();
  void reset();
  void onAutoResizeHeightIncrement(int delta);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void initUI();

  const BRAlbumServices mServices;
  std::unique_ptr<Ui_BRSmartAlbumDialog> mUi;
  bool mAccepted = false;
  std::function<bool(const QString&)> mNameCheck;
  QString mOpeningName;
  std::unique_ptr<IBRSmartAlbumPanel> mMetaDataPanel;
  std::unique_ptr<IBRSmartAlbumPanel> mSearchFieldsPanel;
};
