// The slider part of the slider-edit widgets: a horizontal QSlider whose groove shows
// gradient stops when it has them.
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

 private:
  QGradientStops mStops;
};
