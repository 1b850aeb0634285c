// KLExportPhotoSizePane: the "Photo Size" pane of the Export dialog: how the exported photo
// is sized (width and height, long edge or short edge), in pixels, inches, centimetres or
// millimetres, at which resolution, and which kind of picture the resampling is tuned
// for; or a size taken from the crop presets the whole application shares (its preset
// button). The pane writes its state into the resize step's preset, reads a preset back,
// and has the resize module size a small copy of the photo for its preview, which it sends
// to the dialog as a picture record.
//
// Sizes keep two decimals in a physical unit and whole pixels in pixels. Previews use a
// preset kept in memory by the resize step.
//
// Main thread.
#pragma once

#include "KLExportOrigImageInfo.h"
#include "KLExportPane.h"

#include <ZRCore/ZRImageTypes.h>

#include <QSize>

class HBXCropPresets;
class HBXCropToolData;
class KLDoc;
class KLExportResize;
class KLResizePreset;
class MavrelButton;
class MavrelComboBox;
class MavrelDoubleLineEdit;
class MavrelLabel;
class MavrelMenu;
class MavrelPopupMenuButton;
class QAction;
class QLabel;

class KLExportPhotoSizePane : public KLExportPane {
  Q_OBJECT

 public:
  KLExportPhotoSizePane(KLExportResize* step, QWidget* parent, QWidget* dialog);
  ~KLExportPhotoSizePane() override;

  // A length as the pane keeps it: whole pixels, two decimals in a physical unit.
  static double keptLength(double value, int unit);

  void initialize(KLExportOrigImageInfo* info, __ZRImage* image, QRect cropRect, bool newImage);
  void initializeWithPreset(KLResizePreset* preset);
  bool getPreset(KLResizePreset* preset, bool forPreview);
  void updatePhotoSize(bool fromSource);
  bool getPhotoSize(QSize& fullSize);
  int32_t createPhotoSizeDoc(KLDoc*& doc);
  int32_t createAndSetSourceImages(__ZRImage* image, QSize& fullSize);
  void updateResizeTo(int method, double edge);

  // The crop preset menu.
  void updatePresets();
  void updatePreset(const QString& name);
  void setCropPreset(const QString& category, int index);
  void setCropPreset(HBXCropToolData* preset);
  void setCropPresetStore(HBXCropPresets* store);

  const QString& cropCategory() const { return mCropCategory; }
  int cropIndex() const { return mCropIndex; }
  double width() const { return mWidth; }
  double height() const { return mHeight; }
  int resizeMethod() const { return mResizeMethod; }
  int dimensionUnit() const { return mDimensionUnit; }
  double resolution() const { return mResolution; }
  double previewWidth() const { return mPreviewWidth; }
  double previewHeight() const { return mPreviewHeight; }
  QLabel* headerLabel() const { return mHeaderLabel; }
  MavrelComboBox* resizeToBox() const { return mResizeToBox; }
  MavrelDoubleLineEdit* widthEdit() const { return mWidthEdit; }
  MavrelDoubleLineEdit* heightEdit() const { return mHeightEdit; }
  MavrelDoubleLineEdit* resolutionEdit() const { return mResEdit; }
  MavrelComboBox* widthUnitBox() const { return mWidthUnit; }
  MavrelComboBox* heightUnitBox() const { return mHeightUnit; }
  MavrelComboBox* resUnitBox() const { return mResUnit; }
  MavrelComboBox* imageTypeBox() const { return mImageType; }
  MavrelPopupMenuButton* presetButton() const { return mPresetButton; }
  MavrelMenu* presetMenu() const { return mPresetMenu; }
  __ZRImage* previewImage() const { return mPreviewImage; }
  const KLExportOrigImageInfo& previewInfo() const { return mPreviewInfo; }

 signals:
  void updatePreviewImage(KLExportOrigImageInfo* info);

 public slots:
  void onResizeToIndexChanged(int index);
  void onPresetComboBoxTriggered(QAction* action);
  void onReset(bool keepPhotoResolution = false);
  void onWidthEditValueChanged(double value);
  void onHeightEditValueChanged(double value);
  void onWidthEditingFinished();
  void onHeightEditingFinished();
  void onResolutionEditValueChanged(double value);
  void onResolutionEditingFinished();
  void onWidthUnitCurrentIndexChanged(int index);
  void onHeightUnitCurrentIndexChanged(int index);
  void onResolutionUnitCurrentIndexChanged(int index);
  void updateSummaryLabel();

 private:
  void init();
  void updateMinMaxWidthHeight();
  void recomputePreviewSize();
  void showSizingMode();
  void unitChanged(int index, bool fromWidth);
  void openCustomSizes();
  double aspect() const;
  void setSourceImage(__ZRImage* image);
  void setLrgSourceImage(__ZRImage* image);
  void connectEditingFinishedSignals();
  void disconnectEditingFinishedSignals();

  KLExportResize* mResizeStep;
  QLabel* mHeaderLabel = nullptr;
  MavrelComboBox* mResizeToBox = nullptr;
  MavrelPopupMenuButton* mPresetButton = nullptr;
  MavrelMenu* mPresetMenu = nullptr;
  MavrelLabel* mWidthLabel = nullptr;
  QWidget* mWidthRow = nullptr;
  MavrelLabel* mHeightLabel = nullptr;
  MavrelDoubleLineEdit* mWidthEdit = nullptr;
  MavrelDoubleLineEdit* mHeightEdit = nullptr;
  MavrelDoubleLineEdit* mResEdit = nullptr;
  MavrelComboBox* mWidthUnit = nullptr;
  MavrelComboBox* mHeightUnit = nullptr;
  MavrelComboBox* mResUnit = nullptr;
  MavrelComboBox* mImageType = nullptr;
  MavrelButton* mResetButton = nullptr;
  HBXCropPresets* mCropPresets = nullptr;  // the shared store
  bool mCropPresetsConnected = false;
  QString mCropCategory;
  int mCropIndex = 0;
  __ZRImage* mPreviewImage = nullptr;       // one reference
  __ZRImage* mLargePreviewImage = nullptr;  // one reference
  double mResolution = 300.0;
  KLExportOrigImageInfo mSourceInfo;  // its previewImage holds one reference
  KLExportOrigImageInfo mPreviewInfo;
  double mPreviewWidth = 0.0;
  double mPreviewHeight = 0.0;
  int mResizeMethod = 0;
  double mWidth = 0.0;
  double mHeight = 0.0;
  double mCommittedResolution = 0.0;
  int mDimensionUnit = 0;
  int mDensityUnit = 1;
  bool mAutoUpdate = true;
  bool mEditingConnected = false;
};
