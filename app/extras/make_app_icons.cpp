// make_app_icons ROOT NAME STAMP: draws the program's icon into the hicolor theme's folders
// below ROOT (ROOT/hicolor/<size>x<size>/apps/NAME.png at the sizes desktops look for), then
// writes STAMP. Run by the build; every run draws the same pictures.
//
// The icon is a lens seen from the front, an aperture of six blades on a dark rounded
// square, with a warm-to-cool glass: drawn as paths at each size rather than scaled down
// from the largest, so the small sizes stay sharp.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTransform>

#include <cmath>
#include <cstdio>

namespace {

constexpr int kSizes[] = {16, 22, 24, 32, 48, 64, 128, 256, 512};
constexpr int kBlades = 6;
constexpr double kPi = 3.14159265358979323846;

QImage drawIcon(int size) {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  // Everything is drawn in a 256-unit square.
  painter.scale(size / 256.0, size / 256.0);

  // The tile: a dark rounded square with a faint light from above.
  QLinearGradient tile(0, 8, 0, 248);
  tile.setColorAt(0.0, QColor(0x3a, 0x40, 0x4a));
  tile.setColorAt(1.0, QColor(0x17, 0x1a, 0x1f));
  painter.setPen(Qt::NoPen);
  painter.setBrush(tile);
  painter.drawRoundedRect(QRectF(8, 8, 240, 240), 44, 44);

  // The lens barrel and its glass.
  const QPointF centre(128, 128);
  painter.setBrush(QColor(0x0c, 0x0d, 0x10));
  painter.drawEllipse(centre, 96, 96);
  QRadialGradient glass(QPointF(104, 100), 110);
  glass.setColorAt(0.0, QColor(0xf2, 0xb5, 0x4a));
  glass.setColorAt(0.45, QColor(0xd8, 0x5a, 0x3c));
  glass.setColorAt(1.0, QColor(0x2f, 0x6f, 0xb0));
  painter.setBrush(glass);
  painter.drawEllipse(centre, 84, 84);

  // The aperture's blades: each a wedge turned around the centre, leaving a hexagon open.
  QPainterPath blade;
  const double open = 30.0;
  blade.moveTo(open, -open * std::tan(kPi / kBlades));
  blade.lineTo(90, -60);
  blade.lineTo(90, 40);
  blade.lineTo(open * std::cos(2 * kPi / kBlades) + 4, open * std::sin(2 * kPi / kBlades) + 6);
  blade.closeSubpath();
  QPainterPath lens;
  lens.addEllipse(centre, 84, 84);
  painter.setClipPath(lens);
  for (int i = 0; i < kBlades; ++i) {
    QTransform turn;
    turn.translate(centre.x(), centre.y());
    turn.rotate(i * 360.0 / kBlades);
    painter.setBrush(QColor(0x22, 0x25, 0x2b, 230));
    painter.setPen(QPen(QColor(0x0c, 0x0d, 0x10), 3));
    painter.drawPath(turn.map(blade));
  }
  painter.setClipping(false);

  // A highlight on the glass, where the light from above falls.
  QRadialGradient shine(QPointF(96, 86), 34);
  shine.setColorAt(0.0, QColor(255, 255, 255, 150));
  shine.setColorAt(1.0, QColor(255, 255, 255, 0));
  painter.setPen(Qt::NoPen);
  painter.setBrush(shine);
  painter.drawEllipse(QPointF(96, 86), 34, 34);
  painter.end();
  return image;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc != 4) {
    std::fprintf(stderr, "usage: make_app_icons ROOT NAME STAMP\n");
    return 2;
  }
  const QString root = QString::fromLocal8Bit(argv[1]);
  const QString name = QString::fromLocal8Bit(argv[2]);
  for (const int size : kSizes) {
    const QString folder = QStringLiteral("%1/hicolor/%2x%2/apps").arg(root).arg(size);
    if (!QDir().mkpath(folder) || !drawIcon(size).save(folder + QLatin1Char('/') + name + QStringLiteral(".png"), "PNG")) {
      std::fprintf(stderr, "make_app_icons: cannot write the %dx%d icon in %s\n", size, size, qPrintable(folder));
      return 1;
    }
  }
  QFile stamp(QString::fromLocal8Bit(argv[3]));
  if (!stamp.open(QIODevice::WriteOnly) || stamp.write("drawn\n") < 0) return 1;
  return 0;
}
