// A picture with what photographs have and flat test bands lack, for benches whose peers
// decode, resample or compress faster on smooth content: a lit gradient, soft and hard
// edged shapes, lines of text and sensor-like noise in every pixel. The same seed gives
// the same picture.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include <algorithm>
#include <cstdint>

namespace bench {

inline QImage PhotoLikeImage(int width, int height, uint32_t seed) {
  uint32_t state = seed * 2654435761u + 12345u;
  auto next = [&state] {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
  };
  QImage image(width, height, QImage::Format_RGB32);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing, true);
  QLinearGradient sky(0, 0, width * 0.3, height);
  sky.setColorAt(0, QColor::fromHsv(int(next() % 360), 90, 230));
  sky.setColorAt(0.55, QColor::fromHsv(int(next() % 360), 140, 150));
  sky.setColorAt(1, QColor::fromHsv(int(next() % 360), 160, 60));
  painter.fillRect(image.rect(), sky);
  const int scale = std::max(1, std::min(width, height));
  // Soft shapes (out-of-focus light, foliage) and hard ones (buildings, frames).
  for (int i = 0; i < 60; ++i) {
    const double x = next() % width, y = next() % height, r = scale * (0.02 + (next() % 100) / 600.0);
    QRadialGradient glow(x, y, r);
    QColor colour = QColor::fromHsv(int(next() % 360), int(next() % 255), int(next() % 255), 200);
    glow.setColorAt(0, colour);
    colour.setAlpha(0);
    glow.setColorAt(1, colour);
    painter.setPen(Qt::NoPen);
    painter.setBrush(glow);
    painter.drawEllipse(QPointF(x, y), r, r);
  }
  for (int i = 0; i < 120; ++i) {
    painter.setPen(QPen(QColor::fromHsv(int(next() % 360), int(next() % 255), int(next() % 255)), 1 + next() % 6));
    painter.setBrush(QColor::fromHsv(int(next() % 360), int(next() % 255), int(next() % 255), int(next() % 255)));
    const int w = scale / 40 + int(next() % (scale / 6 + 1)), h = scale / 40 + int(next() % (scale / 6 + 1));
    const int x = int(next() % width), y = int(next() % height);
    if (i % 3 == 0) painter.drawLine(x, y, x + w * 3, y + h / 2);
    else painter.drawRect(x, y, w, h);
  }
  // Text: fine, high-contrast detail.
  QFont font = painter.font();
  for (int line = 0; line < 40; ++line) {
    font.setPixelSize(std::max(8, scale / 80 + int(next() % (scale / 40 + 1))));
    painter.setFont(font);
    painter.setPen(QColor::fromHsv(int(next() % 360), int(next() % 255), int(next() % 2) ? 250 : 20));
    painter.drawText(int(next() % width), int(next() % height),
                     QStringLiteral("Harbour %1 at dusk, frame %2 - f/5.6 1/250 ISO 800").arg(next() % 1000).arg(line));
  }
  painter.end();
  // Sensor noise: every pixel moves a little, as in a photo at middling sensitivity.
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<uint8_t*>(image.scanLine(y));
    for (int x = 0; x < width * 4; ++x) {
      if ((x & 3) == 3) continue;
      const int noise = int(next() & 15) - 7 + int(next() & 7) - 3;
      const int value = row[x] + noise;
      row[x] = uint8_t(value < 0 ? 0 : value > 255 ? 255 : value);
    }
  }
  return image;
}

}  // namespace bench
