/*
 * Adds film grain taken from a picture file in the user's grain folder. createOutputImage reads
 * the settings, has loadGrainTile turn the named file into a tile of signed values, and returns a
 * point image whose callback runs addTileGrain on each run of pixels. File names reach the disk
 * only through grainFilePath, which accepts nothing outside the folder's own listing. With a zero
 * amount, no name or no loadable tile, the input is handed on unchanged.
 */
#include <ZRQtStack/ZRCoreFilterFilmGrain.h>

#include <ZRQtPixels/ZRCoreImage.h>
#include <ZRQtStack/ZRFilterParameterKeys.h>

#include "ZRCoreFilterParams.h"
#include "ZRCoreGrainTile.h"
#include "ZRCoreLookOps.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>
#include <ZRCore/ZRPathComponent.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QStandardPaths>

namespace {

// Longest side accepted, in pixels. A tile at the limit holds 4096 x 4096 floats, which is 64 MiB.
constexpr int32_t kMaxGrainSide = 4096;
constexpr int32_t kMaxNameLength = 255;

}  // namespace

QString ZRCoreFilterFilmGrain::getFilmGrainPath() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Corvane/FilmGrains");
}

QStringList ZRCoreFilterFilmGrain::grainNames() {
  return QDir(getFilmGrainPath()).entryList(QDir::Files | QDir::NoSymLinks | QDir::Readable, QDir::Name);
}

QString ZRCoreFilterFilmGrain::grainFilePath(const QString& name) {
  // Cheap refusals first; the listing is what decides.
  if (!ZRIsOnePathComponent(name) || name.size() > kMaxNameLength || name.contains(QLatin1Char('\\'))) {
    return QString();
  }
  // An exact match against a fresh listing, so a file added since the last call is found.
  if (!grainNames().contains(name)) return QString();
  const QString path = getFilmGrainPath() + QLatin1Char('/') + name;
  const QFileInfo info(path);
  // The file may have changed since it was listed, so its kind is tested again. An empty string
  // means refused.
  return info.isFile() && !info.isSymLink() ? path : QString();
}

void ZRCoreFilterFilmGrain::setGrainName(const QString& name) { setParamString(CFSTR(ZRPARAM_FilmGrainName), name); }
void ZRCoreFilterFilmGrain::setGrainAmount(float amount) { setParamFloat(CFSTR(ZRPARAM_FilmGrainAmount), amount); }
void ZRCoreFilterFilmGrain::setGrainSize(float size) { setParamFloat(CFSTR(ZRPARAM_FilmGrainSize), size); }

int32_t ZRCoreFilterFilmGrain::createOutputImage(ZRCoreImage*& out) const {
  int32_t result = zrfilters::needInput0(*this, out);
  if (result != kZRNoErr) return result;
  const float amount = zrfilters::floatParam(*this, ZRPARAM_FilmGrainAmount);
  const QString name = zrfilters::stringParam(*this, ZRPARAM_FilmGrainName);
  if (amount == 0 || name.isEmpty()) return zrfilters::handOn(inputImage(0), out);
  // The callback below captures this pointer by value, so the tile lives as long as the callback
  // does.
  std::shared_ptr<const zrfilters::GrainTile> tile = zrfilters::loadGrainTile(name);
  if (!tile) {
    // An unknown grain renders no grain; the stack goes on.
    ZR_LOG_EVENT(kZRNotFoundErr);
    return zrfilters::handOn(inputImage(0), out);
  }
  const float size = zrfilters::floatParam(*this, ZRPARAM_FilmGrainSize), s = scale();
  out = zrfilters::makePointImage(inputImage(0), "film grain",
                                  [tile, amount, size, s](float* p, int64_t count, int64_t x, int64_t y) {
                                    zrfilters::addTileGrain(*tile, p, count, x, y, amount, size, s);
                                  });
  return kZRNoErr;
}

namespace zrfilters {

float GrainTile::at(int64_t x, int64_t y, float size, float scale) const {
  const double cell = std::max(0.1, double(size)) / std::max(1e-6, double(scale));
  int64_t tx = static_cast<int64_t>(std::floor((x + 0.5) / cell)) % width;
  int64_t ty = static_cast<int64_t>(std::floor((y + 0.5) / cell)) % height;
  // The remainder of a negative number is negative in C++. With a width of 4, index -1 stays -1
  // and becomes 3 here, so the tile repeats without a break left of and above zero.
  if (tx < 0) tx += width;
  if (ty < 0) ty += height;
  return values[size_t(ty * width + tx)];
}

std::shared_ptr<const GrainTile> loadGrainTile(const QString& name) {
  const QString path = ZRCoreFilterFilmGrain::grainFilePath(name);
  if (path.isEmpty()) return nullptr;
  QImageReader reader(path);
  const QSize size = reader.size();
  // Refuses an oversized picture before decoding it. Some formats do not report a size up front,
  // so the decoded image is measured again.
  if (size.isValid() && (size.width() > kMaxGrainSide || size.height() > kMaxGrainSide)) return nullptr;
  QImage image;
  if (!reader.read(&image) || image.isNull() || image.width() > kMaxGrainSide || image.height() > kMaxGrainSide) {
    return nullptr;
  }
  image = image.convertToFormat(QImage::Format_Grayscale8);
  auto tile = std::make_shared<GrainTile>();
  tile->width = image.width();
  tile->height = image.height();
  tile->values.resize(size_t(tile->width) * size_t(tile->height));
  double sum = 0;
  for (int32_t y = 0; y < tile->height; ++y) {
    // QImage pads its rows, so each is fetched by scan line and not by a running offset.
    const uchar* row = image.constScanLine(y);
    for (int32_t x = 0; x < tile->width; ++x) {
      const float v = row[x] / 255.0f;
      tile->values[size_t(y) * size_t(tile->width) + size_t(x)] = v;
      sum += v;
    }
  }
  const float mean = static_cast<float>(sum / double(tile->values.size()));
  // Centres the values on zero so that grain does not shift the overall brightness: 0.2 and 0.6
  // become -0.2 and 0.2.
  for (float& v : tile->values) v -= mean;
  return tile;
}

void addTileGrain(const GrainTile& tile, float* rgba, int64_t count, int64_t x, int64_t y, float amount, float size,
                  float scale) {
  for (int64_t i = 0; i < count; ++i, rgba += 4) {
    const float l = clamp01(zreffects::luminosity(rgba[0], rgba[1], rgba[2]));
    // The weight peaks at 1 in the midtones (l = 0.5) and falls to 0.25 at black and white.
    const float g = amount * tile.at(x + i, y, size, scale) * (0.25f + 3.0f * l * (1.0f - l));
    rgba[0] += g, rgba[1] += g, rgba[2] += g;
  }
}

}  // namespace zrfilters
