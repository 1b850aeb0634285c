// KLExportGalleryWrapPane: the "Gallery Wrap" pane of the resize step: the wrap method, the
// border's thickness and unit, an overlay colour and its opacity. Its preview is rendered
// by the resize module on a one-layer copy of the preview picture, with a wrap-only preset
// kept in memory; the wrap's edges are marked on the result. While tiling is on the
// preview gives way to a notice.
//
// Thickness: at least 64 pixels of the full-size photo. Millimetres are offered but the
// module knows centimetres: they are written as centimetres.
//
// Main thread.
#pragma once

#include "KLExportPane.h"

#include <ZRCore/ZRImageTypes.h>

#include <QColor>
#include <QRect>

class KLExportResize;
class KLResizePreset;
class MavrelButton;
class MavrelColorPickerButton;
class MavrelComboBox;
class MavrelDoubleLineEdit;
class MavrelHSliderEditWidget;
class QLabel;

class KLExportGalleryWrapPane : public KLExportPane {
  Q_OBJECT

 public:
  enum KLE_GalleryWrapUnit : int { GU_PIXELS = 0, GU_PERCENT = 1, GU_INCHES = 2, GU_CM = 3, GU_MM = 4 };
  static constexpr int kMinimumThickness = 64;
  static int getDimensionUnit(int unit);

  KLExportGalleryWrapPane(KLExportResize* step, QWidget* parent, QWidget* dialog);
  ~KLExportGalleryWrapPane() override;

  void init();
  void initialize(__ZRImage* image, QRect rect);
  void loadDefaultImage();
  void initializeWithPreset(KLResizePreset* preset);
  bool getPreset(KLResizePreset* preset, bool forPreview);
  // Renders the preview through the module; false when the preview box is not known yet.
  bool initGalleryWrap(bool force);
  void updateGalleryWrap();
  void updateSummaryText();
  void setShowHidePreview(bool show);
  double getGalleryWrapSize() const { return mWrapSize; }

  bool loading() const { return mLoading; }
  void setLoading(bool loading) { mLoading = loading; }
  double thickness() const { return mThickness; }
  int thicknessUnit() const { return mThicknessUnit; }
  QLabel* summaryLabel() const { return mSummaryLabel; }
  QLabel* previewLabel() const { return mPreviewLabel; }
  MavrelComboBox* typeBox() const { return mTypeBox; }
  MavrelDoubleLineEdit* thicknessEdit() const { return mThicknessEdit; }
  MavrelComboBox* thicknessUnitBox() const { return mThicknessUnitBox; }
  MavrelColorPickerButton* colorButton() const { return mColorButton; }
  MavrelHSliderEditWidget* opacitySlider() const { return mOpacitySlider; }
  __ZRImage* previewImage() const { return mPreviewImage; }

 public slots:
  void onThicknessChanged(double value);
  void onThicknessTypeChanged(int index);
  void onOpacityChanged(int value);
  void onOverlayColorChanged(const QColor& color);
  void onTypeActivated(int index);
  void onReset();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  float toPixels(int unit, double value) const;
  float fromPixels(double pixels, int unit) const;
  void setSourceImage(__ZRImage* image);
  void setPreview(__ZRImage* image);
  void setTextPreview(bool loadingText);
  QString presetName() const;

  KLExportResize* mResize;
  QLabel* mSummaryLabel = nullptr;
  QWidget* mPreviewWidget = nullptr;
  QLabel* mPreviewLabel = nullptr;
  MavrelComboBox* mTypeBox = nullptr;
  MavrelDoubleLineEdit* mThicknessEdit = nullptr;
  MavrelComboBox* mThicknessUnitBox = nullptr;
  MavrelColorPickerButton* mColorButton = nullptr;
  MavrelHSliderEditWidget* mOpacitySlider = nullptr;
  MavrelButton* mResetButton = nullptr;
  __ZRImage* mSourceImage = nullptr;   // one reference
  __ZRImage* mPreviewImage = nullptr;  // one reference
  double mScale = 0.0;
  double mWrapSize = 0.0;
  double mWrappedWidth = 0.0;
  double mWrappedHeight = 0.0;
  bool mSidesSwapped = false;
  QColor mOverlayColor;
  double mThickness = 0.0;
  int mThicknessUnit = 0;  // a DimensionUnit
  bool mPreviewEnabled = true;
  bool mLoading = true;
};
