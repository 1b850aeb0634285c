// ZRCoreStackPaneSunshine: the Sunshine pane of the effects personality: warm, glowing
// light (amount, warmth, saturation, glow) and its style buttons. Every control is bound
// through the control map; the base does the editing, undo, styles and reset. Main thread.
#pragma once

#include "ZRCorePaneMapRows.h"
#include "ZRCoreStackPane.h"

class MavrelButton;
class MavrelGradientSteppedHSliderEditWidget;
class MavrelHSliderEditWidget;
class MavrelLabel;
class MavrelToolButtonGroup;
class QFormLayout;

class Ui_ZRCoreStackPaneSunshine {
 public:
  void setupUi(QWidget* widget);
  void retranslateUi(QWidget* widget);

  ZRCorePaneMapRows rows;  // the labelled rows, built from the control map
  QFormLayout* formLayout = nullptr;
  MavrelToolButtonGroup* styleGroupWidget = nullptr;
  MavrelLabel* amountLabel = nullptr;
  MavrelHSliderEditWidget* amountSlider = nullptr;
  MavrelLabel* warmthLabel = nullptr;
  MavrelGradientSteppedHSliderEditWidget* warmthSlider = nullptr;
  MavrelLabel* saturationLabel = nullptr;
  MavrelGradientSteppedHSliderEditWidget* saturationSlider = nullptr;
  MavrelLabel* glowLabel = nullptr;
  MavrelHSliderEditWidget* glowSlider = nullptr;
  QWidget* resetWidget = nullptr;
  MavrelButton* resetButton = nullptr;
};

class ZRCoreStackPaneSunshine : public ZRCoreStackPane {
  Q_OBJECT

 public:
  explicit ZRCoreStackPaneSunshine(QWidget* parent = nullptr);
  ~ZRCoreStackPaneSunshine() override;

  int32_t initialize(ZRCoreStackPaneParams& params) override;

  Ui_ZRCoreStackPaneSunshine* ui() const { return mUi; }

 private:
  Ui_ZRCoreStackPaneSunshine* mUi;
};
