// ZRCoreStackPaneSharpening: the Sharpening pane: three alternative sharpening filters
// (high pass, progressive, unsharp mask) chosen in a type combo (ZRCoreStackPaneTypeSelector:
// exactly the chosen filter is switched on, one undo entry, only its sliders shown), and
// the shadow, highlight and skin protection that applies to all of them. The type shown
// follows the bundle's filter flags on every show and every reload while visible. Offered
// by both personalities. Main thread.
#pragma once

#include "ZRCoreStackPane.h"

#include <memory>

class MavrelButton;
class MavrelComboBox;
class MavrelGradientSteppedHSliderEditWidget;
class MavrelHSliderEditWidget;
class MavrelLabel;
class MavrelSteppedHSliderDoubleEditWidget;
class MavrelToolButtonGroup;
class QVBoxLayout;
class ZRCoreStackPaneTypeSelector;

class Ui_ZRCoreStackPaneSharpening {
 public:
  void setupUi(QWidget* widget);
  void retranslateUi(QWidget* widget);

  QVBoxLayout* verticalLayout = nullptr;
  QWidget* typeWidget = nullptr;
  MavrelToolButtonGroup* styleGroupWidget = nullptr;
  MavrelLabel* typeLabel = nullptr;
  MavrelComboBox* typeComboBox = nullptr;
  QWidget* hpWidget = nullptr;
  MavrelLabel* hpHaloLabel = nullptr;
  MavrelHSliderEditWidget* hpHaloSlider = nullptr;
  MavrelLabel* hpAmountLabel = nullptr;
  MavrelHSliderEditWidget* hpAmountSlider = nullptr;
  QWidget* pgWidget = nullptr;
  MavrelLabel* pgAmountLabel = nullptr;
  MavrelHSliderEditWidget* pgAmountSlider = nullptr;
  MavrelLabel* pgDetailLabel = nullptr;
  MavrelHSliderEditWidget* pgDetailSlider = nullptr;
  MavrelLabel* pgThresholdLabel = nullptr;
  MavrelHSliderEditWidget* pgThresholdSlider = nullptr;
  QWidget* umWidget = nullptr;
  MavrelLabel* umHaloLabel = nullptr;
  MavrelSteppedHSliderDoubleEditWidget* umHaloSlider = nullptr;
  MavrelLabel* umAmountLabel = nullptr;
  MavrelHSliderEditWidget* umAmountSlider = nullptr;
  MavrelLabel* umThresholdLabel = nullptr;
  MavrelHSliderEditWidget* umThresholdSlider = nullptr;
  QWidget* protectWidget = nullptr;
  MavrelLabel* protectLabel = nullptr;
  MavrelLabel* shadowsLabel = nullptr;
  MavrelGradientSteppedHSliderEditWidget* shadowsSlider = nullptr;
  MavrelLabel* highlightsLabel = nullptr;
  MavrelGradientSteppedHSliderEditWidget* highlightsSlider = nullptr;
  MavrelLabel* skinLabel = nullptr;
  MavrelGradientSteppedHSliderEditWidget* skinSlider = nullptr;
  QWidget* resetWidget = nullptr;
  MavrelButton* resetButton = nullptr;
};

class ZRCoreStackPaneSharpening : public ZRCoreStackPane {
  Q_OBJECT

 public:
  enum SharpenTypeIndex : int { kSharpenTypeHighPass = 0, kSharpenTypeProgressive = 1, kSharpenTypeUnsharpMask = 2 };

  explicit ZRCoreStackPaneSharpening(QWidget* parent = nullptr);
  ~ZRCoreStackPaneSharpening() override;

  int32_t initialize(ZRCoreStackPaneParams& params) override;
  int32_t reload() override;

  void updatePane();
  SharpenTypeIndex getSharpeningTypeIndex(ZRCoreStackBundle* bundle) const;
  void updateTypeComboBox(SharpenTypeIndex index);
  void showHideControls(SharpenTypeIndex index);

  Ui_ZRCoreStackPaneSharpening* ui() const { return mUi; }

 public slots:
  void onTypeComboBoxCurrentIndexChanged(int currentIndex);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  Ui_ZRCoreStackPaneSharpening* mUi;
  std::unique_ptr<ZRCoreStackPaneTypeSelector> mTypes;
  QMetaObject::Connection mTypeConnection;
};
