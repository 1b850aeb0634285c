/*
 * Gives a MavrelSteppedCore an interface of whole numbers. The integers outside are the shown
 * doubles times mScale, a power of ten: with 2 decimals, 150 goes in as 1.5 and comes back as 150.
 * Values are divided by mScale on the way in, and toWhole turns them back on the way out, in the
 * getters and in the signals alike.
 */
#include <ZRWidgets/MavrelSteppedHSliderEditWidgetBase.h>

#include "MavrelSteppedCore.h"
#include "MavrelSteppedTables.h"
#include "MavrelTrackSlider.h"

#include <ZRWidgets/MavrelDoubleLineEditBase.h>
#include <ZRWidgets/MavrelFont.h>

#include <QHBoxLayout>

#include <cmath>

MavrelSteppedHSliderEditWidgetBase::MavrelSteppedHSliderEditWidgetBase(QWidget* parent)
    : QWidget(parent), mCore(new MavrelSteppedCore(this)) {
  MavrelFont::setFont(this);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(mCore);
  // Also sets mScale to 1 before value() or the lambdas below can read it.
  init0to100SteppedValues();
  connect(mCore, &MavrelSteppedCore::changing, this, [this](double v) { emit valueChanging(toWhole(v)); });
  connect(mCore, &MavrelSteppedCore::changed, this, [this](double v) { emit valueChanged(toWhole(v)); });
  connect(mCore, &MavrelSteppedCore::pressed, this, &MavrelSteppedHSliderEditWidgetBase::sliderPressed);
  connect(mCore, &MavrelSteppedCore::released, this, &MavrelSteppedHSliderEditWidgetBase::sliderReleased);
}

int MavrelSteppedHSliderEditWidgetBase::toWhole(double shown) const {
  // Rounded, not cut off, because the division is inexact: 29 / 100.0 times 100 comes out just
  // under 29, and a plain cast would give 28.
  return static_cast<int>(std::lround(shown * mScale));
}

int MavrelSteppedHSliderEditWidgetBase::value() const { return toWhole(mCore->value()); }

void MavrelSteppedHSliderEditWidgetBase::setValue(int value) { mCore->setValue(value / mScale, true); }

void MavrelSteppedHSliderEditWidgetBase::setValueAndBlockSignals(int value) { mCore->setValue(value / mScale, false); }

void MavrelSteppedHSliderEditWidgetBase::setSteppedValues(const std::vector<int>& values, int decimals) {
  decimals = qBound(0, decimals, 6);
  // mScale has to change before the loop, which divides by it. The clamp keeps it between 1 and
  // 1000000.
  mScale = std::pow(10.0, decimals);
  std::vector<double> shown;
  shown.reserve(values.size());
  for (int v : values) shown.push_back(v / mScale);
  mCore->setSteppedValues(std::move(shown), decimals);
}

std::vector<int> MavrelSteppedHSliderEditWidgetBase::steppedValues() const {
  std::vector<int> out;
  // Rebuilt from the core's sorted table, so the order and the number of entries can differ from
  // what setSteppedValues was given.
  for (double v : mCore->steppedValues()) out.push_back(toWhole(v));
  return out;
}

int MavrelSteppedHSliderEditWidgetBase::minimum() const { return toWhole(mCore->steppedValues().front()); }

int MavrelSteppedHSliderEditWidgetBase::maximum() const { return toWhole(mCore->steppedValues().back()); }

void MavrelSteppedHSliderEditWidgetBase::initMinus100toPlus100SteppedValues() {
  // With no decimals mScale is 1, so the shown numbers and the integers outside are the same; this
  // holds for the other presets too.
  setSteppedValues(MavrelSteppedTables::minus100ToPlus100(), 0);
}

void MavrelSteppedHSliderEditWidgetBase::initMinus400toPlus400SteppedValues() {
  setSteppedValues(MavrelSteppedTables::minus400ToPlus400(), 0);
}

void MavrelSteppedHSliderEditWidgetBase::init0to100SteppedValues() {
  setSteppedValues(MavrelSteppedTables::zeroTo100(), 0);
}

void MavrelSteppedHSliderEditWidgetBase::init0to200SteppedValues() {
  setSteppedValues(MavrelSteppedTables::zeroTo200(), 0);
}

void MavrelSteppedHSliderEditWidgetBase::init0to64SteppedValues() {
  setSteppedValues(MavrelSteppedTables::zeroTo64(), 0);
}

QLineEdit* MavrelSteppedHSliderEditWidgetBase::lineEdit() const { return mCore->edit(); }

QSlider* MavrelSteppedHSliderEditWidgetBase::slider() const { return mCore->slider(); }

void MavrelSteppedHSliderEditWidgetBase::setTrackStops(const QGradientStops& stops) {
  mCore->slider()->setGradientStops(stops);
}

void MavrelSteppedHSliderEditWidgetBase::initHueColors() {
  QGradientStops stops;
  const int steps = 12;
  for (int i = 0; i <= steps; ++i)
    stops.append({static_cast<qreal>(i) / steps, QColor::fromHsv((360 * i / steps) % 360, 200, 220)});
  setTrackStops(stops);
}

QGradientStops MavrelSteppedHSliderEditWidgetBase::trackStops() const { return mCore->slider()->gradientStops(); }
