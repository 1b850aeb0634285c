// ZRCoreStackPaneDynamicContrast: the Dynamic Contrast pane of the effects personality:
// the contrast of small, medium and large detail, highlights, shadows, whites, blacks and
// vibrance, and the style buttons. Every control is bound through the control map; the
// base does the editing, undo, styles and reset. Main thread.
#pragma once

#include "ZRCorePaneMapRows.h"
#include "ZRCoreStackPane.h"

class MavrelButton;
class MavrelGradientHSliderEditWidget;
class MavrelGradientSteppedHSliderEditWidget;
class MavrelHSliderEditWidget;
class MavrelLabel;
class MavrelToolButtonGroup;
class QFormLayout;

class Ui_ZRCoreStackPaneDynamicContrast {
 public:
  void setupUi(QWidget* widget);
  void retranslateUi(QWidget* widget);

  ZRCorePaneMapRows rows;  // the labelled rows, built from the control map
  QFormLayout* formLayout = nullptr;
  MavrelToolButtonGroup* styleGroupWidget = nullptr;
  MavrelLabel* dynamicContrastLabel = nullptr;
  MavrelLabel* smallLabel = nullptr;
  MavrelHSliderEditWidget* smallSlider = nullptr;
  MavrelLabel* mediumLabel = nullptr;
  MavrelHSliderEditWidget* mediumSlider = nullptr;
  MavrelLabel* largeLabel = nullptr;
  MavrelHSliderEditWidget* largeSlider = nullptr;
  MavrelLabel* toneLabel = nullptr;
  MavrelLabel* highlightsLabel = nullptr;
  MavrelGradientHSliderEditWidget* highlightsSlider = nullptr;
  MavrelLabel* shadowsLabel = nullptr;
  MavrelGradientHSliderEditWidget* shadowsSlider = nullptr;
  MavrelLabel* whitesLabel = nullptr;
  MavrelGradientSteppedHSliderEditWidget* whitesSlider = nullptr;
  MavrelLabel* blacksLabel = nullptr;
  MavrelGradientSteppedHSliderEditWidget* blacksSlider = nullptr;
  MavrelLabel* vibranceLabel = nullptr;
  MavrelGradientHSliderEditWidget* vibranceSlider = nullptr;
  QWidget* resetWidget = nullptr;
  MavrelButton* resetButton = nullptr;
};

class ZRCoreStackPaneDynamicContrast : public ZRCoreStackPane {
  Q_OBJECT

 public:
  explicit ZRCoreStackPaneDynamicContrast(QWidget* parent = nullptr);
  ~ZRCoreStackPaneDynamicContrast() override;

  int32_t initialize(ZRCoreStackPaneParams& params) override;

  Ui_ZRCoreStackPaneDynamicContrast* ui() const { return mUi; }

 private:
  Ui_ZRCoreStackPaneDynamicContrast* mUi;
};
