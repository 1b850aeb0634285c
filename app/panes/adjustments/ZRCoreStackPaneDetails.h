// ZRCoreStackPaneDetails: the Details pane of raw development: raw sharpening (Amount,
// Masking) and raw noise reduction (Luminance with its Detail, Color with its Detail),
// keys of the raw develop stage that the Tone & Color bundle owns. Holding alt while
// dragging a slider shows a diagnostic view of the raw develop stage (the luminance for
// Amount and the luminance sliders, the colour for the colour sliders, the edges for
// Masking); the view follows the key at every step and goes off at the release, when the
// pane is hidden, and is never archived or part of an undo entry. The pane has no header
// widget on the right. Main thread.
#pragma once

#include "ZRCorePaneMapRows.h"
#include "ZRCoreStackPane.h"

class MavrelButton;
class MavrelHSliderEditWidget;
class MavrelLabel;
class MavrelToolButtonGroup;
class QFormLayout;
class ZRCoreStackBundleColorTone;

class Ui_ZRCoreStackPaneDetails {
 public:
  void setupUi(QWidget* widget);
  void retranslateUi(QWidget* widget);

  ZRCorePaneMapRows rows;  // the labelled rows, built from the control map
  QFormLayout* formLayout = nullptr;
  MavrelToolButtonGroup* styleGroupWidget = nullptr;
  MavrelLabel* mLabel = nullptr;
  MavrelLabel* sharpnessLabel = nullptr;
  MavrelHSliderEditWidget* sharpnessSlider = nullptr;
  MavrelLabel* maskingLabel = nullptr;
  MavrelHSliderEditWidget* maskingSlider = nullptr;
  MavrelLabel* mLabelNoise = nullptr;
  MavrelLabel* lumaNoiseLabel = nullptr;
  MavrelHSliderEditWidget* lumaNoiseSlider = nullptr;
  MavrelLabel* lumaNoiseRadiusLabel = nullptr;
  MavrelHSliderEditWidget* lumaNoiseRadiusSlider = nullptr;
  MavrelLabel* chromaNoiseLabel = nullptr;
  MavrelHSliderEditWidget* chromaNoiseSlider = nullptr;
  MavrelLabel* chromaNoiseRadiusLabel = nullptr;
  MavrelHSliderEditWidget* chromaNoiseRadiusSlider = nullptr;
  QWidget* widget = nullptr;
  MavrelButton* resetButton = nullptr;
};

class ZRCoreStackPaneDetails : public ZRCoreStackPane {
  Q_OBJECT

 public:
  explicit ZRCoreStackPaneDetails(QWidget* parent = nullptr);
  ~ZRCoreStackPaneDetails() override;

  int32_t initialize(ZRCoreStackPaneParams& params) override;
  int32_t reload() override;
  QWidget* rightWidget() override { return nullptr; }

  Ui_ZRCoreStackPaneDetails* ui() const { return mUi; }
  ZRCoreStackBundleColorTone* colorToneParent() const { return mColorTone; }

 public slots:
  void onSliderReleased();
  void sliderValueChanging(ZRCoreStackPaneItemDesc* inDesc) override;

 protected:
  // Whether alt is held now (the keyboard's state, not the last event's).
  virtual bool altKeyHeld() const;
  void hideEvent(QHideEvent* event) override;

 private:
  // Every diagnostic view off: whether one was on.
  bool viewsOff();

  Ui_ZRCoreStackPaneDetails* mUi;
  ZRCoreStackBundleColorTone* mColorTone = nullptr;  // the owner of the Details bundle, or null
};
