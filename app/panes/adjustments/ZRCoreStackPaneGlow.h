// ZRCoreStackPaneGlow: the Glow pane (effects and develop personalities): the amount of
// the glow, its halo radius and its blend mode, with the style buttons. Every control is
// bound through the control map. Main thread.
#pragma once

#include "ZRCorePaneMapRows.h"
#include "ZRCoreStackPane.h"

class MavrelButton;
class MavrelComboBox;
class MavrelHSliderEditWidget;
class MavrelLabel;
class MavrelToolButtonGroup;
class QFormLayout;

class Ui_ZRCoreStackPaneGlow {
 public:
  void setupUi(QWidget* widget);
  void retranslateUi(QWidget* widget);

  ZRCorePaneMapRows rows;  // the labelled rows, built from the control map
  QFormLayout* formLayout = nullptr;
  MavrelToolButtonGroup* styleGroupWidget = nullptr;
  MavrelLabel* amountLabel = nullptr;
  MavrelHSliderEditWidget* amountSlider = nullptr;
  MavrelLabel* haloLabel = nullptr;
  MavrelHSliderEditWidget* haloSlider = nullptr;
  MavrelLabel* modeLabel = nullptr;
  MavrelComboBox* modeComboBox = nullptr;
  QWidget* widget = nullptr;
  MavrelButton* resetButton = nullptr;
};

class ZRCoreStackPaneGlow : public ZRCoreStackPane {
  Q_OBJECT

 public:
  explicit ZRCoreStackPaneGlow(QWidget* parent = nullptr);
  ~ZRCoreStackPaneGlow() override;

  int32_t initialize(ZRCoreStackPaneParams& params) override;

  Ui_ZRCoreStackPaneGlow* ui() const { return mUi; }

 private:
  Ui_ZRCoreStackPaneGlow* mUi;
};
