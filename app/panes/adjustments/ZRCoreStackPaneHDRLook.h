// ZRCoreStackPaneHDRLook: the HDR Look pane of the effects personality: tonal compression,
// detail and clarity, highlight and shadow recovery, vibrance, glow and grunge, with the
// style buttons. Every control is bound through the control map. Main thread.
#pragma once

#include "ZRCorePaneMapRows.h"
#include "ZRCoreStackPane.h"

class MavrelButton;
class MavrelGradientHSliderEditWidget;
class MavrelHSliderEditWidget;
class MavrelLabel;
class MavrelToolButtonGroup;
class QFormLayout;

class Ui_ZRCoreStackPaneHDRLook {
 public:
  void setupUi(QWidget* widget);
  void retranslateUi(QWidget* widget);

  ZRCorePaneMapRows rows;  // the labelled rows, built from the control map
  QFormLayout* formLayout = nullptr;
  MavrelToolButtonGroup* styleGroupWidget = nullptr;
  MavrelLabel* compressionLabel = nullptr;
  MavrelHSliderEditWidget* compressionSlider = nullptr;
  MavrelLabel* detailLabel = nullptr;
  MavrelHSliderEditWidget* detailSlider = nullptr;
  MavrelLabel* clarityLabel = nullptr;
  MavrelHSliderEditWidget* claritySlider = nullptr;
  MavrelLabel* highlightsLabel = nullptr;
  MavrelGradientHSliderEditWidget* highlightsSlider = nullptr;
  MavrelLabel* shadowsLabel = nullptr;
  MavrelGradientHSliderEditWidget* shadowsSlider = nullptr;
  MavrelLabel* vibranceLabel = nullptr;
  MavrelGradientHSliderEditWidget* vibranceSlider = nullptr;
  MavrelLabel* glowLabel = nullptr;
  MavrelHSliderEditWidget* glowSlider = nullptr;
  MavrelLabel* grungeLabel = nullptr;
  MavrelHSliderEditWidget* grungeSlider = nullptr;
  QWidget* resetWidget = nullptr;
  MavrelButton* resetButton = nullptr;
};

class ZRCoreStackPaneHDRLook : public ZRCoreStackPane {
  Q_OBJECT

 public:
  explicit ZRCoreStackPaneHDRLook(QWidget* parent = nullptr);
  ~ZRCoreStackPaneHDRLook() override;

  int32_t initialize(ZRCoreStackPaneParams& params) override;

  Ui_ZRCoreStackPaneHDRLook* ui() const { return mUi; }

 private:
  Ui_ZRCoreStackPaneHDRLook* mUi;
};
