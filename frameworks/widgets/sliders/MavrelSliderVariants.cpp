// The concrete members of the slider-edit family: the plain ones add nothing to their
// bases; the gradient ones open the track's colours through IZRSliderWidget.
#include <ZRWidgets/MavrelGradientHSliderEditWidget.h>
#include <ZRWidgets/MavrelGradientSteppedHSliderDoubleEditWidget.h>
#include <ZRWidgets/MavrelGradientSteppedHSliderEditWidget.h>

MavrelHSliderEditWidget::MavrelHSliderEditWidget(QWidget* parent) : MavrelHSliderEditWidgetBase(parent) {}

MavrelSteppedHSliderEditWidget::MavrelSteppedHSliderEditWidget(QWidget* parent)
    : MavrelSteppedHSliderEditWidgetBase(parent) {}

MavrelSteppedHSliderDoubleEditWidget::MavrelSteppedHSliderDoubleEditWidget(QWidget* parent)
    : MavrelSteppedHSliderDoubleEditWidgetBase(parent) {}

namespace {

// Gradient positions run from 0 to 1, so the two colours land on the ends of the groove and blend
// in between. The three gradient classes below share this helper.
QGradientStops TwoColours(const QColor& from, const QColor& to) { return {{0.0, from}, {1.0, to}}; }

}  // namespace

MavrelGradientHSliderEditWidget::MavrelGradientHSliderEditWidget(QWidget* parent) : MavrelHSliderEditWidget(parent) {}

void MavrelGradientHSliderEditWidget::setGradientColors(const QColor& from, const QColor& to) {
  setTrackStops(TwoColours(from, to));
}

// Takes the list as it is, just as setGradientStops does; unlike the JSON form, it passes an empty
// list on.
void MavrelGradientHSliderEditWidget::setGradientColors(const QGradientStops& stops) { setTrackStops(stops); }

// Answers false and keeps the present gradient when stopsFromJson yields no stops, so the caller
// can tell that nothing was applied.
bool MavrelGradientHSliderEditWidget::setGradientColors(const QJsonArray& colors) {
  const QGradientStops stops = stopsFromJson(colors);
  if (stops.isEmpty()) return false;
  setTrackStops(stops);
  return true;
}

void MavrelGradientHSliderEditWidget::setGradientStops(const QGradientStops& stops) { setTrackStops(stops); }

QGradientStops MavrelGradientHSliderEditWidget::gradientStops() const { return trackStops(); }

MavrelGradientSteppedHSliderEditWidget::MavrelGradientSteppedHSliderEditWidget(QWidget* parent)
    : MavrelSteppedHSliderEditWidget(parent) {}

// The stops travel through the base's setTrackStops and the core to the MavrelTrackSlider, which
// then repaints itself.
void MavrelGradientSteppedHSliderEditWidget::setGradientColors(const QColor& from, const QColor& to) {
  setTrackStops(TwoColours(from, to));
}

bool MavrelGradientSteppedHSliderEditWidget::setGradientColors(const QJsonArray& colors) {
  const QGradientStops stops = stopsFromJson(colors);
  // An empty result has to stop here: passed on, it would wipe the gradient and leave the plain
  // groove.
  if (stops.isEmpty()) return false;
  setTrackStops(stops);
  return true;
}

// An empty list is allowed and brings back the plain groove.
void MavrelGradientSteppedHSliderEditWidget::setGradientStops(const QGradientStops& stops) { setTrackStops(stops); }

// Returns a copy of the slider's stops, so an edited list takes effect after it is handed to
// setGradientStops.
QGradientStops MavrelGradientSteppedHSliderEditWidget::gradientStops() const { return trackStops(); }

MavrelGradientSteppedHSliderDoubleEditWidget::MavrelGradientSteppedHSliderDoubleEditWidget(QWidget* parent)
    : MavrelSteppedHSliderDoubleEditWidget(parent) {}

void MavrelGradientSteppedHSliderDoubleEditWidget::setGradientColors(const QColor& from, const QColor& to) {
  setTrackStops(TwoColours(from, to));
}

bool MavrelGradientSteppedHSliderDoubleEditWidget::setGradientColors(const QJsonArray& colors) {
  const QGradientStops stops = stopsFromJson(colors);
  // The test comes before setTrackStops so that a rejected array leaves the track untouched.
  if (stops.isEmpty()) return false;
  setTrackStops(stops);
  return true;
}

void MavrelGradientSteppedHSliderDoubleEditWidget::setGradientStops(const QGradientStops& stops) {
  setTrackStops(stops);
}

QGradientStops MavrelGradientSteppedHSliderDoubleEditWidget::gradientStops() const { return trackStops(); }
