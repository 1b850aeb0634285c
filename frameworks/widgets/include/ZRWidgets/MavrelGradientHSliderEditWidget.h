// MavrelGradientHSliderEditWidget: a slider-edit widget whose track shows a colour
// gradient: from two colours, from (position, colour) stops, or from a control map's
// "gradient_colors" array (IZRSliderWidget).
#pragma once

#include <ZRWidgets/IZRSliderWidget.h>
#include <ZRWidgets/MavrelHSliderEditWidget.h>

class ZRWIDGETS_EXPORT MavrelGradientHSliderEditWidget : public MavrelHSliderEditWidget, public IZRSliderWidget {
  Q_OBJECT

 public:
  explicit MavrelGradientHSliderEditWidget(QWidget* parent = nullptr);

  void setGradientColors(const QColor& from, const QColor& to);
  void setGradientColors(const QGradientStops& stops);
  bool setGradientColors(const QJsonArray& colors) override;
  void setGradientStops(const QGradientStops& stops) override;
  QGradientStops gradientStops() const override;
};
