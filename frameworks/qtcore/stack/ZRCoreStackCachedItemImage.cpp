// The image form of a cached item: a fixed header (magic, scale, bounds, depth, planes,
// colour space, transparency, sample bytes) and the samples row by row, planes
// interleaved, in the machine's byte order (the cache never leaves the machine; a file of
// the other order fails the checks and is computed again).
#include <ZRQtStack/ZRCoreStackCachedItem.h>

#include <ZRQtPixels/ZRCoreImage.h>
#include <ZRQtStack/ZRCoreStackGeometry.h>

#include <ZREffects/ZREffectsKernels.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRLog.h>

#include <QPointF>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr char kMagic[8] = {'Z', 'R', 'S', 'C', 'P', 'X', '0', '1'};
// The largest side stored pixels may have (the image store's own limit is far above the
// photos a stack holds).
constexpr int32_t kMaxSide = 1 << 20;
// Scales pixels may be stored at, and how far from the origin they may lie: enough for
// any render of a photo, and small enough that every position stays exact in a double.
constexpr float kMinScale = 1.0f / 65536.0f, kMaxScale = 1024.0f;
constexpr int64_t kMaxPosition = int64_t{1} << 30;

struct Header {
  char magic[8];
  float scale;
  int32_t x, y, width, height;
  int32_t depth, planes, colorSpace, transparency;
  int32_t reserved;
  int64_t sampleBytes;
};
static_assert(sizeof(Header) == 56, "the header is written as it lies in memory");

// Stored pixels as floats, with what the header says of them.
struct Stored {
  Header header{};
  std::vector<float> samples;
  ZRRect bounds() const { return ZRRect{header.x, header.y, header.width, header.height}; }
  zreffects::FloatView view() {
    return zreffects::FloatView{samples.data(), bounds(), header.planes, int64_t{header.width} * header.planes};
  }
};

// Checks a file's bytes and reads them: false for anything that is not one whole
// stored image (nothing is logged: the caller computes the pixels again).
bool parse(const QByteArray& bytes, Stored& stored) {
  if (bytes.size() < static_cast<int>(sizeof(Header))) return false;
  Header& h = stored.header;
  std::memcpy(&h, bytes.constData(), sizeof(Header));
  if (std::memcmp(h.magic, kMagic, sizeof(kMagic)) != 0) return false;
  if (!std::isfinite(h.scale) || !(h.scale >= kMinScale) || h.scale > kMaxScale) return false;
  if (h.width <= 0 || h.height <= 0 || h.width > kMaxSide || h.height > kMaxSide) return false;
  if (std::abs(int64_t{h.x}) > kMaxPosition || std::abs(int64_t{h.y}) > kMaxPosition) return false;
  if ((h.depth != 8 && h.depth != 16 && h.depth != 32) || h.planes < 1 || h.planes > 4) return false;
  const int64_t samples = int64_t{h.width} * h.height * h.planes;
  if (h.sampleBytes != samples * (h.depth / 8) || h.sampleBytes > ZRCoreStackCachedItem::kMaxBytes) return false;
  if (int64_t{bytes.size()} - int64_t{sizeof(Header)} != h.sampleBytes) return false;
  stored.samples.resize(static_cast<size_t>(samples));
  zreffects::samplesToFloat(bytes.constData() + sizeof(Header), h.depth, samples, stored.samples.data());
  for (float& v : stored.samples) {
    if (!std::isfinite(v)) v = 0.0f;
  }
  return true;
}

QByteArray serialise(Stored& stored) {
  const int64_t count = static_cast<int64_t>(stored.samples.size());
  stored.header.sampleBytes = count * (stored.header.depth / 8);
  QByteArray bytes(static_cast<int>(sizeof(Header) + stored.header.sampleBytes), Qt::Uninitialized);
  std::memcpy(bytes.data(), &stored.header, sizeof(Header));
  zreffects::floatToSamples(stored.samples.data(), stored.header.depth, count, bytes.data() + sizeof(Header));
  return bytes;
}

int32_t makeImage(const Header& h, const zreffects::FloatView& view, __ZRImage*& image) {
  image = nullptr;
  __ZRImage* made = nullptr;
  int32_t result = ZRImageCreateWithParams2(view.rect, h.depth, h.planes, static_cast<ZRColorSpaceType>(h.colorSpace),
                                            h.transparency, kZRImageDataSourceTiled, &made);
  if (result == kZRNoErr) result = zreffects::writePixels(made, view);
  if (result != kZRNoErr) {
    if (made) ZRImageRelease(made);
    ZR_LOG_EVENT(result);
    return result;
  }
  image = made;
  return kZRNoErr;
}

int32_t loadStored(const ZRCoreStackCachedItem& item, const QString& modelID, Stored& stored) {
  QByteArray bytes;
  const int32_t result = item.load(modelID, bytes);
  if (result != kZRNoErr) return result == kZRMalformedData1Err ? kZRNotFoundErr : result;
  return parse(bytes, stored) ? kZRNoErr : kZRNotFoundErr;
}

}  // namespace

int32_t ZRCoreStackCachedItem::saveImage(const QString& modelID, __ZRImage* image, float scale) const {
  if (!image || !std::isfinite(scale) || !(scale >= kMinScale) || scale > kMaxScale) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  Stored stored;
  Header& h = stored.header;
  std::memcpy(h.magic, kMagic, sizeof(kMagic));
  const ZRRect bounds = ZRImageGetBounds(image);
  h.scale = scale;
  h.x = bounds.x, h.y = bounds.y, h.width = bounds.width, h.height = bounds.height;
  h.depth = ZRImageGetDepth(image);
  h.planes = ZRImageGetNumPlanes(image);
  h.colorSpace = ZRImageGetColorSpaceType(image);
  h.transparency = ZRImageGetTransparency(image) > 0 ? 1 : 0;
  const int64_t samples = int64_t{bounds.width} * bounds.height * std::max(h.planes, 0);
  if (bounds.width <= 0 || bounds.height <= 0 || bounds.width > kMaxSide || bounds.height > kMaxSide ||
      std::abs(int64_t{bounds.x}) > kMaxPosition || std::abs(int64_t{bounds.y}) > kMaxPosition ||
      (h.depth != 8 && h.depth != 16 && h.depth != 32) || h.planes < 1 || h.planes > 4 ||
      samples * (h.depth / 8) > kMaxBytes) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  stored.samples.resize(static_cast<size_t>(samples));
  const int32_t result = zreffects::readPixels(image, stored.view());
  if (result != kZRNoErr) {
    ZR_LOG_EVENT(result);
    return result;
  }
  return save(modelID, serialise(stored));
}

int32_t ZRCoreStackCachedItem::storedScale(const QString& modelID, float& scale) const {
  Stored stored;
  const int32_t result = loadStored(*this, modelID, stored);
  if (result == kZRNoErr) scale = stored.header.scale;
  return result;
}

int32_t ZRCoreStackCachedItem::loadImage(const QString& modelID, float magnification, __ZRImage*& image) const {
  image = nullptr;
  if (!std::isfinite(magnification) || !(magnification > 0.0f)) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  Stored stored;
  int32_t result = loadStored(*this, modelID, stored);
  if (result != kZRNoErr) return result;
  const double factor = double(magnification) / stored.header.scale;
  // A larger render than the stored pixels were made for computes them again.
  if (factor > 1.0 + 1e-6) return kZRNotFoundErr;
  if (factor > 1.0 - 1e-6) return makeImage(stored.header, stored.view(), image);
  const ZRRect from = stored.bounds();
  const double x0 = std::floor(from.x * factor), y0 = std::floor(from.y * factor);
  const double x1 = std::ceil((double(from.x) + from.width) * factor);
  const double y1 = std::ceil((double(from.y) + from.height) * factor);
  const ZRRect to{static_cast<int32_t>(x0), static_cast<int32_t>(y0), static_cast<int32_t>(std::max(1.0, x1 - x0)),
                  static_cast<int32_t>(std::max(1.0, y1 - y0))};
  std::vector<float> reduced(static_cast<size_t>(zreffects::pixelCount(to) * stored.header.planes));
  zreffects::FloatView out{reduced.data(), to, stored.header.planes, int64_t{to.width} * stored.header.planes};
  const double inverse[9] = {1.0 / factor, 0, 0, 0, 1.0 / factor, 0, 0, 0, 1};
  result = zreffects::resampleProjective(stored.view(), from, out, inverse, 1, nullptr);
  if (result != kZRNoErr) {
    ZR_LOG_EVENT(result);
    return result;
  }
  return makeImage(stored.header, out, image);
}

int32_t ZRCoreStackCachedItem::createImage(const QString& modelID, float magnification, ZRCoreImage*& out) const {
  out = nullptr;
  __ZRImage* pixels = nullptr;
  int32_t result = loadImage(modelID, magnification, pixels);
  if (result != kZRNoErr) return result;
  // The pixels are already at the render's magnification and in its coordinates.
  result = ZRCoreImage::createWithImage(pixels, 1.0f, out);
  ZRImageRelease(pixels);
  return result;
}

int32_t ZRCoreStackCachedItem::rotate(const QString& modelID, const ZRCoreRotateParams& params) const {
  Stored stored;
  int32_t result = loadStored(*this, modelID, stored);
  if (result != kZRNoErr) return result;
  // The linear part must move whole pixels onto whole pixels: a quarter turn or a flip.
  const QPointF o = params.matrix.map(QPointF(0, 0));
  const QPointF ex = params.matrix.map(QPointF(1, 0)) - o, ey = params.matrix.map(QPointF(0, 1)) - o;
  const double a[4] = {std::round(ex.x()), std::round(ey.x()), std::round(ex.y()), std::round(ey.y())};
  const bool quarter = std::fabs(ex.x() - a[0]) < 1e-4 && std::fabs(ey.x() - a[1]) < 1e-4 &&
                       std::fabs(ex.y() - a[2]) < 1e-4 && std::fabs(ey.y() - a[3]) < 1e-4 &&
                       std::fabs(a[0] * a[3] - a[1] * a[2]) == 1.0 && std::fabs(a[0]) + std::fabs(a[1]) == 1.0;
  if (!quarter) {
    ZR_LOG_EVENT(kZRNotSupportedErr);
    return kZRNotSupportedErr;
  }
  // Where the stored rectangle goes at the stored scale, snapped to whole pixels.
  const ZRRect from = stored.bounds();
  const double s = stored.header.scale;
  const QPointF moved = params.matrix.map(QPointF(from.x / s, from.y / s)) * s;
  const QPointF far = params.matrix.map(QPointF((double(from.x) + from.width) / s, (double(from.y) + from.height) / s)) * s;
  const int32_t width = a[0] != 0 ? from.width : from.height, height = a[0] != 0 ? from.height : from.width;
  const double left = std::round(std::min(moved.x(), far.x())), top = std::round(std::min(moved.y(), far.y()));
  if (!std::isfinite(left) || !std::isfinite(top) || std::fabs(left) > double(kMaxPosition) ||
      std::fabs(top) > double(kMaxPosition)) {
    ZR_LOG_EVENT(kZRNotSupportedErr);
    return kZRNotSupportedErr;
  }
  const ZRRect to{static_cast<int32_t>(left), static_cast<int32_t>(top), width, height};
  // Each new pixel takes the stored pixel whose centre lands on its centre.
  const int32_t planes = stored.header.planes;
  std::vector<float> turned(stored.samples.size());
  for (int64_t y = 0; y < height; ++y) {
    for (int64_t x = 0; x < width; ++x) {
      // Relative to the turned rectangle's centre, back through the inverse (the
      // transpose, for a signed permutation).
      const double cx = x + 0.5 - width / 2.0, cy = y + 0.5 - height / 2.0;
      const double sx = a[0] * cx + a[2] * cy + from.width / 2.0, sy = a[1] * cx + a[3] * cy + from.height / 2.0;
      const int64_t ix = std::clamp<int64_t>(static_cast<int64_t>(std::floor(sx)), 0, from.width - 1);
      const int64_t iy = std::clamp<int64_t>(static_cast<int64_t>(std::floor(sy)), 0, from.height - 1);
      std::memcpy(&turned[static_cast<size_t>((y * width + x) * planes)],
                  &stored.samples[static_cast<size_t>((iy * from.width + ix) * planes)], sizeof(float) * planes);
    }
  }
  stored.samples.swap(turned);
  stored.header.x = to.x, stored.header.y = to.y, stored.header.width = to.width, stored.header.height = to.height;
  return save(modelID, serialise(stored));
}
