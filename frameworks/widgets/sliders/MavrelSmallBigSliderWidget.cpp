#include <ZRWidgets/MavrelSmallBigSliderWidget.h>

MavrelSmallBigSliderWidget::MavrelSmallBigSliderWidget(QWidget* parent) : QSlider(Qt::Horizontal, parent) {
  // Wide enough to place ten grid columns by hand, yet giving way in a narrow window so the
  // panels beside the browser keep their width.
  setMinimumWidth(50);
  setMaximumWidth(120);
  setFocusPolicy(Qt::NoFocus);
}
