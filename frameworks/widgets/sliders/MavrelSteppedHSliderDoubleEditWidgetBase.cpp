/*
 * Puts a MavrelSteppedCore behind an interface of doubles: calls go straight to the core, and the
 * core's four signals are passed on as this widget's own. The value and the table live in the
 * core, so nothing here needs to be kept in step with it.
 */
#include <ZRWidgets/MavrelSteppedHSliderDoubleEditWidgetBase.h>

#include "MavrelSteppedCore.h"
#include "MavrelSteppedTables.h"
#include "MavrelTrackSlider.h"

#include <ZRWidgets/MavrelDoubleLineEditBase.h>
#include <ZRWidgets/MavrelFont.h>

#include <QHBoxLayout>

MavrelSteppedHSliderDoubleEditWidgetBase::MavrelSteppedHSliderDoubleEditWidgetBase(QWidget* parent)
    : QWidget(parent), mCore(new MavrelSteppedCore(this)) {
  MavrelFont::setFont(this);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(mCore);
  // Filled before the signals are connected, so construction reports no change. The core's initial
  // 0 lies below this table and is raised to 0.1.
  initPoint1to60SteppedValues();
  connect(mCore, &MavrelSteppedCore::changing, this, &MavrelSteppedHSliderDoubleEditWidgetBase::valueChanging);
  connect(mCore, &MavrelSteppedCore::changed, this, &MavrelSteppedHSliderDoubleEditWidgetBase::valueChanged);
  connect(mCore, &MavrelSteppedCore::pressed, this, &MavrelSteppedHSliderDoubleEditWidgetBase::sliderPressed);
  connect(mCore, &MavrelSteppedCore::released, this, &MavrelSteppedHSliderDoubleEditWidgetBase::sliderReleased);
}

double MavrelSteppedHSliderDoubleEditWidgetBase::value() const { return mCore->value(); }

void MavrelSteppedHSliderDoubleEditWidgetBase::setValue(double value) { mCore->setValue(value, true); }

// The core still updates the slider and the field; just its changed signal is left out.
void MavrelSteppedHSliderDoubleEditWidgetBase::setValueAndBlockSignals(double value) { mCore->setValue(value, false); }

void MavrelSteppedHSliderDoubleEditWidgetBase::setSteppedValues(const double* values, int count, int decimals) {
  std::vector<double> table;
  // A null pointer or a count of zero or less leaves the table empty, which the core turns into
  // the single value 0. The array is copied, so the caller may free it afterwards.
  if (values && count > 0) table.assign(values, values + count);
  mCore->setSteppedValues(std::move(table), decimals);
}

void MavrelSteppedHSliderDoubleEditWidgetBase::setSteppedValues(const std::vector<double>& values, int decimals) {
  mCore->setSteppedValues(values, decimals);
}

std::vector<double> MavrelSteppedHSliderDoubleEditWidgetBase::steppedValues() const { return mCore->steppedValues(); }

int MavrelSteppedHSliderDoubleEditWidgetBase::decimals() const { return mCore->edit()->decimals(); }

// The core never holds an empty table, so front() here and back() in maximum() always have an
// entry to read.
double MavrelSteppedHSliderDoubleEditWidgetBase::minimum() const { return mCore->steppedValues().front(); }

double MavrelSteppedHSliderDoubleEditWidgetBase::maximum() const { return mCore->steppedValues().back(); }

void MavrelSteppedHSliderDoubleEditWidgetBase::initPoint1to60SteppedValues() {
  // One decimal is enough for the finest step of this table, 0.1.
  setSteppedValues(MavrelSteppedTables::point1To60(), 1);
}

QLineEdit* MavrelSteppedHSliderDoubleEditWidgetBase::lineEdit() const { return mCore->edit(); }

QSlider* MavrelSteppedHSliderDoubleEditWidgetBase::slider() const { return mCore->slider(); }

void MavrelSteppedHSliderDoubleEditWidgetBase::setTrackStops(const QGradientStops& stops) {
  mCore->slider()->setGradientStops(stops);
}

QGradientStops MavrelSteppedHSliderDoubleEditWidgetBase::trackStops() const {
  return mCore->slider()->gradientStops();
}
