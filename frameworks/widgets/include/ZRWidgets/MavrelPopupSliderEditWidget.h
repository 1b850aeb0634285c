// MavrelPopupSliderEditWidget: a compact slider-edit widget for bars: a number field and
// a button that opens the slider in a pop-up under it. Values are whole numbers within a
// range, or the entries of a table (the stepped members). Signal rules as
// MavrelHSliderEditWidgetBase: dragging the pop-up's slider emits valueChanging, the
// release one valueChanged; a typed value emits valueChanged alone. Main thread.
#pragma once

#include <ZRWidgets/ZRWidgetsExport.h>

#include <QWidget>

#include <vector>

class MavrelIntLineEditBase;
class MavrelTrackSlider;
class QFrame;
class QLineEdit;
class QSlider;
class QToolButton;

class ZRWIDGETS_EXPORT MavrelPopupSliderEditWidget : public QWidget {
  Q_OBJECT

 public:
  explicit MavrelPopupSliderEditWidget(QWidget* parent = nullptr);

  int value() const { return mValue; }
  void setValue(int value);
  void setValueAndBlockSignals(int value);
  void setRange(int minimum, int maximum);
  int minimum() const { return mMinimum; }
  int maximum() const { return mMaximum; }

  QLineEdit* lineEdit() const;
  // The pop-up's slider (lent); it exists from construction, shown only in the pop-up.
  QSlider* slider() const;
  void showPopup();

 signals:
  void valueChanging(int value);
  void valueChanged(int value);
  void sliderPressed();
  void sliderReleased();

 protected:
  // A table of values replaces the range (empty: back to the range).
  void setTable(const std::vector<int>& values);
  const std::vector<int>& table() const { return mTable; }

 private:
  int positionOf(int value) const;
  int valueAt(int position) const;
  void showValue(int value);
  void onSliderValue(int position);

  MavrelIntLineEditBase* mEdit;
  QToolButton* mButton;
  QFrame* mPopup;
  MavrelTrackSlider* mSlider;
  std::vector<int> mTable;
  int mValue = 0;
  int mMinimum = 0;
  int mMaximum = 100;
  bool mMovedWhileDown = false;
};
