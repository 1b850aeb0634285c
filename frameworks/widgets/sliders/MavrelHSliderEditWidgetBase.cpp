/*
 * Pairs a track slider with a number field and keeps the two equal. The slider holds the value and
 * its limits; the field follows it. Each side is updated with signals blocked, so neither answers
 * the other's change. A drag emits valueChanging as it moves and a single valueChanged on release,
 * while typed values, key steps and setValue report valueChanged directly.
 */
#include <ZRWidgets/MavrelHSliderEditWidgetBase.h>

#include "MavrelTrackSlider.h"

#include <ZRWidgets/MavrelFont.h>
#include <ZRWidgets/MavrelIntLineEditBase.h>
#include <ZRWidgets/MavrelLabel.h>

#include <QHBoxLayout>
#include <QSignalBlocker>

namespace {

// The hue circle from 0 to 360 degrees in six steps; the halves are its warm and cool
// sides.
// The hue circle along the track, in the saturation and value given.
QGradientStops HueStops(int saturation, int value) {
  QGradientStops stops;
  const int steps = 12;
  for (int i = 0; i <= steps; ++i) {
    const qreal t = static_cast<qreal>(i) / steps;
    // Thirteen stops, 30 degrees apart: the fifth has i = 4 and sits a third along the track at
    // 120 degrees. The final 360 wraps to 0, as fromHsv takes hues up to 359, and closes the
    // circle in the same red.
    stops.append({t, QColor::fromHsv((360 * i / steps) % 360, saturation, value)});
  }
  return stops;
}

// A hue slider's values: the angles 0 to 359, and -1 at the far left for a grey, which
// has no hue.
constexpr int kNoHue = -1;
constexpr int kLastHue = 359;

}  // namespace

MavrelHSliderEditWidgetBase::MavrelHSliderEditWidgetBase(QWidget* parent)
    : QWidget(parent), mSlider(new MavrelTrackSlider(this)), mEdit(new MavrelIntLineEditBase(this)) {
  MavrelFont::setFont(this);
  mSlider->setRange(0, 100);
  mEdit->setRange(0, 100);
  mEdit->setFixedWidth(40);
  mEdit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(4);
  layout->addWidget(mSlider, 1);
  layout->addWidget(mEdit);
  connect(mSlider, &QSlider::valueChanged, this, &MavrelHSliderEditWidgetBase::onSliderValue);
  connect(mSlider, &QSlider::sliderPressed, this, &MavrelHSliderEditWidgetBase::onSliderPressed);
  connect(mSlider, &QSlider::sliderReleased, this, &MavrelHSliderEditWidgetBase::onSliderReleased);
  connect(mEdit, &MavrelIntLineEditBase::valueChanged, this, &MavrelHSliderEditWidgetBase::onEditValue);
}

MavrelHSliderEditWidgetBase::~MavrelHSliderEditWidgetBase() { unlinkLabel(); }

int MavrelHSliderEditWidgetBase::value() const { return mSlider->value(); }

void MavrelHSliderEditWidgetBase::showValue(int value) {
  const QSignalBlocker sliderBlocker(mSlider);
  const QSignalBlocker editBlocker(mEdit);
  mSlider->setValue(value);
  // Takes the slider's value rather than the argument, because the slider limits it: with a range
  // of 0 to 100, 150 becomes 100 in both.
  mEdit->setValue(mSlider->value());
}

void MavrelHSliderEditWidgetBase::setValue(int value) {
  const int before = mSlider->value();
  showValue(value);
  // Compared after limiting, so asking for 150 when already at a maximum of 100 emits nothing.
  if (mSlider->value() != before) emit valueChanged(mSlider->value());
}

void MavrelHSliderEditWidgetBase::setValueAndBlockSignals(int value) { showValue(value); }

// Pushes the maximum along if needed: 120 on a range of 0 to 100 gives 120 to 120. setMaximum does
// the same downwards.
void MavrelHSliderEditWidgetBase::setMinimum(int minimum) { setRange(minimum, qMax(minimum, maximum())); }

void MavrelHSliderEditWidgetBase::setMaximum(int maximum) { setRange(qMin(minimum(), maximum), maximum); }

// A narrower range may move the value, and this happens without valueChanged; callers who need the
// new value have to read it.
void MavrelHSliderEditWidgetBase::setRange(int minimum, int maximum) {
  const QSignalBlocker sliderBlocker(mSlider);
  const QSignalBlocker editBlocker(mEdit);
  mSlider->setRange(minimum, maximum);
  mEdit->setRange(minimum, maximum);
  mEdit->setValue(mSlider->value());
}

int MavrelHSliderEditWidgetBase::minimum() const { return mSlider->minimum(); }

int MavrelHSliderEditWidgetBase::maximum() const { return mSlider->maximum(); }

// Holds one label at a time, dropping the previous link first; null merely unlinks.
void MavrelHSliderEditWidgetBase::linkLabel(MavrelLabel* label) {
  unlinkLabel();
  mLabel = label;
  if (label) connect(label, &MavrelLabel::doubleClicked, this, &MavrelHSliderEditWidgetBase::onLabelDoubleClicked);
}

void MavrelHSliderEditWidgetBase::unlinkLabel() {
  if (mLabel) disconnect(mLabel, &MavrelLabel::doubleClicked, this, &MavrelHSliderEditWidgetBase::onLabelDoubleClicked);
  mLabel = nullptr;
}

QLineEdit* MavrelHSliderEditWidgetBase::lineEdit() const { return mEdit; }

QSlider* MavrelHSliderEditWidgetBase::slider() const { return mSlider; }

// The three hue set-ups share the range and differ only in saturation and brightness: highlights
// are paler and brighter, shadows stronger and darker.
void MavrelHSliderEditWidgetBase::initHueColors() {
  setRange(kNoHue, kLastHue);
  setTrackStops(HueStops(200, 220));
}

void MavrelHSliderEditWidgetBase::initHueHighlightColors() {
  setRange(kNoHue, kLastHue);
  setTrackStops(HueStops(120, 250));
}

void MavrelHSliderEditWidgetBase::initHueShadowColors() {
  setRange(kNoHue, kLastHue);
  setTrackStops(HueStops(230, 140));
}

void MavrelHSliderEditWidgetBase::setTrackStops(const QGradientStops& stops) { mSlider->setGradientStops(stops); }

QGradientStops MavrelHSliderEditWidgetBase::trackStops() const { return mSlider->gradientStops(); }

void MavrelHSliderEditWidgetBase::onSliderValue(int position) {
  {
    const QSignalBlocker editBlocker(mEdit);
    mEdit->setValue(position);
  }
  // Reached only by the user's own moves, since code changes the slider with its signals blocked.
  // Keys and the wheel move it without holding it down and so report a final value at once.
  if (mSlider->isSliderDown()) {
    mMovedWhileDown = true;
    emit valueChanging(position);
  } else {
    emit valueChanged(position);
  }
}

void MavrelHSliderEditWidgetBase::onSliderPressed() {
  mMovedWhileDown = false;
  emit sliderPressed();
}

void MavrelHSliderEditWidgetBase::onSliderReleased() {
  // A press without movement reports no value, while a drag that returns to its start still does,
  // so that listeners can settle what they previewed.
  if (mMovedWhileDown) emit valueChanged(mSlider->value());
  mMovedWhileDown = false;
  emit sliderReleased();
}

// The slider still has the old value here, so setValue() sees the difference and emits once.
void MavrelHSliderEditWidgetBase::onEditValue(int value) { setValue(value); }

// Resets to mDefault through setValue(), so it is limited to the range and silent if already
// shown.
void MavrelHSliderEditWidgetBase::onLabelDoubleClicked() { setValue(mDefault); }
