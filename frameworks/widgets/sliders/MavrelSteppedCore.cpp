/*
 * Keeps a slider and a number field in step over a sorted table of doubles. A typed value passes
 * through setValue, which clamps it, and showValue, which moves the handle to the nearest entry
 * without altering the value. A moved handle passes through onSliderValue, which does take the
 * entry's value. mValues is kept non-empty, because the clamping and the index lookups read its
 * first and last entries.
 */
#include "MavrelSteppedCore.h"

#include "MavrelTrackSlider.h"

#include <ZRWidgets/MavrelDoubleLineEditBase.h>

#include <QHBoxLayout>
#include <QSignalBlocker>

#include <algorithm>
#include <cmath>

MavrelSteppedCore::MavrelSteppedCore(QWidget* parent)
    : QWidget(parent), mSlider(new MavrelTrackSlider(this)), mEdit(new MavrelDoubleLineEditBase(this)) {
  mEdit->setFixedWidth(44);
  mEdit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(4);
  layout->addWidget(mSlider, 1);
  layout->addWidget(mEdit);
  setSteppedValues({0.0}, 0);
  connect(mSlider, &QSlider::valueChanged, this, &MavrelSteppedCore::onSliderValue);
  connect(mSlider, &QSlider::sliderPressed, this, &MavrelSteppedCore::onSliderPressed);
  connect(mSlider, &QSlider::sliderReleased, this, &MavrelSteppedCore::onSliderReleased);
  connect(mEdit, &MavrelDoubleLineEditBase::valueChanged, this, [this](double v) { setValue(v, true); });
}

void MavrelSteppedCore::setSteppedValues(std::vector<double> values, int decimals) {
  // NaN has to go before the sort, whose comparison needs a consistent order; infinities would
  // become the ends of the range.
  values.erase(std::remove_if(values.begin(), values.end(), [](double v) { return !std::isfinite(v); }),
               values.end());
  std::sort(values.begin(), values.end());
  values.erase(std::unique(values.begin(), values.end()), values.end());
  if (values.empty()) values.push_back(0.0);
  mValues = std::move(values);
  const QSignalBlocker sliderBlocker(mSlider);
  const QSignalBlocker editBlocker(mEdit);
  mSlider->setRange(0, static_cast<int>(mValues.size()) - 1);
  // A page is a tenth of the table: 101 entries give 10, while 5 entries would give 0 and are
  // raised to 1.
  mSlider->setPageStep(qMax(1, static_cast<int>(mValues.size()) / 10));
  mEdit->setDecimals(decimals);
  mEdit->setRange(mValues.front(), mValues.back());
  // The old value is kept if it fits, even between entries, else it moves to the nearer end: 80
  // becomes 64 in a table of 0 to 64. No changed signal is sent.
  showValue(qBound(mValues.front(), mValue, mValues.back()));
}

int MavrelSteppedCore::nearestIndex(double value) const {
  const auto above = std::lower_bound(mValues.begin(), mValues.end(), value);
  if (above == mValues.begin()) return 0;
  if (above == mValues.end()) return static_cast<int>(mValues.size()) - 1;
  const auto below = above - 1;
  // On a tie the lower entry wins: 2.5 between 2 and 3 puts the handle on 2.
  return static_cast<int>((value - *below <= *above - value) ? below - mValues.begin() : above - mValues.begin());
}

void MavrelSteppedCore::showValue(double value) {
  mValue = value;
  const QSignalBlocker sliderBlocker(mSlider);
  const QSignalBlocker editBlocker(mEdit);
  mSlider->setValue(nearestIndex(value));
  mEdit->setValue(value);
}

void MavrelSteppedCore::setValue(double value, bool emitChange) {
  value = qBound(mValues.front(), value, mValues.back());
  const bool changed = value != mValue;
  showValue(value);
  // The local bool hides the signal of the same name, hence this->.
  if (changed && emitChange) emit this->changed(value);
}

void MavrelSteppedCore::onSliderValue(int position) {
  mValue = mValues.at(static_cast<size_t>(qBound(0, position, static_cast<int>(mValues.size()) - 1)));
  {
    const QSignalBlocker editBlocker(mEdit);
    mEdit->setValue(mValue);
  }
  if (mSlider->isSliderDown()) {
    // Remembered so that onSliderReleased sends changed after a real drag and stays silent after a
    // mere press.
    mMovedWhileDown = true;
    emit changing(mValue);
  } else {
    emit changed(mValue);
  }
}

void MavrelSteppedCore::onSliderPressed() {
  mMovedWhileDown = false;
  emit pressed();
}

void MavrelSteppedCore::onSliderReleased() {
  if (mMovedWhileDown) emit changed(mValue);
  mMovedWhileDown = false;
  emit released();
}
