// ZRCoreStackPaneLensBlur: the Lens Blur pane of the effects personality: the blur amount
// and optic quality, the simulated aperture (blades and their curvature), the blooming of
// highlight bokeh, brightness, contrast and added grain, and the style buttons. Every
// control is bound through the control map; the base does the editing, undo, styles and
// reset. The bundle's brush image is not the pane's. Main thread.
#pragma once

#include "ZRCorePaneMapRows.h"
#include "ZRCoreStackPane.h"

class MavrelButton;
class MavrelGradientSteppedHSliderEditWidget;
class MavrelHSliderEditWidget;
class MavrelLabel;
class MavrelSteppedHSliderEditWidget;
class MavrelToolButtonGroup;
class QFormLayout;

class Ui_ZRCoreStackPaneLensBlur {
 public:
  void setupUi(QWidget* widget);
  void retranslateUi(QWidget* widget);

  ZRCorePaneMapRows rows;  // the labelled rows, built from the control map
  QFormLayout* formLayout = nullptr;
  MavrelToolButtonGroup* styleGroupWidget = nullptr;
  MavrelLabel* amountLabel = nullptr;
  MavrelHSliderEditWidget* amountSlider = nullptr;
  MavrelLabel* opticQualityLabel = nullptr;
  MavrelSteppedHSliderEditWidget* opticQualitySlider = nullptr;
  MavrelLabel* apertureGroupLabel = nullptr;
  MavrelLabel* sidesLabel = nullptr;
  MavrelHSliderEditWidget* sidesSlider = nullptr;
  MavrelLabel* curvatureLabel = nullptr;
  MavrelSteppedHSliderEditWidget* curvatureSlider = nullptr;
  MavrelLabel* bloomingLabel = nullptr;
  MavrelHSliderEditWidget* bloomingSlider = nullptr;
  MavrelLabel* brightnessLabel = nullptr;
  MavrelGradientSteppedHSliderEditWidget* brightnessSlider = nullptr;
  MavrelLabel* contrastLabel = nullptr;
  MavrelSteppedHSliderEditWidget* contrastSlider = nullptr;
  MavrelLabel* noiseLabel = nullptr;
  MavrelHSliderEditWidget* noiseSlider = nullptr;
  QWidget* resetWidget = nullptr;
  MavrelButton* resetButton = nullptr;
};

class ZRCoreStackPaneLensBlur : public ZRCoreStackPane {
  Q_OBJECT

 public:
  explicit ZRCoreStackPaneLensBlur(QWidget* parent = nullptr);
  ~ZRCoreStackPaneLensBlur() override;

  int32_t initialize(ZRCoreStackPaneParams& params) override;

  Ui_ZRCoreStackPaneLensBlur* ui() const { return mUi; }

 private:
  Ui_ZRCoreStackPaneLensBlur* mUi;
};
