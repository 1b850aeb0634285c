// MavrelDoubleLineEditBase: a number field for a real value within a range, shown with a
// fixed number of decimals. While the user types, every text that reads as a number in
// the range emits valueChanging(value); when the edit is finished (Return, or leaving the
// field) the value is taken, clamped to the range, shown again with its decimals and, when
// it differs from the previous value, valueChanged(value) is emitted. While the user types,
// a value set that the typed text already reads as leaves the text as typed. A text that is no
// number puts the previous value back. setValue emits valueChanged when the value changes;
// setValueAndBlockSignals emits nothing. Main thread.
#pragma once

#include <ZRWidgets/ZRWidgetsExport.h>

#include <QLineEdit>

class ZRWIDGETS_EXPORT MavrelDoubleLineEditBase : public QLineEdit {
  Q_OBJECT

 public:
  explicit MavrelDoubleLineEditBase(QWidget* parent = nullptr);

  double value() const { return mValue; }
  void setValue(double value);
  void setValueAndBlockSignals(double value);
  void setMinimum(double minimum);
  void setMaximum(double maximum);
  void setRange(double minimum, double maximum);
  double minimum() const { return mMinimum; }
  double maximum() const { return mMaximum; }
  void setDecimals(int decimals);
  int decimals() const { return mDecimals; }

 signals:
  void valueChanging(double value);
  void valueChanged(double value);

 private:
  void onTextEdited(const QString& text);
  void onEditingFinished();
  bool parse(const QString& text, double* value) const;
  // Whether the text reads as the value, to the decimals shown.
  bool textShows(double value) const;
  void showValue(double value);

  double mValue = 0.0;
  double mMinimum = 0.0;
  double mMaximum = 100.0;
  int mDecimals = 2;
  bool mTyping = false;  // from a keystroke to the end of the edit
};
