// ZRCoreStackPaneCrossProcess: the Cross Process pane of the effects personality. The look
// is four tone curves picked as a set from the six cross-process styles of the "Color"
// combo (ZRCoreStackPaneCurveStyles: hovering previews, a choice is one undo entry, the
// combo follows the stored curves and shows no entry for curves of no style), with
// Amount, Brightness, Contrast and Saturation and the style buttons bound through the
// control map. Main thread.
#pragma once

#include "ZRCorePaneMapRows.h"
#include "ZRCoreStackPane.h"
#include "ZRCoreStackPaneCurvesData.h"

#include <QList>
#include <QMetaObject>

#include <memory>

class MavrelButton;
class MavrelComboBox;
class MavrelGradientSteppedHSliderEditWidget;
class MavrelHSliderEditWidget;
class MavrelLabel;
class MavrelSteppedHSliderEditWidget;
class MavrelToolButtonGroup;
class QFormLayout;
class ZRCoreStackBundleCrossProcess;
class ZRCoreStackPaneCurveStyles;

class Ui_ZRCoreStackPaneCrossProcess {
 public:
  void setupUi(QWidget* widget);
  void retranslateUi(QWidget* widget);

  ZRCorePaneMapRows rows;  // the labelled rows, built from the control map
  QFormLayout* formLayout = nullptr;
  MavrelToolButtonGroup* styleGroupWidget = nullptr;
  MavrelLabel* colorLabel = nullptr;
  MavrelComboBox* colorComboBox = nullptr;
  MavrelLabel* amountLabel = nullptr;
  MavrelHSliderEditWidget* amountSlider = nullptr;
  MavrelLabel* brightnessLabel = nullptr;
  MavrelGradientSteppedHSliderEditWidget* brightnessSlider = nullptr;
  MavrelLabel* contrastLabel = nullptr;
  MavrelSteppedHSliderEditWidget* contrastSlider = nullptr;
  MavrelLabel* saturationLabel = nullptr;
  MavrelGradientSteppedHSliderEditWidget* saturationSlider = nullptr;
  QWidget* resetWidget = nullptr;
  MavrelButton* resetButton = nullptr;
};

class ZRCoreStackPaneCrossProcess : public ZRCoreStackPane, public ZRCoreStackPaneCurvesData {
  Q_OBJECT

 public:
  explicit ZRCoreStackPaneCrossProcess(QWidget* parent = nullptr);
  ~ZRCoreStackPaneCrossProcess() override;

  int32_t initialize(ZRCoreStackPaneParams& params) override;
  int32_t reload() override;
  void updateStyleChanging(ZRCoreStackBundle* bundle) override;
  void updateColorsComboBox(ZRCoreStackBundle* bundle);

  MavrelComboBox* curvesComboBox() const override;
  QString resourceUrlPrefix() const override;
  KeyToDisplayNameMap curvesKeyToDisplayNameMap() override;

  Ui_ZRCoreStackPaneCrossProcess* ui() const { return mUi; }

 protected slots:
  void onColorComboBoxChanging(int inIndex);
  void onColorComboBoxChanged(int inIndex);

 private:
  ZRCoreStackBundleCrossProcess* crossProcess() const;

  Ui_ZRCoreStackPaneCrossProcess* mUi;
  std::unique_ptr<ZRCoreStackPaneCurveStyles> mStyles;
  QList<QMetaObject::Connection> mConnections;
};
