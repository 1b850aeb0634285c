// ZRCoreStackPaneGrunge: the Grunge pane of the effects personality: a gritty, detailed
// look (amount, brightness, saturation, detail) with an optional glow (amount and mode)
// and film grain (amount and size), and the style buttons. Every control is bound through
// the control map. The glow mode can be chosen only while the glow amount is above 0: its
// label and combo follow the glow amount slider at every reload, at every step of a drag
// of that slider and at its commit; the rule only enables and disables, it never changes
// the mode. Main thread.
#pragma once

#include "ZRCoreStackPane.h"

class MavrelButton;
class MavrelComboBox;
class MavrelGradientSteppedHSliderEditWidget;
class MavrelHSliderEditWidget;
class MavrelLabel;
class MavrelToolButtonGroup;
class QFormLayout;

class Ui_ZRCoreStackPaneGrunge {
 public:
  void setupUi(QWidget* widget);
  void retranslateUi(QWidget* widget);

  QFormLayout* formLayout = nullptr;
  MavrelToolButtonGroup* styleGroupWidget = nullptr;
  MavrelLabel* amountLabel = nullptr;
  MavrelHSliderEditWidget* amountSlider = nullptr;
  MavrelLabel* brightnessLabel = nullptr;
  MavrelGradientSteppedHSliderEditWidget* brightnessSlider = nullptr;
  MavrelLabel* saturationLabel = nullptr;
  MavrelGradientSteppedHSliderEditWidget* saturationSlider = nullptr;
  MavrelLabel* detailLabel = nullptr;
  MavrelHSliderEditWidget* detailSlider = nullptr;
  MavrelLabel* glowLabel = nullptr;
  MavrelLabel* glowAmountLabel = nullptr;
  MavrelHSliderEditWidget* glowAmountSlider = nullptr;
  MavrelLabel* glowModeLabel = nullptr;
  MavrelComboBox* glowModeComboBox = nullptr;
  MavrelLabel* grainLabel = nullptr;
  MavrelLabel* grainAmountLabel = nullptr;
  MavrelHSliderEditWidget* grainAmountSlider = nullptr;
  MavrelLabel* grainSizeLabel = nullptr;
  MavrelHSliderEditWidget* grainSizeSlider = nullptr;
  QWidget* resetWidget = nullptr;
  MavrelButton* resetButton = nullptr;
};

class ZRCoreStackPaneGrunge : public ZRCoreStackPane {
  Q_OBJECT

 public:
  explicit ZRCoreStackPaneGrunge(QWidget* parent = nullptr);
  ~ZRCoreStackPaneGrunge() override;

  int32_t initialize(ZRCoreStackPaneParams& params) override;
  int32_t reload() override;
  void sliderValueChanging(ZRCoreStackPaneItemDesc* binding) override;
  void itemDescChanged(ZRCoreStackPaneItemDesc* binding) override;

  void updateGlowModeComboBoxEnabledState();

  Ui_ZRCoreStackPaneGrunge* ui() const { return mUi; }

 private:
  Ui_ZRCoreStackPaneGrunge* mUi;
};
