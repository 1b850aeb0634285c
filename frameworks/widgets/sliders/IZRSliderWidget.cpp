/*
 * Turns a JSON list of RGB triples into evenly spaced gradient stops, giving none at all if an
 * entry is malformed.
 */
#include <ZRWidgets/IZRSliderWidget.h>

IZRSliderWidget::~IZRSliderWidget() = default;

QGradientStops IZRSliderWidget::stopsFromJson(const QJsonArray& colors) {
  QGradientStops stops;
  if (colors.size() < 2) return stops;
  for (int i = 0; i < colors.size(); ++i) {
    const QJsonArray rgb = colors.at(i).toArray();
    if (rgb.size() != 3) return {};
    int channel[3];
    for (int c = 0; c < 3; ++c) {
      if (!rgb.at(c).isDouble()) return {};
      const double v = rgb.at(c).toDouble();
      if (v < 0.0 || v > 255.0) return {};
      channel[c] = static_cast<int>(v);
    }
    // Three colours land at 0, 0.5 and 1; the early return for fewer than two prevents a division
    // by zero.
    stops.append({static_cast<qreal>(i) / (colors.size() - 1), QColor(channel[0], channel[1], channel[2])});
  }
  return stops;
}
