// MavrelSmallBigSliderWidget: the horizontal slider of a browser's tool bar that makes the
// items shown smaller or bigger (columns of a grid, magnification of a preview). Whoever
// drives it sets its range, steps and direction; stepping goes by the single step and
// stops at the ends. Main thread.
#pragma once

#include <ZRWidgets/ZRWidgetsExport.h>

#include <QSlider>

class ZRWIDGETS_EXPORT MavrelSmallBigSliderWidget : public QSlider {
  Q_OBJECT

 public:
  explicit MavrelSmallBigSliderWidget(QWidget* parent = nullptr);

  bool canStepUp() const { return value() < maximum(); }
  bool canStepDown() const { return value() > minimum(); }
  void stepUp() { setValue(value() + singleStep()); }
  void stepDown() { setValue(value() - singleStep()); }
};
