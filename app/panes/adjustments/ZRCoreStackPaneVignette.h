// ZRCoreStackPaneVignette: the Vignette pane: brightness, size, feather and roundness of
// the vignette, its blend type, and its centre, placed on the preview with the centring
// tool (ZRCoreStackPaneCentering: one placement per click of the centring button, one undo
// entry per placement). Offered by both personalities. Main thread.
#pragma once

#include "ZRCorePaneMapRows.h"
#include "ZRCoreStackPane.h"

#include <memory>

class MavrelButton;
class MavrelCenteringToolButton;
class MavrelComboBox;
class MavrelHSliderEditWidget;
class MavrelLabel;
class MavrelToolButtonGroup;
class QFormLayout;
class ZRCoreStackPaneCentering;

class Ui_ZRCoreStackPaneVignette {
 public:
  void setupUi(QWidget* widget);
  void retranslateUi(QWidget* widget);

  ZRCorePaneMapRows rows;  // the labelled rows, built from the control map
  QFormLayout* formLayout = nullptr;
  MavrelToolButtonGroup* styleGroupWidget = nullptr;
  MavrelLabel* brightnessLabel = nullptr;
  MavrelHSliderEditWidget* brightnessSlider = nullptr;
  MavrelLabel* sizeLabel = nullptr;
  MavrelHSliderEditWidget* sizeSlider = nullptr;
  MavrelLabel* featherLabel = nullptr;
  MavrelHSliderEditWidget* featherSlider = nullptr;
  MavrelLabel* roundnessLabel = nullptr;
  MavrelHSliderEditWidget* roundnessSlider = nullptr;
  MavrelLabel* typeLabel = nullptr;
  MavrelComboBox* typeComboBox = nullptr;
  MavrelCenteringToolButton* centerButton = nullptr;
  QWidget* resetWidget = nullptr;
  MavrelButton* resetButton = nullptr;
};

class ZRCoreStackPaneVignette : public ZRCoreStackPane {
  Q_OBJECT

 public:
  explicit ZRCoreStackPaneVignette(QWidget* parent = nullptr);
  ~ZRCoreStackPaneVignette() override;

  int32_t initialize(ZRCoreStackPaneParams& params) override;

  Ui_ZRCoreStackPaneVignette* ui() const { return mUi; }
  ZRCoreStackPaneCentering* centering() const { return mCentering.get(); }

 public slots:
  void onCenteringButtonClicked(bool inChecked);
  void onCenteringPointChanging(float x, float y);
  void onCenteringPointChanged(float x, float y);
  void onClearOneShotToolSession();

 private:
  Ui_ZRCoreStackPaneVignette* mUi;
  std::unique_ptr<ZRCoreStackPaneCentering> mCentering;
  QMetaObject::Connection mButtonConnection;
};
