// The slider part of the slider-edit widgets: a horizontal QSlider whose groove shows
// gradient stops when it has them. The wheel moves it only once it has the focus (a click
// or the Tab key); over an unfocused slider the wheel scrolls what holds it.
#pragma once

#include <QGradientStops>
#include <QSlider>

class MavrelTrackSlider : public QSlider {
  Q_OBJECT

 public:
  explicit MavrelTrackSlider(QWidget* parent = nullptr);

  void setGradientStops(const QGradientStops& stops);
  const QGradientStops& gradientStops() const { return mStops; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  QGradientStops mStops;
};
