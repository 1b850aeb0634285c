// ZRCoreStackPaneCurves: the Curves pane of raw development: one curve editor over the
// bundle's composite, red, green and blue curves (ZRCoreStackPaneCurveEditing: the preview
// follows every move, each finished drag and each change of channel is one undo entry).
// Main thread.
#pragma once

#include "ZRCoreStackPane.h"

#include <ZRCore/ZRBezierCurve.h>

#include <memory>

class MavrelButton;
class MavrelCurvesWidget;
class QVBoxLayout;
class ZRCoreStackBundleToneEnhancer;
class ZRCoreStackPaneCurveEditing;

class Ui_ZRCoreStackPaneCurves {
 public:
  void setupUi(QWidget* widget);
  void retranslateUi(QWidget* widget);

  QVBoxLayout* verticalLayout = nullptr;
  MavrelCurvesWidget* curvesWidget = nullptr;
  QWidget* resetWidget = nullptr;
  MavrelButton* resetButton = nullptr;
};

class ZRCoreStackPaneCurves : public ZRCoreStackPane {
  Q_OBJECT

 public:
  explicit ZRCoreStackPaneCurves(QWidget* parent = nullptr);
  ~ZRCoreStackPaneCurves() override;

  int32_t initialize(ZRCoreStackPaneParams& params) override;
  int32_t reload() override;

  Ui_ZRCoreStackPaneCurves* ui() const { return mUi; }

 public slots:
  void onCurveTypeChanged(ZRBezierCurveType inCurveType);
  void onCurvesChanging(ZRBezierCurveType inCurveType, ZRBezierCurve* inCurve);
  void onCurvesChanged(ZRBezierCurveType inCurveType, ZRBezierCurve* inCurve);

 private:
  ZRCoreStackBundleToneEnhancer* toneEnhancer() const;

  Ui_ZRCoreStackPaneCurves* mUi;
  std::unique_ptr<ZRCoreStackPaneCurveEditing> mEditing;
  QList<QMetaObject::Connection> mConnections;
};
