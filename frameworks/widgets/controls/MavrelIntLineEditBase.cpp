/*
 * A text field that holds an integer within a range. While the user types, numbers in range are
 * announced through valueChanging but not stored; when editing finishes, the text is read again,
 * limited and stored by setValue, which sends valueChanged only if the value differs.
 */
#include <ZRWidgets/MavrelIntLineEditBase.h>

#include "MavrelEditStyle.h"

#include <ZRWidgets/MavrelFont.h>

#include <QSignalBlocker>

MavrelIntLineEditBase::MavrelIntLineEditBase(QWidget* parent) : QLineEdit(parent) {
  MavrelFont::setFont(this);
  setStyleSheet(MavrelEditStyleSheet(true));
  setText(QString::number(mValue));
  connect(this, &QLineEdit::textEdited, this, &MavrelIntLineEditBase::onTextEdited);
  connect(this, &QLineEdit::editingFinished, this, &MavrelIntLineEditBase::onEditingFinished);
}

void MavrelIntLineEditBase::setValue(int value) {
  value = qBound(mMinimum, value, mMaximum);
  const bool changed = value != mValue;
  mValue = value;
  // Written even when the value stays the same, so a typed "12.0" turns back into "12".
  setText(QString::number(value));
  if (changed) emit valueChanged(value);
}

void MavrelIntLineEditBase::setValueAndBlockSignals(int value) {
  const QSignalBlocker blocker(this);
  setValue(value);
}

// A minimum above the maximum pulls the maximum along: 150 on a range of 0 .. 100 gives 150 ..
// 150.
void MavrelIntLineEditBase::setMinimum(int minimum) { setRange(minimum, qMax(minimum, mMaximum)); }

void MavrelIntLineEditBase::setMaximum(int maximum) { setRange(qMin(mMinimum, maximum), maximum); }

void MavrelIntLineEditBase::setRange(int minimum, int maximum) {
  mMinimum = minimum;
  mMaximum = qMax(minimum, maximum);
  if (mValue < mMinimum || mValue > mMaximum) setValue(mValue);
}

void MavrelIntLineEditBase::setBorderStyle(bool border) { setStyleSheet(MavrelEditStyleSheet(border)); }

void MavrelIntLineEditBase::onTextEdited(const QString& text) {
  bool ok = false;
  const int value = text.trimmed().toInt(&ok);
  if (ok && value >= mMinimum && value <= mMaximum) emit valueChanging(value);
}

void MavrelIntLineEditBase::onEditingFinished() {
  bool ok = false;
  // Through a double, so "12.0" or "1e2" read as the number they mean.
  const double typed = text().trimmed().toDouble(&ok);
  // The second test is true only for NaN, which can't be ordered against the limits.
  if (!ok || typed != typed) {
    setText(QString::number(mValue));
    return;
  }
  // Limited while still a double, because a number such as 1e12 would not fit an int. In a range
  // of 0 .. 100 it becomes 100, and 12.6 rounds to 13.
  const double clamped = qBound(static_cast<double>(mMinimum), typed, static_cast<double>(mMaximum));
  setValue(static_cast<int>(qRound64(clamped)));
}
