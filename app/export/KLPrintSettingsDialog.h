// KLPrintSettingsDialog: the modal dialog in which the user chooses the printer, copies,
// orientation, resolution, print area, scaling and colour management of a print run, with
// a preview of the first page as it will print (its colours through the chosen printer,
// profile and intent, converted as the print converts them). It edits the record in place (changes stay whether it is
// accepted or cancelled; the print job keeps a copy to put back).
//
// Limits the record can rely on after accept: a resolution of 72 .. 720 ppi and 1 .. 65535
// copies, whatever was typed. Under the alert answerer (tests) nothing is shown: kind
// "dialog", buttons "Print", ["Print All",] "Cancel"; the answer presses that button.
//
// Main thread.
#pragma once

#include "KLPrintTypes.h"

#include <ZRCore/ZRColorProfile.h>
#include <ZRCore/ZRGeometry.h>
#include <ZRCore/ZRHeld.h>
#include <ZRCore/ZRImage.h>
#include <ZRImaging/ZRImagingTypes.h>

#include <QDialog>

#include <memory>

class KLPrintPage;
class KLPrintPreviewScene;
class KLPrintSettings;
class QAbstractGraphicsShapeItem;
class QComboBox;
class QDoubleValidator;
class QGraphicsLineItem;
class QGraphicsPolygonItem;
class QGraphicsRectItem;
class QGraphicsSimpleTextItem;
class QGraphicsView;
class QGroupBox;
class QIntValidator;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

class KLPrintSettingsDialog : public QDialog {
 public:
  // The resolutions offered, in pixels per inch.
  static constexpr int kResolutionChoices[6] = {72, 100, 240, 250, 300, 360};

  KLPrintSettingsDialog(KLPrintSettings& settings, bool allowPrintAll, KLPrintPage* page, QWidget* parent);
  ~KLPrintSettingsDialog() override;

  // Fills the controls from the record and connects them (exec does it first). False when
  // no printer is known and the print panel that asks for one was dismissed.
  bool prepare();
  int exec() override;
  void accept() override;
  bool printAllChosen() const { return mPrintAllChosen; }

  void updatePrinterDependentSettings();
  void updateResolutionChoices(bool inchesNow, bool showInches);
  void updatePrintAreaDisplay(KLPrintAreaUnits units);
  void resetPrintArea();
  void updatePreview();

  // The controls, for the tests and the preview.
  QComboBox* printerComboBox() const { return mPrinterComboBox; }
  QLineEdit* copiesLineEdit() const { return mCopiesLineEdit; }
  QLabel* pageSizeLabel() const { return mPageSizeDisplayLabel; }
  QToolButton* portraitButton() const { return mOrientationPortraitToolButton; }
  QToolButton* landscapeButton() const { return mOrientationLandscapeToolButton; }
  QComboBox* resolutionComboBox() const { return mResolutionComboBox; }
  QComboBox* resolutionUnitsComboBox() const { return mResolutionUnitsComboBox; }
  QLineEdit* printAreaWidthLineEdit() const { return mPrintAreaWidthLineEdit; }
  QLineEdit* printAreaHeightLineEdit() const { return mPrintAreaHeightLineEdit; }
  QComboBox* printAreaWUnitsComboBox() const { return mPrintAreaWUnitsComboBox; }
  QComboBox* printAreaHUnitsComboBox() const { return mPrintAreaHUnitsComboBox; }
  QRadioButton* fitRadioButton() const { return mPrintAreaFitRadioButton; }
  QRadioButton* fillRadioButton() const { return mPrintAreaFillRadioButton; }
  QRadioButton* actualSizeRadioButton() const { return mPrintAreaActualSizeRadioButton; }
  QComboBox* colorProfileComboBox() const { return mColorProfileComboBox; }
  QComboBox* renderingIntentComboBox() const { return mRenderingIntentComboBox; }
  QGraphicsView* previewView() const { return mPreviewGraphicsView; }
  KLPrintPreviewScene* previewScene() const { return mPreviewScene.get(); }
  QPushButton* printAllButton() const { return mPrintAllButton; }
  // The paper's outline in the preview (scene pixels), for the tests.
  QRectF paperOutline() const;

  // Slots.
  void onPrinterSetupClickedSlot(bool clicked);
  void onColorProfileChangedSlot(int selectedIndex);
  void onRenderingIntentChangedSlot(int selectedIndex);
  void onPrintAllClickedSlot(bool clicked);
  void onPrinterChangedSlot(const QString& name);
  void onCopiesEditedSlot(const QString& text);
  void onPortraitToggled(bool checked);
  void onResolutionUnitsChangedSlot(int index);
  void onPrintAreaUnitsChangedSlot(int index);
  void onPrintAreaWidthChangedSlot();
  void onPrintAreaHeightChangedSlot();
  void onPrintAreaMaxClickedSlot(bool clicked);
  void onImageFitToggled(bool checked);
  void onImageFillToggled(bool checked);
  void onImageActualSizeToggled(bool checked);

 private:
  void buildForm();
  void buildPreview();
  // Shows the preview as the chosen printer, profile and intent will print it.
  void updatePreviewColors();
  void fillColorProfiles();
  void setScaleMode(KLPrintAreaImageScaleMode mode);
  void onPrintAreaSideChanged(bool width);
  QString lengthText(int32_t thousandths) const;

  QGroupBox* mPreviewGroupBox = nullptr;
  QGraphicsView* mPreviewGraphicsView = nullptr;
  QComboBox* mPrinterComboBox = nullptr;
  QLineEdit* mCopiesLineEdit = nullptr;
  QPushButton* mPrinterSetupButton = nullptr;
  QLabel* mPageSizeDisplayLabel = nullptr;
  QToolButton* mOrientationPortraitToolButton = nullptr;
  QToolButton* mOrientationLandscapeToolButton = nullptr;
  QComboBox* mResolutionComboBox = nullptr;
  QComboBox* mResolutionUnitsComboBox = nullptr;
  QLineEdit* mPrintAreaWidthLineEdit = nullptr;
  QComboBox* mPrintAreaWUnitsComboBox = nullptr;
  QLineEdit* mPrintAreaHeightLineEdit = nullptr;
  QComboBox* mPrintAreaHUnitsComboBox = nullptr;
  QPushButton* mPrintAreaMaxPushButton = nullptr;
  QRadioButton* mPrintAreaFitRadioButton = nullptr;
  QRadioButton* mPrintAreaFillRadioButton = nullptr;
  QRadioButton* mPrintAreaActualSizeRadioButton = nullptr;
  QComboBox* mColorProfileComboBox = nullptr;
  QComboBox* mRenderingIntentComboBox = nullptr;
  QPushButton* mPrintButton = nullptr;
  QPushButton* mPrintAllButton = nullptr;
  QPushButton* mCancelButton = nullptr;
  QIntValidator* mCopiesValidator = nullptr;
  QDoubleValidator* mPrintAreaWidthValidator = nullptr;
  QDoubleValidator* mPrintAreaHeightValidator = nullptr;
  QIntValidator* mResolutionValidator = nullptr;

  std::unique_ptr<KLPrintPreviewScene> mPreviewScene;
  QGraphicsRectItem* mOutsideMasks[4] = {};
  QGraphicsRectItem* mMarginMasks[4] = {};
  QGraphicsRectItem* mPaperOutline = nullptr;
  QGraphicsRectItem* mImageableOutline = nullptr;
  QGraphicsRectItem* mPrintAreaOutline = nullptr;
  QGraphicsSimpleTextItem* mPaperWidthLabel = nullptr;
  QGraphicsSimpleTextItem* mPaperHeightLabel = nullptr;
  QGraphicsSimpleTextItem* mAreaWidthLabel = nullptr;
  QGraphicsSimpleTextItem* mAreaHeightLabel = nullptr;
  QGraphicsLineItem* mPaperLines[4] = {};
  QGraphicsPolygonItem* mArrows[4] = {};
  QGraphicsLineItem* mAreaLines[8] = {};

  KLPrintSettings* mSettings;  // one reference held
  bool mAllowPrintAll;
  KLPrintPage* mPage;  // borrowed, may be null
  bool mPrintAllChosen = false;
  bool mConnected = false;
  QString mLastPrinterName;
  ZRRect mLastImageableArea{0, 0, 0, 0};
  QSize mPreviewSize{-1, -1};
  __ZRPreviewModel* mSavedPreviewModel = nullptr;  // retained, may be null
  // The page's preview in the photo's own numbers and the profile it names, made once;
  // the scene shows it through the print's colour handling (updatePreviewColors).
  ZRHeld<__ZRImage, ZRImageRelease> mPreviewSource;
  ZRHeld<__ZRColorProfile, ZRColorProfileRelease> mPreviewProfile;
  QString mPreviewColorsShown;  // the printer, profile and intent the scene's picture shows
};
