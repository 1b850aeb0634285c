// ZRCoreStackPaneCurveEditing: a curve editor bound to a bundle's curves. Every live step
// of a drag hands the dragged curve to the bundle's filter (the stored curve stays as it
// was, so the drag's undo entry starts from it) and re-renders; the end of the drag
// stores the curve and pushes one undo entry; choosing another channel is one undo entry
// of its own (the chosen channel is part of the bundle's settings). Showing gives the
// editor the four stored curves and the stored channel.
//
// The pane owns it and forwards the editor's signals to it. Main thread.
#pragma once

#include <ZRCore/ZRBezierCurve.h>

#include <QPointer>

#include <functional>

class MavrelCurvesWidget;
class ZRCoreStackBundleCurvesData;
class ZRCoreStackPane;

class ZRCoreStackPaneCurveEditing {
 public:
  // The bundle's curves, or null when the pane's bundle has none.
  using Curves = std::function<ZRCoreStackBundleCurvesData*()>;
  // Rebuilds the filter's tables with the curve in the place of its channel's.
  using Update = std::function<void(ZRBezierCurveType type, ZRBezierCurve* curve)>;

  ZRCoreStackPaneCurveEditing(ZRCoreStackPane* pane, MavrelCurvesWidget* editor, Curves curves, Update update);

  void curveChanging(ZRBezierCurveType type, ZRBezierCurve* curve);
  void curveChanged(ZRBezierCurveType type, ZRBezierCurve* curve);
  void curveTypeChanged(ZRBezierCurveType type);
  void show();

 private:
  void render();

  ZRCoreStackPane* mPane;
  QPointer<MavrelCurvesWidget> mEditor;
  Curves mCurves;
  Update mUpdate;
};
