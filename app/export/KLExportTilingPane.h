// KLExportTilingPane: the "Tiling" pane of the resize step: the grid the resize module
// cuts each exported picture into, given by tile size (pixels, percent of the picture,
// inches, centimetres) or by columns and rows, with an overlap in its own unit. It draws
// the grid over the preview picture, shows the tile size or count under its fields and a
// summary ("3C 2R (6 Tiles)") in its header, and writes the tiling settings into the
// step's preset.
//
// Counts follow the module's rule (KLExportResizeUnits::tileCount), so the grid shows the
// files the export writes. Main thread.
#pragma once

#include "KLExportPane.h"

#include <ZRCore/ZRImageTypes.h>

#include <QSize>

class KLExportResize;
class KLResizePreset;
class MavrelButton;
class MavrelComboBox;
class MavrelDoubleLineEdit;
class MavrelLabel;
class QLabel;

class KLExportTilingPane : public KLExportPane {
  Q_OBJECT

 public:
  // The unit boxes' index; 4 (columns and rows) only in the width and height boxes.
  enum KLE_TilingUnit : int { TU_PIXELS = 0, TU_PERCENT = 1, TU_INCHES = 2, TU_CM = 3, TU_COUNT = 4 };
  // The length unit of a box index; pixels for count mode.
  static int getDimensionUnit(int unit);

  KLExportTilingPane(KLExportResize* step, QWidget* parent, QWidget* dialog);
  ~KLExportTilingPane() override;

  void init();
  void initialize(__ZRImage* image, QRect rect);
  void setSourceImage(__ZRImage* image);
  void loadDefaultImage();
  void initializeWithPreset(KLResizePreset* preset);
  bool getPreset(KLResizePreset* preset);
  // Columns and rows for the output size; draws the grid.
  void updateTiling(QSize output);
  void updateSummaryText(int rows, int columns);
  void refreshTileCount();
  void setSizeUnit(bool fromWidthBox, int unit);
  void updateOverlap();

  bool loading() const { return mLoading; }
  void setLoading(bool loading) { mLoading = loading; }
  int columns() const { return mColumns; }
  int rows() const { return mRows; }
  double tileWidth() const { return mTileWidth; }
  double tileHeight() const { return mTileHeight; }
  int sizeUnit() const { return mSizeUnit; }
  QLabel* summaryLabel() const { return mSummaryLabel; }
  QLabel* previewLabel() const { return mPreviewLabel; }
  MavrelLabel* titleTileCountLabel() const { return mTitleTileCountLabel; }
  MavrelLabel* tileCountLabel() const { return mTileCountLabel; }
  MavrelDoubleLineEdit* widthEdit() const { return mWidthEdit; }
  MavrelDoubleLineEdit* heightEdit() const { return mHeightEdit; }
  MavrelDoubleLineEdit* overlapEdit() const { return mOverlapEdit; }
  MavrelComboBox* widthUnitBox() const { return mWidthUnit; }
  MavrelComboBox* heightUnitBox() const { return mHeightUnit; }
  MavrelComboBox* overlapUnitBox() const { return mOverlapUnitBox; }

 public slots:
  void onWidthChanged(double value);
  void onHeightChanged(double value);
  void onWidthUnit(int unit);
  void onHeightUnit(int unit);
  void onOverlapChanged(double value);
  void onOverlapUnit(int unit);
  void onReset();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QSize outputSize() const;
  // A length of the pane in output pixels along the width (or the height).
  float toPixels(int unit, double value, bool alongWidth) const;
  float fromPixels(double pixels, int unit, bool alongWidth) const;
  float tileSidePixels() const;
  float overlapToPixels(int unit, double value) const;
  float overlapFromPixels(double pixels, int unit) const;
  void updateMinMaxWidthHeight();
  void updateMinMaxOverlay();
  void setTextPreview();

  KLExportResize* mResize;
  QLabel* mSummaryLabel = nullptr;
  QWidget* mPreviewWidget = nullptr;
  QLabel* mPreviewLabel = nullptr;
  MavrelDoubleLineEdit* mWidthEdit = nullptr;
  MavrelDoubleLineEdit* mHeightEdit = nullptr;
  MavrelDoubleLineEdit* mOverlapEdit = nullptr;
  MavrelComboBox* mWidthUnit = nullptr;
  MavrelComboBox* mHeightUnit = nullptr;
  MavrelComboBox* mOverlapUnitBox = nullptr;
  MavrelLabel* mTitleTileCountLabel = nullptr;
  MavrelLabel* mTileCountLabel = nullptr;
  MavrelButton* mResetButton = nullptr;
  __ZRImage* mSourceImage = nullptr;  // one reference
  double mTileWidth = 8.0;
  double mTileHeight = 10.0;
  int mSizeUnit = TU_INCHES;
  double mOverlap = 0.0;
  int mOverlapUnit = TU_INCHES;
  int mColumns = 1;
  int mRows = 1;
  bool mLoading = true;
};
