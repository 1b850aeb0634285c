// The working part of the stepped slider-edit widgets: a slider whose positions are the
// entries of a table of values, and a number field that also takes values between the
// entries (the handle then stands at the nearest entry). Values are kept as doubles; the
// public widgets show them as whole numbers or with decimals. The signal rules are those
// of MavrelHSliderEditWidgetBase.
#pragma once

#include <QGradientStops>
#include <QWidget>

#include <vector>

class MavrelDoubleLineEditBase;
class MavrelTrackSlider;

class MavrelSteppedCore : public QWidget {
  Q_OBJECT

 public:
  explicit MavrelSteppedCore(QWidget* parent);

  // The table (ascending; an unsorted table is sorted, repeated values dropped) and the
  // decimals the field shows. An empty table holds the single value 0.
  void setSteppedValues(std::vector<double> values, int decimals);
  const std::vector<double>& steppedValues() const { return mValues; }

  double value() const { return mValue; }
  // Clamps to the table's range; emits changed(value) when `emit` and the value changes.
  void setValue(double value, bool emitChange);

  MavrelDoubleLineEditBase* edit() const { return mEdit; }
  MavrelTrackSlider* slider() const { return mSlider; }

 signals:
  void changing(double value);
  void changed(double value);
  void pressed();
  void released();

 private:
  int nearestIndex(double value) const;
  void showValue(double value);
  void onSliderValue(int position);
  void onSliderPressed();
  void onSliderReleased();

  MavrelTrackSlider* mSlider;
  MavrelDoubleLineEditBase* mEdit;
  std::vector<double> mValues{0.0};
  double mValue = 0.0;
  bool mMovedWhileDown = false;
};
