// MavrelGradientSteppedHSliderDoubleEditWidget: a stepped slider-edit widget for real
// values with a colour gradient on its track (IZRSliderWidget).
#pragma once

#include <ZRWidgets/IZRSliderWidget.h>
#include <ZRWidgets/MavrelSteppedHSliderDoubleEditWidget.h>

class ZRWIDGETS_EXPORT MavrelGradientSteppedHSliderDoubleEditWidget : public MavrelSteppedHSliderDoubleEditWidget,
                                                                       public IZRSliderWidget {
  Q_OBJECT

 public:
  explicit MavrelGradientSteppedHSliderDoubleEditWidget(QWidget* parent = nullptr);

  void setGradientColors(const QColor& from, const QColor& to);
  bool setGradientColors(const QJsonArray& colors) override;
  void setGradientStops(const QGradientStops& stops) override;
  QGradientStops gradientStops() const override;
};
