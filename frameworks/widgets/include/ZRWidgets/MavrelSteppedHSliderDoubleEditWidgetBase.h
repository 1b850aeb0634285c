// MavrelSteppedHSliderDoubleEditWidgetBase: a slider-edit widget for real values whose
// slider steps through a table (setSteppedValues, or the standard 0.1 to 60 table); the
// field shows the given number of decimals and takes any value within the range. Signals
// as MavrelHSliderEditWidgetBase, with double values. Main thread.
#pragma once

#include <ZRWidgets/ZRWidgetsExport.h>

#include <QGradientStops>
#include <QWidget>

#include <vector>

class MavrelSteppedCore;
class QLineEdit;
class QSlider;

class ZRWIDGETS_EXPORT MavrelSteppedHSliderDoubleEditWidgetBase : public QWidget {
  Q_OBJECT

 public:
  explicit MavrelSteppedHSliderDoubleEditWidgetBase(QWidget* parent = nullptr);

  double value() const;
  void setValue(double value);
  void setValueAndBlockSignals(double value);
  // `values` (borrowed) holds `count` entries.
  void setSteppedValues(const double* values, int count, int decimals);
  void setSteppedValues(const std::vector<double>& values, int decimals);
  std::vector<double> steppedValues() const;
  int decimals() const;
  double minimum() const;
  double maximum() const;

  void initPoint1to60SteppedValues();

  QLineEdit* lineEdit() const;
  QSlider* slider() const;

 signals:
  void valueChanging(double value);
  void valueChanged(double value);
  void sliderPressed();
  void sliderReleased();

 protected:
  void setTrackStops(const QGradientStops& stops);
  QGradientStops trackStops() const;

 private:
  MavrelSteppedCore* mCore;
};
