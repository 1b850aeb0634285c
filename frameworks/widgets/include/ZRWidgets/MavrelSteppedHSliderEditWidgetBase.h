// MavrelSteppedHSliderEditWidgetBase: a slider-edit widget for whole values whose slider
// steps through a table of values (setSteppedValues, or one of the kit's standard tables)
// instead of every number. The number field takes any value within the table's range.
// `decimals` shows the table's whole numbers divided by 10^decimals (a table in tenths
// shown as 0.1 steps); value() and the signals always carry the whole numbers. The signal
// rules are those of MavrelHSliderEditWidgetBase. Main thread.
#pragma once

#include <ZRWidgets/ZRWidgetsExport.h>

#include <QGradientStops>
#include <QWidget>

#include <vector>

class MavrelSteppedCore;
class QLineEdit;
class QSlider;

class ZRWIDGETS_EXPORT MavrelSteppedHSliderEditWidgetBase : public QWidget {
  Q_OBJECT

 public:
  explicit MavrelSteppedHSliderEditWidgetBase(QWidget* parent = nullptr);

  int value() const;
  void setValue(int value);
  void setValueAndBlockSignals(int value);
  void setSteppedValues(const std::vector<int>& values, int decimals = 0);
  std::vector<int> steppedValues() const;
  int minimum() const;
  int maximum() const;

  // The standard tables.
  void initMinus100toPlus100SteppedValues();
  void initMinus400toPlus400SteppedValues();
  void init0to100SteppedValues();
  void init0to200SteppedValues();
  void init0to64SteppedValues();
  // A hue spectrum along the track (a hue shift slider); the values stay as they are.
  void initHueColors();

  QLineEdit* lineEdit() const;
  QSlider* slider() const;

 signals:
  void valueChanging(int value);
  void valueChanged(int value);
  void sliderPressed();
  void sliderReleased();

 protected:
  void setTrackStops(const QGradientStops& stops);
  QGradientStops trackStops() const;

 private:
  int toWhole(double shown) const;

  MavrelSteppedCore* mCore;
  double mScale = 1.0;  // 10^decimals
};
