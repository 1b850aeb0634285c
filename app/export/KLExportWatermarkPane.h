// KLExportWatermarkPane: the "Watermark" pane: the list of saved watermarks, Choose... to
// make one from a picture file, size, inset and opacity sliders (percentages), nine
// position buttons, Reset, and a live preview of the mark on the dialog's picture.
//
// Main thread.
#pragma once

#include "KLExportPane.h"

#include <ZRCore/ZRImageTypes.h>

#include <QRect>
#include <QSize>

// Declares a pane that keeps no settings of its own: they live in the preset owned by the step,
// and the controls mirror it. The step pushes pictures and presets in through setImage and
// setCurrentPreset, while the slots write the user's edits to the step's current preset. Both
// routes end in updateWatermark, whose result depends on the loading flag, the current preset and
// the source image.
class KLExportWatermark;
class KLWatermarkPreset;
class MavrelButton;
class MavrelComboBox;
class MavrelHSliderEditWidget;
class QButtonGroup;
class QLabel;
class QToolButton;

class KLExportWatermarkPane : public KLExportPane {
  Q_OBJECT

 public:
  KLExportWatermarkPane(KLExportWatermark* step, QWidget* frame, QWidget* dialog);
  ~KLExportWatermarkPane() override;

  void init();
  void loadDefaultImage();
  void setImage(__ZRImage* image, QRect rect);
  int32_t updateWatermark();
  bool getPreset(KLWatermarkPreset* preset);
  int indexOfName(const QString& name) const;
  int getPresetCount() const;
  QString getFirstPresetName() const;
  void updatePresets(const QStringList& names);
  void updateSummaryText();
  void updateControlState();
  void setCurrentPreset(KLWatermarkPreset* preset);
  // The size of the whole preview box, unlike previewSize(), which is the size of the photo's
  // rectangle inside it.
  QSize getPreviewSize() const;
  // What Choose... does with the file the user picked.
  void addWatermarkFile(const QString& path);

  bool loading() const { return mLoading; }
  // Only sets the flag; the preview changes at the next redraw, such as the one in setImage.
  void setLoading(bool loading) { mLoading = loading; }
  QSize previewSize() const { return mPreviewSize; }
  MavrelComboBox* presetList() const { return mPresetList; }
  MavrelHSliderEditWidget* sizeSlider() const { return mSize; }
  MavrelHSliderEditWidget* insetSlider() const { return mInset; }
  MavrelHSliderEditWidget* opacitySlider() const { return mOpacity; }
  QButtonGroup* locationGroup() const { return mLocation; }
  QLabel* previewLabel() const { return mPreviewLabel; }
  QLabel* summaryLabel() const { return mSummaryLabel; }

 public slots:
  void onFileChooseButtonClicked();
  void onCurPresetChanged(const QString& name);
  void onSizeChanged(int value);
  void onInsetChanged(int value);
  void onOpacityChanged(int value);
  void onButtonGroupLocationClicked(int id);
  void onResetClicked();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void setTextPreview();
  void setSourceImage(__ZRImage* image);

  // Not owned, and used without null checks, so it must outlive the pane's use of it.
  KLExportWatermark* mStep;
  QLabel* mSummaryLabel = nullptr;
  QWidget* mPreviewWidget = nullptr;
  QLabel* mPreviewLabel = nullptr;
  MavrelComboBox* mPresetList = nullptr;
  MavrelButton* mChooseButton = nullptr;
  MavrelHSliderEditWidget* mSize = nullptr;
  MavrelHSliderEditWidget* mInset = nullptr;
  MavrelHSliderEditWidget* mOpacity = nullptr;
  QButtonGroup* mLocation = nullptr;
  // Indexed by the preset's location value, the same number as the button's id in mLocation.
  QToolButton* mLocationButtons[9] = {};
  MavrelButton* mResetButton = nullptr;
  __ZRImage* mSourceImage = nullptr;  // one reference
  // Negative until the first setImage, which keeps the step from reading a mark before the size is
  // known.
  QSize mPreviewSize{-1, -1};
  bool mLoading = true;
};
