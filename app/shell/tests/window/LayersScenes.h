// Layered documents the Layers window tests open, written by the tests' own script (not by
// the program's writer), each with its merged image: layers that do not start at the
// canvas's corner, one on transparency, one reaching beyond the canvas's top left.
#pragma once

#include "LayersWindowTest.h"

#include <QColor>
#include <QImage>
#include <QPainter>

#include <vector>

namespace layerscenes {

inline QImage flat(int width, int height, QColor colour) {
  QImage image(width, height, QImage::Format_ARGB32);
  image.fill(colour);
  return image;
}

// A disc filling the square, on transparency.
inline QImage disc(int side, QColor colour) {
  QImage image(side, side, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(colour);
  painter.drawEllipse(QRectF(2, 2, side - 4, side - 4));
  return image;
}

// Stripes across a layer, so that a displaced layer or mask shows in its pixels.
inline QImage striped(int width, int height, QColor colour, QColor stripe) {
  QImage image = flat(width, height, colour);
  QPainter painter(&image);
  for (int y = 0; y < height; y += 40) painter.fillRect(0, y, width, 12, stripe);
  return image;
}

constexpr int kWidth = 600, kHeight = 400;

// 600 x 400: "Violet disc", a 180 x 180 layer at (330, 110) holding a disc on
// transparency; "Orange block", opaque, 260 x 180 at (60, 50); "Backdrop", flat teal.
inline std::vector<wintest::ScriptedLayer> blockAndDisc() {
  return {{QStringLiteral("Violet disc"), disc(180, QColor(140, 60, 200)), QPoint(330, 110)},
          {QStringLiteral("Orange block"), flat(260, 180, QColor(240, 140, 20)), QPoint(60, 50)},
          {QStringLiteral("Backdrop"), flat(kWidth, kHeight, QColor(0, 128, 128)), QPoint(0, 0)}};
}

// 600 x 400: "Green bar", striped, 300 x 120 at (-40, -30), beyond the canvas's top left;
// "Red disc", a 160 x 160 disc on transparency at (380, 200); "Backdrop", flat sand.
inline std::vector<wintest::ScriptedLayer> beyondTheCorner() {
  return {{QStringLiteral("Green bar"), striped(300, 120, QColor(40, 170, 60), QColor(20, 70, 30)), QPoint(-40, -30)},
          {QStringLiteral("Red disc"), disc(160, QColor(210, 40, 40)), QPoint(380, 200)},
          {QStringLiteral("Backdrop"), flat(kWidth, kHeight, QColor(220, 200, 150)), QPoint(0, 0)}};
}

// A mask's values: full everywhere but a band of 0 across columns [from, to).
inline QImage maskWithBand(int width, int height, int from, int to) {
  QImage image(width, height, QImage::Format_Grayscale8);
  image.fill(255);
  QPainter painter(&image);
  painter.fillRect(from, 0, to - from, height, Qt::black);
  return image;
}

// "blockAndDisc" with masks of rectangles of their own: the disc's a 100 x 100 square at
// (370, 150) inside its layer, hiding the rest of it; the block's 340 x 260 from (20, 10),
// larger than the block on every side, showing all of it but a band at canvas columns
// [120, 160).
inline std::vector<wintest::ScriptedLayer> ownMaskBounds() {
  std::vector<wintest::ScriptedLayer> layers = blockAndDisc();
  layers[0].mask = wintest::ScriptedMask{flat(100, 100, Qt::white), QPoint(370, 150), 0};
  layers[1].mask = wintest::ScriptedMask{maskWithBand(340, 260, 100, 140), QPoint(20, 10), 255};
  return layers;
}

}  // namespace layerscenes
