// make_extras_pictures ROOT STAMP: draws the texture and border pictures the program ships
// into ROOT/Textures/<category>/ and ROOT/Borders/<category>/, each with its small copy (at
// most 128 pixels a side) in the category's "Small" folder, as the extras collections read
// them; then writes STAMP. Run by the build; every run draws the same pictures.
#include "ExtrasPictures.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>

#include <cstdio>

namespace {

constexpr int kSmallSide = 128;

bool write(const QString& root, const QString& kind, const extras::Picture& picture, bool alpha) {
  extras::Canvas canvas(picture.width, picture.height, !alpha);
  picture.draw(canvas);
  const QImage image = canvas.image(alpha);
  const QString folder = root + QLatin1Char('/') + kind + QLatin1Char('/') + picture.category;
  if (!QDir().mkpath(folder + QStringLiteral("/Small"))) return false;
  const char* format = alpha ? "PNG" : "JPG";
  const int quality = alpha ? -1 : 92;
  if (!image.save(folder + QLatin1Char('/') + picture.fileName, format, quality)) return false;
  const QImage small = image.scaled(kSmallSide, kSmallSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  return small.save(folder + QStringLiteral("/Small/") + picture.fileName, format, quality);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_extras_pictures ROOT STAMP\n");
    return 2;
  }
  const QString root = QString::fromLocal8Bit(argv[1]);
  // Pictures renamed or dropped since the last run do not stay behind.
  for (const char* kind : {"Textures", "Borders"}) QDir(root + QLatin1Char('/') + QLatin1String(kind)).removeRecursively();
  for (const extras::Picture& picture : extras::texturePictures()) {
    if (!write(root, QStringLiteral("Textures"), picture, false)) {
      std::fprintf(stderr, "make_extras_pictures: cannot write %s\n", qPrintable(picture.fileName));
      return 1;
    }
  }
  for (const extras::Picture& picture : extras::borderPictures()) {
    if (!write(root, QStringLiteral("Borders"), picture, true)) {
      std::fprintf(stderr, "make_extras_pictures: cannot write %s\n", qPrintable(picture.fileName));
      return 1;
    }
  }
  QFile stamp(QString::fromLocal8Bit(argv[2]));
  if (!stamp.open(QIODevice::WriteOnly) || stamp.write("drawn\n") < 0) return 1;
  return 0;
}
