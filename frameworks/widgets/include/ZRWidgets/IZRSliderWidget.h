// IZRSliderWidget: the slider widgets whose track shows a colour gradient. The control
// maps of filter panes hand such a slider their "gradient_colors" array. Implemented by
// the gradient members of the slider-edit family; reach it with dynamic_cast from the
// widget.
#pragma once

#include <ZRWidgets/ZRWidgetsExport.h>

#include <QGradientStops>
#include <QJsonArray>

class ZRWIDGETS_EXPORT IZRSliderWidget {
 public:
  virtual ~IZRSliderWidget();

  // Colour stops spread evenly along the track, each an array of red, green and blue (0
  // to 255). Answers false, changing nothing, for an array that is not such a list of at
  // least two colours.
  virtual bool setGradientColors(const QJsonArray& colors) = 0;
  virtual void setGradientStops(const QGradientStops& stops) = 0;
  virtual QGradientStops gradientStops() const = 0;

  // The stops of a "gradient_colors" array; empty when the array is not one.
  static QGradientStops stopsFromJson(const QJsonArray& colors);
};
