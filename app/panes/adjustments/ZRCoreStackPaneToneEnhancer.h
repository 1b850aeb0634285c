// ZRCoreStackPaneToneEnhancer: the Tone Enhancer pane of the effects personality: exposure,
// contrast, highlights, shadows, whites, blacks, compression, detail and clarity of the
// tone enhancer, its automatic adjustment and its four curves in a collapsible section
// (collapsed the first time the pane shows).
//
// Auto is one undo entry each way: switched on, the bundle keeps the hand-set tone and
// applies the values it computed from the photo; switched off, the hand-set tone comes
// back. Moving a tone control while Auto is on keeps the moved value and switches Auto off
// (compression, detail and clarity leave it on); the control's undo entry then records
// Auto off, so a redo shows the hand-set values without Auto. Curves are edited as in the
// Curves pane (ZRCoreStackPaneCurveEditing: one undo entry per finished drag and per
// channel change). Main thread.
#pragma once

#include "ZRCorePaneMapRows.h"
#include "ZRCoreStackPane.h"

#include <ZRCore/ZRBezierCurve.h>

#include <QList>
#include <QMetaObject>

#include <memory>

class MavrelAdvancedWidget;
class MavrelButton;
class MavrelCurvesWidget;
class MavrelGradientSteppedHSliderDoubleEditWidget;
class MavrelGradientSteppedHSliderEditWidget;
class MavrelHSliderEditWidget;
class MavrelLabel;
class MavrelSteppedHSliderEditWidget;
class MavrelToolButtonGroup;
class QFormLayout;
class ZRCoreStackBundleToneEnhancer;
class ZRCoreStackPaneCurveEditing;

class Ui_ZRCoreStackPaneToneEnhancer {
 public:
  void setupUi(QWidget* widget);
  void retranslateUi(QWidget* widget);

  ZRCorePaneMapRows rows;  // the labelled rows, built from the control map
  QFormLayout* formLayout = nullptr;
  MavrelToolButtonGroup* styleGroupWidget = nullptr;
  QWidget* autoLevelsWidget = nullptr;
  MavrelLabel* toneLabel = nullptr;
  MavrelButton* autoButton = nullptr;
  MavrelLabel* exposureLabel = nullptr;
  MavrelGradientSteppedHSliderDoubleEditWidget* exposureSlider = nullptr;
  MavrelLabel* contrastLabel = nullptr;
  // A flat grey band: the control map gives it gradient colours.
  MavrelGradientSteppedHSliderEditWidget* contrastSlider = nullptr;
  MavrelLabel* highlightsLabel = nullptr;
  MavrelGradientSteppedHSliderEditWidget* highlightsSlider = nullptr;
  MavrelLabel* shadowsLabel = nullptr;
  MavrelGradientSteppedHSliderEditWidget* shadowsSlider = nullptr;
  MavrelLabel* whitesLabel = nullptr;
  MavrelGradientSteppedHSliderEditWidget* whitesSlider = nullptr;
  MavrelLabel* blacksLabel = nullptr;
  MavrelGradientSteppedHSliderEditWidget* blacksSlider = nullptr;
  MavrelLabel* compressionLabel = nullptr;
  MavrelSteppedHSliderEditWidget* compressionSlider = nullptr;
  MavrelLabel* detailGroupLabel = nullptr;
  MavrelLabel* detailLabel = nullptr;
  MavrelSteppedHSliderEditWidget* detailSlider = nullptr;
  MavrelLabel* clarityLabel = nullptr;
  MavrelHSliderEditWidget* claritySlider = nullptr;
  MavrelAdvancedWidget* curvesAdvancedWidget = nullptr;
  MavrelCurvesWidget* curvesWidget = nullptr;
  QWidget* resetWidget = nullptr;
  MavrelButton* resetButton = nullptr;
};

class ZRCoreStackPaneToneEnhancer : public ZRCoreStackPane {
  Q_OBJECT

 public:
  explicit ZRCoreStackPaneToneEnhancer(QWidget* parent = nullptr);
  ~ZRCoreStackPaneToneEnhancer() override;

  int32_t initialize(ZRCoreStackPaneParams& params) override;
  int32_t reload() override;
  void itemDescChanged(ZRCoreStackPaneItemDesc* binding) override;

  int32_t setupExposureDefaults();

  Ui_ZRCoreStackPaneToneEnhancer* ui() const { return mUi; }

 public slots:
  void onAutoButtonClicked(bool checked);
  void onCurveTypeChanged(ZRBezierCurveType inCurveType);
  void onCurvesChanging(ZRBezierCurveType inCurveType, ZRBezierCurve* inCurve);
  void onCurvesChanged(ZRBezierCurveType inCurveType, ZRBezierCurve* inCurve);
  void onCurvesWidgetExpanded(bool expanded);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  ZRCoreStackBundleToneEnhancer* toneEnhancer() const;

  Ui_ZRCoreStackPaneToneEnhancer* mUi;
  std::unique_ptr<ZRCoreStackPaneCurveEditing> mEditing;
  QList<QMetaObject::Connection> mConnections;
  bool mFirstShowOfCurves = true;
};
