/*
 * Turns a picture file into a one-layer, 8-bit RGB document by way of Qt's image readers. Open
 * only checks that a reader accepts the file and remembers its path, which must be set before
 * CreateDoc can succeed. No reader outlives a call: Read opens the file afresh, once for the
 * thumbnail and once for the picture itself. Size and metadata go into the document before the
 * full picture is decoded, so a metadata-only request can stop early, and orientation is applied
 * last, when the rows are in place.
 */
#include "CImageFormatImageIO.h"

#include "ImageFormatRegistry.h"
#include "MetaDataBridge.h"

#include <ZRDocument/ZRDoc.h>
#include <ZRDocument/ZRLayer.h>
#include <ZRDocument/ZRMetaData.h>

#include <ZRCore/ZRHeld.h>
#include <ZRCore/ZRColorProfile.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRLog.h>
#include <ZRCore/ZRProgress.h>

#include <QColorSpace>
#include <QImage>
#include <QImageIOHandler>
#include <QImageReader>

#include <new>
#include <vector>

namespace {

// Nothing uses this constant by name; constructing it during static initialisation hands over the
// factory.
const ImageFormatRegistration kRegisterImageIO{kZRImageFormatRaw, kZRImageFormatImplImageIO, &CImageFormatImageIO::Create};

constexpr int kThumbnailSide = 512;

// The reader's transformation as the EXIF orientation that turns the picture upright.
int32_t OrientationOf(QImageIOHandler::Transformations transformation) {
  switch (transformation) {
    case QImageIOHandler::TransformationRotate90: return 6;
    case QImageIOHandler::TransformationRotate180: return 3;
    case QImageIOHandler::TransformationRotate270: return 8;
    default: return 1;
  }
}

// +1: an 8-bit three-plane image of the picture, or null.
__ZRImage* CreateRGBImage(const QImage& picture, ZRImageDataSourceType source) {
  const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
  if (rgb.isNull()) return nullptr;
  __ZRImage* image = nullptr;
  if (ZRImageCreateWithParams2(ZRRect{0, 0, rgb.width(), rgb.height()}, 8, 3, kZRColorSpaceRGB, 0, source, &image) != 0)
    return nullptr;
  // QImage pads scan lines to a multiple of four bytes, so rows are not contiguous: at width 5 a
  // row has 15 bytes of samples in 16 bytes of storage. Hence one write per row.
  for (int y = 0; y < rgb.height(); ++y) {
    if (ZRImageWrite2(image, ZRRect{0, y, rgb.width(), 1}, 0, 2, rgb.constScanLine(y), 0, 0) != 0) {
      ZRImageRelease(image);
      return nullptr;
    }
  }
  return image;
}


}  // namespace

CImageFormat* CImageFormatImageIO::Create() { return new (std::nothrow) CImageFormatImageIO(); }

int32_t CImageFormatImageIO::Open(CFURLRef location, CFStringRef) {
  char path[4096];
  if (!location || !CFURLGetFileSystemRepresentation(location, true, reinterpret_cast<UInt8*>(path), sizeof(path)))
    return -1;
  QImageReader reader(QString::fromUtf8(path));
  // This does not decode the picture, so a damaged file can pass here and still fail in Read.
  if (!reader.canRead()) return -1;
  SetFilePath(location);
  mPath = path;
  return 0;
}

// No file handle is held between calls; with the path cleared, a later Read returns -1.
int32_t CImageFormatImageIO::Close() {
  mPath.clear();
  return 0;
}

int32_t CImageFormatImageIO::SaveDoc(__ZRDoc*) { return -1; }

int32_t CImageFormatImageIO::CreateDoc(__ZRDoc*& doc) {
  doc = ZRDocCreate();
  if (!doc) return kZRAllocationErr;
  const int32_t result = Read(doc);
  if (result != 0) {
    // A failed read hands out no half-made document.
    ZRDocRelease(doc);
    doc = nullptr;
  }
  return result;
}

int32_t CImageFormatImageIO::Read(__ZRDoc* doc) {
  if (mPath.empty()) return -1;
  const QString path = QString::fromUtf8(mPath.c_str());
  // The thumbnail: the first image, fitted into 512 pixels.
  __ZRImage* thumbnail = nullptr;
  {
    QImageReader small(path);
    // Pixels must come as stored: OrientThumbnail turns them later, and a turn by Qt as well would
    // apply the orientation twice.
    small.setAutoTransform(false);
    const QSize full = small.size();
    // Larger pictures shrink and smaller ones keep their size: 6000 x 4000 becomes 512 x 341,
    // while 300 x 200 stays. When the reader cannot tell the size, the image is decoded unscaled.
    if (full.isValid() && (full.width() > kThumbnailSide || full.height() > kThumbnailSide))
      small.setScaledSize(full.scaled(kThumbnailSide, kThumbnailSide, Qt::KeepAspectRatio));
    const QImage picture = small.read();
    if (!picture.isNull()) thumbnail = CreateRGBImage(picture, kZRImageDataSourceTiled);
  }
  const ZRHeld<__ZRImage, ZRImageRelease> heldThumbnail(thumbnail);

  __ZRImageFormatOptions* options = GetOptions();
  const ZRImageDataSourceType source = options ? ZRImageFormatOptionsGetDataSourceType(options) : kZRImageDataSourceTiled;
  const bool addAlpha = options && ZRImageFormatOptionsGetAddTransparency(options);
  if (options) ZRImageFormatOptionsSetImplementation(options, kZRImageFormatImplImageIO);

  QImageReader reader(path);
  reader.setAutoTransform(false);
  // For a format without animation Qt gives 0, and on an error -1; in both cases the reader stays
  // at the first image.
  const int count = reader.imageCount();
  // A reader that cannot jump (GIF's) gets to the last image by reading the ones before it.
  if (count > 1 && !reader.jumpToImage(count - 1))
    for (int i = 0; i < count - 1 && reader.canRead(); ++i) reader.read();
  const QSize size = reader.size();
  if (!size.isValid() || size.width() > kZRDocMaxDimension || size.height() > kZRDocMaxDimension) return -1;
  const ZRRect rect{0, 0, size.width(), size.height()};
  ZRDocSetBounds(doc, rect);
  ZRDocSetFilterRect(doc, rect);
  ZRDocSetImageFormat(doc, kZRImageFormatRaw);
  ZRDocSetImageMode2(doc, kZRColorSpaceRGB, 8);
  ZRDocSetOriginalDepth(doc, 8);

  __ZRMetaData* meta = ZRDocGetMetaData(doc);
  const int32_t camera = OrientationOf(reader.transformation());
  if (meta) {
    // Set before the sidecar and the reconciliation, so that what they find can replace it; the
    // final orientation is read back after the pixels are written.
    ZRMetaDataSetCameraOrientation(meta, camera);
    metabridge::SetDimensions(meta, ZRSize{rect.width, rect.height});
    if (GetFilePath()) ReadSidecarFile(GetFilePath(), doc);
    const int32_t reconciled = ReconcileMetaData(doc);
    if (reconciled != 0) ZR_LOG_EVENT(reconciled);  // a failed reconciliation does not fail the read
  }
  if (thumbnail) {
    ZRDocSetThumbnail(doc, thumbnail);
    const int32_t turned = OrientThumbnail(doc, camera);
    if (turned != 0) return turned;
  }
  const auto setProfile = [doc](ZRColorProfileStandardProfile code) {
    if (__ZRColorProfile* profile = ZRColorProfileCreateStandard(code)) {
      ZRDocSetColorProfile(doc, profile);
      ZRColorProfileRelease(profile);
    }
  };
  // The embedded profile is looked up on the decoded picture, which this path never makes, so sRGB
  // stands in.
  if (options && ZRImageFormatOptionsGetMetaDataOnly(options)) {
    setProfile(kZRColorProfileSRGB);
    return 0;
  }

  __ZRProgress* progress = GetProgress();
  int32_t result = ZRProgressDoProgressBeginStage(progress, 0, CFSTR(""), rect.height);
  if (result != 0) return result;
  const QImage picture = reader.read();
  if (picture.isNull()) return -1;
  // The profile the picture carries: Adobe RGB when its primaries are Adobe RGB's (Qt
  // reports profiles by their primaries, not their names), else sRGB.
  const bool adobe = picture.colorSpace().isValid() && picture.colorSpace().primaries() == QColorSpace::Primaries::AdobeRgb;
  setProfile(adobe ? kZRColorProfileAdobeRGB1998 : kZRColorProfileSRGB);
  const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
  // The rows are copied by the size the reader announced; a smaller decoded picture would make the
  // loop below read past its end.
  if (rgb.isNull() || rgb.width() != rect.width || rgb.height() != rect.height) return kZRUnexpectedErr;

  CFStringRef name = CreateLayerName(GetFilePath());
  __ZRLayer* layer = ZRDocAddLayerParams(doc, name, rect, true, addAlpha ? 1 : 0, 0, -1);
  CFRelease(name);
  if (!layer) return kZRAllocationErr;
  __ZRImage* image = nullptr;
  result = ZRImageCreateWithParams2(rect, 8, addAlpha ? 4 : 3, kZRColorSpaceRGB, addAlpha ? 1 : 0, source, &image);
  if (result != 0) {
    if (result != kUserCancelledErr) ZR_LOG_EVENT(result);
    return result;
  }
  ZRLayerSetImage(layer, image);
  // The loop below still writes through `image`, so from here on it relies on the layer's
  // reference.
  ZRImageRelease(image);
  if (addAlpha) ZRDocSetImagePlanes(doc, 4);
  // One row of full alpha, written to plane 3 for each row of the picture.
  const std::vector<uint8_t> opaque(static_cast<size_t>(rect.width), 0xFF);
  for (int32_t y = 0; y < rect.height && result == 0; ++y) {
    const ZRRect row{0, y, rect.width, 1};
    result = ZRImageWrite2(image, row, 0, 2, rgb.constScanLine(y), 0, 0);
    if (result == 0 && addAlpha) result = ZRImageWrite2(image, row, 3, 3, opaque.data(), 0, 0);
    if (result == 0) result = ZRProgressDoProgressUpdateStage(progress, y);
  }
  if (result != 0) return result;
  int32_t orientation = 0;
  // The metadata's value wins: if the reader reported 6 but the metadata now says 3, the picture
  // is turned by 3. The reader's value serves when there is no metadata, no orientation in it, or
  // 0.
  if (!meta || !metabridge::GetOrientation(meta, orientation) || orientation == 0) orientation = camera;
  if (orientation != 1) result = OrientImage(doc, orientation, kZRImageDataSourceTiled);
  ZRProgressDoProgressEndStage(progress);
  return result;
}
