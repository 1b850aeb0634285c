#include <ZRWidgets/MavrelDoubleLineEditBase.h>

#include "MavrelEditStyle.h"

#include <ZRWidgets/MavrelFont.h>

#include <QLocale>
#include <QSignalBlocker>

#include <cmath>

MavrelDoubleLineEditBase::MavrelDoubleLineEditBase(QWidget* parent) : QLineEdit(parent) {
  MavrelFont::setFont(this);
  setStyleSheet(MavrelEditStyleSheet(true));
  showValue(mValue);
  connect(this, &QLineEdit::textEdited, this, &MavrelDoubleLineEditBase::onTextEdited);
  connect(this, &QLineEdit::editingFinished, this, &MavrelDoubleLineEditBase::onEditingFinished);
}

bool MavrelDoubleLineEditBase::parse(const QString& text, double* value) const {
  bool ok = false;
  const double parsed = locale().toDouble(text.trimmed(), &ok);
  if (!ok) {
    // Typed with the C locale's point where the user's locale writes a comma.
    const double plain = text.trimmed().toDouble(&ok);
    if (!ok) return false;
    *value = plain;
  } else {
    *value = parsed;
  }
  return std::isfinite(*value);
}

void MavrelDoubleLineEditBase::showValue(double value) { setText(locale().toString(value, 'f', mDecimals)); }

bool MavrelDoubleLineEditBase::textShows(double value) const {
  double typed = 0.0;
  return parse(text(), &typed) && std::abs(typed - value) < 0.5 * std::pow(10.0, -mDecimals);
}

void MavrelDoubleLineEditBase::setValue(double value) {
  value = qBound(mMinimum, value, mMaximum);
  const bool changed = value != mValue;
  mValue = value;
  // A value handed back while the user types it (a dialog that follows every keystroke
  // and fills its fields again) keeps the typed text: rewriting it with its decimals would
  // put the caret after them, so the next digit lands behind the point and Backspace
  // removes a decimal that comes straight back.
  if (!(mTyping && textShows(value))) showValue(value);
  if (changed) emit valueChanged(value);
}

void MavrelDoubleLineEditBase::setValueAndBlockSignals(double value) {
  const QSignalBlocker blocker(this);
  setValue(value);
}

void MavrelDoubleLineEditBase::setMinimum(double minimum) { setRange(minimum, qMax(minimum, mMaximum)); }

void MavrelDoubleLineEditBase::setMaximum(double maximum) { setRange(qMin(mMinimum, maximum), maximum); }

void MavrelDoubleLineEditBase::setRange(double minimum, double maximum) {
  mMinimum = minimum;
  mMaximum = qMax(minimum, maximum);
  if (mValue < mMinimum || mValue > mMaximum) setValue(mValue);
}

void MavrelDoubleLineEditBase::setDecimals(int decimals) {
  mDecimals = qBound(0, decimals, 10);
  showValue(mValue);
}

void MavrelDoubleLineEditBase::onTextEdited(const QString& text) {
  mTyping = true;
  double value = 0.0;
  if (parse(text, &value) && value >= mMinimum && value <= mMaximum) emit valueChanging(value);
}

void MavrelDoubleLineEditBase::onEditingFinished() {
  mTyping = false;
  double value = 0.0;
  if (!parse(text(), &value)) {
    showValue(mValue);
    return;
  }
  // A field left without a change still shows its value, rounded to its decimals: taking
  // the rounded number back would report a change nobody made (a dialog that derives one
  // field from another would then derive the first back from the rounded second).
  if (textShows(mValue)) return;
  setValue(value);
}
