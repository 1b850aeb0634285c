// MavrelIntLineEditBase: a number field for a whole value within a range, with the same
// signal rules as MavrelDoubleLineEditBase (valueChanging while typing, valueChanged when
// the edit is finished with a new value; the AndBlockSignals setter emits nothing). Main
// thread.
#pragma once

#include <ZRWidgets/ZRWidgetsExport.h>

#include <QLineEdit>

class ZRWIDGETS_EXPORT MavrelIntLineEditBase : public QLineEdit {
  Q_OBJECT

 public:
  explicit MavrelIntLineEditBase(QWidget* parent = nullptr);

  int value() const { return mValue; }
  void setValue(int value);
  void setValueAndBlockSignals(int value);
  void setMinimum(int minimum);
  void setMaximum(int maximum);
  void setRange(int minimum, int maximum);
  int minimum() const { return mMinimum; }
  int maximum() const { return mMaximum; }
  void setBorderStyle(bool border);

 signals:
  void valueChanging(int value);
  void valueChanged(int value);

 private:
  void onTextEdited(const QString& text);
  void onEditingFinished();

  int mValue = 0;
  int mMinimum = 0;
  int mMaximum = 100;
};
