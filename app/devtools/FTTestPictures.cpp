/*
 * Draws a motif with QPainter for two known file names and returns the path of the cached JPEG. A
 * request first turns the name into a size, then looks for the file in the cache folder, and draws
 * and saves it when it is not there. A failure on the way is logged and gives an empty path.
 */
#include "FTTestPictures.h"

#include <ZRCore/ZRLog.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

QImage draw(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  QPainter painter(&image);
  QLinearGradient sky(0, 0, width, height);
  sky.setColorAt(0.0, QColor(40, 70, 140));
  sky.setColorAt(0.5, QColor(200, 170, 120));
  sky.setColorAt(1.0, QColor(30, 90, 40));
  painter.fillRect(image.rect(), sky);
  painter.setRenderHint(QPainter::Antialiasing, true);
  const QColor colours[] = {QColor(220, 40, 40), QColor(40, 200, 60), QColor(240, 220, 30), QColor(250, 250, 250),
                            QColor(10, 10, 10)};
  // Sizes follow the shorter side, so both pictures show the same motif: at 900 x 600 the disc
  // radii run from 100 (600 / 6) to 60 (600 / 10).
  const int unit = std::min(width, height);
  for (int i = 0; i < 5; ++i) {
    painter.setBrush(colours[i]);
    painter.setPen(Qt::NoPen);
    const int radius = unit / (6 + i);
    painter.drawEllipse(QPoint(width * (i + 1) / 6, height / 2 + (i % 2 ? unit / 5 : -unit / 5)), radius, radius);
  }
  painter.setPen(QPen(QColor(255, 255, 255), std::max(1, unit / 300)));
  // The floor of 4 keeps the step above zero for a tiny picture.
  for (int x = 0; x < width; x += std::max(4, unit / 40)) painter.drawLine(x, height - unit / 8, x + unit / 16, height);
  return image;
}

}  // namespace

QString FTTestPictures::picturePath(const QString& name) {
  QSize size;
  if (name == QLatin1String(kSmallName)) size = QSize(900, 600);
  else if (name == QLatin1String(kBigName)) size = QSize(4000, 3000);
  else return QString();
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/FilterTester");
  const QString path = folder + QLatin1Char('/') + name;
  // A file already there is returned as it is, so a change to draw() shows after the cached file
  // is deleted.
  if (QFileInfo(path).isFile()) return path;
  if (!QDir().mkpath(folder)) {
    ZRLogUTF8("FTTestPictures: the folder for the test pictures cannot be made\n");
    return QString();
  }
  // Written under a temporary name and renamed: a picture that is there is whole.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || !draw(size.width(), size.height()).save(&file, "JPEG", 92) || !file.commit()) {
    ZRLogUTF8("FTTestPictures: a test picture cannot be written\n");
    return QString();
  }
  return path;
}
