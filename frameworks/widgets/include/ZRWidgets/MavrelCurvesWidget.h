// MavrelCurvesWidget: the tone-curve editor of the curve panes: a channel list (the
// composite curve, then red, green and blue) above a square area that draws the chosen
// channel's curve with its control points.
//
// A press on the area takes the nearest control point or adds one at that place; dragging
// moves it (the end points only up and down, a middle point only between its neighbours);
// a double click on a middle point takes it away. Every step of a drag emits
// curveChanging, the release (and a removal) one curveChanged; choosing a channel in the
// list emits curveTypeChanged.
//
// The widget works on its own copies: setCurve copies the curve it is given, and every
// signal carries a new curve made for it (count 1, released after the signal), so a
// receiver that keeps a curve takes a reference and no curve it received ever changes
// afterwards. setCurve and setCurveType emit nothing. Main thread.
#pragma once

#include <ZRWidgets/ZRWidgetsExport.h>

#include <ZRCore/ZRBezierCurve.h>

#include <QWidget>

class MavrelComboBox;
class MavrelCurvesArea;

class ZRWIDGETS_EXPORT MavrelCurvesWidget : public QWidget {
  Q_OBJECT

 public:
  // The curves the editor makes for a channel with no curve of its own.
  static constexpr int32_t kSampleCount = 210;
  static constexpr int32_t kControlPointCount = 11;

  explicit MavrelCurvesWidget(QWidget* parent = nullptr);
  ~MavrelCurvesWidget() override;

  // Shows a copy of `curve` for the channel (0 to 3; other channels are ignored); null
  // shows the straight line.
  void setCurve(ZRBezierCurveType type, const ZRBezierCurve* curve);
  // Selects the channel (0 to 3; others are ignored).
  void setCurveType(ZRBezierCurveType type);
  ZRBezierCurveType curveType() const { return mType; }
  // The editor's curve of a channel (lent), or null outside 0 to 3.
  const ZRBezierCurve* curve(ZRBezierCurveType type) const;

  MavrelComboBox* channelComboBox() const { return mChannels; }
  // The drawing area, which takes the mouse.
  QWidget* curveArea() const;

 signals:
  void curveTypeChanged(ZRBezierCurveType type);
  void curveChanging(ZRBezierCurveType type, ZRBezierCurve* curve);
  void curveChanged(ZRBezierCurveType type, ZRBezierCurve* curve);

 private:
  friend class MavrelCurvesArea;
  ZRBezierCurve* working() const { return mCurves[mType]; }
  // Emits a new copy of the chosen channel's curve.
  void emitCurve(bool finished);
  void onChannelChosen(int index);

  MavrelComboBox* mChannels;
  MavrelCurvesArea* mArea;
  ZRBezierCurve* mCurves[4] = {nullptr, nullptr, nullptr, nullptr};  // one reference each
  ZRBezierCurveType mType = kZRBezierCurveComposite;
};
