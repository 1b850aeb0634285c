// BRMetaDataPane: the browse module's "Metadata" pane. It shows the merged metadata of the
// selected photos as the controller holds it ("<Mixed>" greyed where they differ), lets
// the user edit the descriptive and IPTC fields and sends each finished edit to the
// controller as an edit type and a value. The EXIF and IPTC sections show one at a time or
// not at all, by three buttons whose choice is a setting. Apart from the keyword list that
// feeds the "Add Keyword" completion the pane reads nothing from the catalogue: every text
// comes from the controller, every change goes through BRController::editMetaDataProperty.
//
// A GPS text the GPS validator does not accept is never sent; leaving the line by mouse or
// keyboard with such a text shows the controller's warning and puts the previous text
// back. Main thread.
#pragma once

#include "BREditMetaDataMsg.h"
#include "KLServiceAsk.h"

#include <ZRWidgets/MavrelPaneControlsWidget.h>

#include <QMap>
#include <QString>

class BRController;
class MavrelGPSValidator;
class MavrelLineEdit;
class MavrelTextEdit;
class QAbstractButton;
class QButtonGroup;
class QCompleter;
class QGridLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

class Ui_BRMetaDataPane {
 public:
  QVBoxLayout* verticalLayout = nullptr;
  QWidget* mInfoWidget = nullptr;
  MavrelLineEdit* mAuthorEdit = nullptr;
  MavrelTextEdit* mDescriptionText = nullptr;
  MavrelLineEdit* mAddKeywordEdit = nullptr;
  MavrelTextEdit* mKeywordsText = nullptr;
  QWidget* mMetaDataButtons = nullptr;
  QButtonGroup* mMetaDataButtonGroup = nullptr;
  QPushButton* mExifButton = nullptr;
  QPushButton* mIptcButton = nullptr;
  QPushButton* mNoneButton = nullptr;
  QWidget* mExifWidget = nullptr;
  QWidget* mExif1InfoWidget = nullptr;
  MavrelLineEdit* mFileNameEdit = nullptr;
  MavrelLineEdit* mDimensionsEdit = nullptr;
  MavrelLineEdit* mEXIFCaptureDateEdit = nullptr;
  MavrelLineEdit* mUserCommentEdit = nullptr;
  MavrelLineEdit* mGpsEdit = nullptr;
  QWidget* mExif2ExposureWidget = nullptr;
  MavrelLineEdit* mExposureEdit = nullptr;
  MavrelLineEdit* mISOEdit = nullptr;
  MavrelLineEdit* mExposureBiasEdit = nullptr;
  MavrelLineEdit* mFocalLengthEdit = nullptr;
  QWidget* mExif3ExposureWidget = nullptr;
  MavrelLineEdit* mModelEdit = nullptr;
  MavrelLineEdit* mLensEdit = nullptr;
  MavrelLineEdit* mExposureProgramEdit = nullptr;
  MavrelLineEdit* mFlashModeEdit = nullptr;
  MavrelLineEdit* mMeteringModeEdit = nullptr;
  MavrelLineEdit* mWhiteBalanceEdit = nullptr;
  QWidget* mIptcWidget = nullptr;
  QWidget* mIptcContactWidget = nullptr;
  MavrelLineEdit* mCreatorEdit = nullptr;
  MavrelLineEdit* mJobTitleEdit = nullptr;
  MavrelLineEdit* mContactAddressEdit = nullptr;
  MavrelLineEdit* mContactCityEdit = nullptr;
  MavrelLineEdit* mContactStateEdit = nullptr;
  MavrelLineEdit* mContactPostalCodeEdit = nullptr;
  MavrelLineEdit* mContactCountryEdit = nullptr;
  MavrelLineEdit* mContactPhoneEdit = nullptr;
  MavrelLineEdit* mContactEmailEdit = nullptr;
  MavrelLineEdit* mContactWebsiteEdit = nullptr;
  QWidget* mIptcContentWidget = nullptr;
  MavrelLineEdit* mHeadlineEdit = nullptr;
  MavrelLineEdit* mSubjectCodeEdit = nullptr;
  MavrelLineEdit* mDescriptionWriterEdit = nullptr;
  QWidget* mIptcLocationWidget = nullptr;
  MavrelLineEdit* mIPTCCaptureDateEdit = nullptr;
  MavrelLineEdit* mIntellectualGenreEdit = nullptr;
  MavrelLineEdit* mSceneCodeEdit = nullptr;
  MavrelLineEdit* mSublocationEdit = nullptr;
  MavrelLineEdit* mLocationCityEdit = nullptr;
  MavrelLineEdit* mLocationStateProvinceEdit = nullptr;
  MavrelLineEdit* mLocationCountryEdit = nullptr;
  QWidget* mIptcStatusWidget = nullptr;
  MavrelLineEdit* mTitleEdit = nullptr;
  MavrelLineEdit* mJobIdentifierEdit = nullptr;
  MavrelLineEdit* mInstructionsEdit = nullptr;
  MavrelLineEdit* mCreditlineEdit = nullptr;
  MavrelLineEdit* mSourceEdit = nullptr;
  QWidget* mIptcCopyrightWidget = nullptr;
  MavrelLineEdit* mCopyrightEdit = nullptr;
  MavrelLineEdit* mUsageTermsEdit = nullptr;
  MavrelLineEdit* mCopyrightUrlEdit = nullptr;

  void setupUi(QWidget* pane);
  void retranslateUi(QWidget* pane);

 private:
  struct Group {
    QWidget* widget;
    QGridLayout* grid;
    int row;
  };
  Group makeGroup(QWidget* parent, const char* name, const QString& title, QVBoxLayout* into);
  MavrelLineEdit* addLine(Group& group, const QString& label, const char* name, bool readOnly,
                          const QString& labelTip = QString());
  QMap<QWidget*, QLabel*> mLabels;  // the label of each field, for the style sheets
};

class BRMetaDataPane : public MavrelPaneControlsWidget {
  Q_OBJECT

 public:
  explicit BRMetaDataPane(KLServiceAsk<ZRExploreService*> catalogue, QWidget* parent = nullptr);
  ~BRMetaDataPane() override;

  void initialize(BRController* controller);
  const Ui_BRMetaDataPane& ui() const { return *mUi; }
  // The edit type a field sends (27 for the two read-only capture dates, which send
  // nothing); -1 for a widget that is no field.
  int32_t editTypeOf(QWidget* field) const { return mWidgetTypes.value(field, static_cast<BREditMetaDataType>(-1)); }
  QCompleter* keywordCompleter() const { return mCompleter; }

  bool eventFilter(QObject* object, QEvent* event) override;

 public slots:
  void updateUI();
  void onEditingFinished();
  void onAutocompleteActivate(const QString& text);
  void onShowMetaButtonClicked(QAbstractButton* button);
  void onGPSTextEdited(const QString& text);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void setEditText(QWidget* field, const QString& text);
  bool hasTextChanged(QWidget* field, const QString& text) const;
  bool isGPSTextInvalid(const QString& text) const;
  bool isGPSTextInvalidOrIntermediate(const QString& text) const;
  void showInvalidGPSWarningIfNecessary();
  void showHideExifAndIptcWidgets();
  static QString fieldText(QWidget* field);

  KLServiceAsk<ZRExploreService*> mCatalogue;  // null while the catalogue is stopped
  Ui_BRMetaDataPane* mUi;  // owned
  BRController* mController = nullptr;  // borrowed
  QMap<QWidget*, BREditMetaDataType> mWidgetTypes;
  MavrelGPSValidator* mGPSValidator = nullptr;  // a child of the GPS line
  QCompleter* mCompleter = nullptr;              // a child of the pane
  // Guards the editing-finished handler against itself (a message box it opens may end
  // another field's edit); shared by all panes, main thread only.
  static int sEditingFinishedDepth;
};
