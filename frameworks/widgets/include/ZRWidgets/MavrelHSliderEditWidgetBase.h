// MavrelHSliderEditWidgetBase: a horizontal slider with a number field beside it, for a
// whole value within a range.
//
// Signals: while the user drags the handle, each new position emits valueChanging(v); the
// release emits one valueChanged(v) (when the drag moved the handle, so every run of
// valueChanging ends with a valueChanged) and sliderReleased(); the press emits
// sliderPressed(). A click on the track, a key, a value typed into the field or a
// double click on the linked label (which goes back to the default value) emits one
// valueChanged(v) alone. setValue emits valueChanged when the value changes;
// setValueAndBlockSignals emits nothing.
//
// The track can show a colour band (the hue circle of the hue sliders, in light tints for
// highlights and deep ones for shadows); the gradient members of the family open that to
// callers through IZRSliderWidget. Main thread.
#pragma once

#include <ZRWidgets/ZRWidgetsExport.h>

#include <QGradientStops>
#include <QPointer>
#include <QWidget>

class MavrelIntLineEditBase;
class MavrelLabel;
class MavrelTrackSlider;
class QLabel;
class QLineEdit;
class QSlider;

class ZRWIDGETS_EXPORT MavrelHSliderEditWidgetBase : public QWidget {
  Q_OBJECT

 public:
  explicit MavrelHSliderEditWidgetBase(QWidget* parent = nullptr);
  ~MavrelHSliderEditWidgetBase() override;

  int value() const;
  void setValue(int value);
  void setValueAndBlockSignals(int value);
  void setMinimum(int minimum);
  void setMaximum(int maximum);
  void setRange(int minimum, int maximum);
  int minimum() const;
  int maximum() const;

  // The value a double click on the linked label goes back to.
  void setDefaultValue(int value) { mDefault = value; }
  int defaultValue() const { return mDefault; }
  // Links the caption label (borrowed): its double click resets the slider to the default
  // value. unlinkLabel undoes it; a deleted label unlinks itself.
  void linkLabel(MavrelLabel* label);
  void unlinkLabel();

  // The number field (lent), for tab orders and event filters.
  QLineEdit* lineEdit() const;
  QSlider* slider() const;

  // Hue sliders: the angles 0 to 359 (and -1, at the far left, for a grey) over the hue
  // circle, in plain, light (highlights) or deep (shadows) tints.
  void initHueColors();
  void initHueHighlightColors();
  void initHueShadowColors();

 signals:
  void valueChanging(int value);
  void valueChanged(int value);
  void sliderPressed();
  void sliderReleased();

 protected:
  void setTrackStops(const QGradientStops& stops);
  QGradientStops trackStops() const;

 private:
  void onSliderValue(int position);
  void onSliderPressed();
  void onSliderReleased();
  void onEditValue(int value);
  void onLabelDoubleClicked();
  void showValue(int value);

  MavrelTrackSlider* mSlider;
  MavrelIntLineEditBase* mEdit;
  QPointer<MavrelLabel> mLabel;
  int mDefault = 0;
  bool mMovedWhileDown = false;
};
