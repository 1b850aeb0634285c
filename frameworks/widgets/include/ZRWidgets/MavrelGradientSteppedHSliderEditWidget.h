// MavrelGradientSteppedHSliderEditWidget: a stepped slider-edit widget with a colour
// gradient on its track (IZRSliderWidget).
#pragma once

#include <ZRWidgets/IZRSliderWidget.h>
#include <ZRWidgets/MavrelSteppedHSliderEditWidget.h>

// Joins a stepped slider-edit widget to the gradient interface, so code holding only an
// IZRSliderWidget can set or read the track's colours. The QObject-derived base must stay first in
// the list, as moc requires.
class ZRWIDGETS_EXPORT MavrelGradientSteppedHSliderEditWidget : public MavrelSteppedHSliderEditWidget,
                                                                 public IZRSliderWidget {
  Q_OBJECT

 public:
  explicit MavrelGradientSteppedHSliderEditWidget(QWidget* parent = nullptr);

  // Not marked override, unlike the other gradient members: a two-colour shorthand for callers
  // that hold this class itself.
  void setGradientColors(const QColor& from, const QColor& to);
  bool setGradientColors(const QJsonArray& colors) override;
  void setGradientStops(const QGradientStops& stops) override;
  QGradientStops gradientStops() const override;
};
