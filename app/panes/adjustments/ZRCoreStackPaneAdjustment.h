// ZRCoreStackPaneAdjustment: the pane of a local adjustment: tone (exposure, contrast,
// highlights, shadows, detail) and colour (temperature, tint, saturation, vibrance) of the
// adjustment's tone and colour enhancers, applied through the adjustment's own mask. A new
// adjustment gets its mask when the pane is set up. Every control is bound by the control
// map. Main thread.
#pragma once

#include "ZRCorePaneMapRows.h"
#include "ZRCoreStackPane.h"

class MavrelButton;
class MavrelGradientSteppedHSliderDoubleEditWidget;
class MavrelGradientSteppedHSliderEditWidget;
class MavrelLabel;
class MavrelSteppedHSliderEditWidget;
class MavrelToolButtonGroup;
class QFormLayout;

class Ui_ZRCoreStackPaneAdjustment {
 public:
  void setupUi(QWidget* widget);
  void retranslateUi(QWidget* widget);

  ZRCorePaneMapRows rows;  // the labelled rows, built from the control map
  QFormLayout* formLayout = nullptr;
  MavrelToolButtonGroup* styleGroupWidget = nullptr;
  QWidget* autoLevelsWidget = nullptr;
  MavrelLabel* toneLabel = nullptr;
  MavrelLabel* exposureLabel = nullptr;
  MavrelGradientSteppedHSliderDoubleEditWidget* exposureSlider = nullptr;
  MavrelLabel* contrastLabel = nullptr;
  // Stepped with a track gradient: the control map gives it gradient stops.
  MavrelGradientSteppedHSliderEditWidget* contrastSlider = nullptr;
  MavrelLabel* highlightsLabel = nullptr;
  MavrelGradientSteppedHSliderEditWidget* highlightsSlider = nullptr;
  MavrelLabel* shadowsLabel = nullptr;
  MavrelGradientSteppedHSliderEditWidget* shadowsSlider = nullptr;
  MavrelLabel* detailLabel = nullptr;
  MavrelSteppedHSliderEditWidget* detailSlider = nullptr;
  MavrelLabel* colorGroupLabel = nullptr;
  MavrelLabel* temperatureLabel = nullptr;
  MavrelGradientSteppedHSliderEditWidget* temperatureSlider = nullptr;
  MavrelLabel* tintLabel = nullptr;
  MavrelGradientSteppedHSliderEditWidget* tintSlider = nullptr;
  MavrelLabel* saturationLabel = nullptr;
  MavrelGradientSteppedHSliderEditWidget* saturationSlider = nullptr;
  MavrelLabel* vibranceLabel = nullptr;
  MavrelGradientSteppedHSliderEditWidget* vibranceSlider = nullptr;
  QWidget* resetWidget = nullptr;
  MavrelButton* resetButton = nullptr;
};

class ZRCoreStackPaneAdjustment : public ZRCoreStackPane {
  Q_OBJECT

 public:
  explicit ZRCoreStackPaneAdjustment(QWidget* parent = nullptr);
  ~ZRCoreStackPaneAdjustment() override;

  int32_t initialize(ZRCoreStackPaneParams& params) override;
  // The exposure slider covers the tone enhancer's exposure range in steps of 0.05. 0.
  int32_t setupExposureDefaults();

  Ui_ZRCoreStackPaneAdjustment* ui() const { return mUi; }

 private:
  Ui_ZRCoreStackPaneAdjustment* mUi;
};
