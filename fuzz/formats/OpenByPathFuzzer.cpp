// A file from outside opened as the document manager's open job opens it: by its path,
// through the photo builder, so that the reader is chosen by the file's name and content
// (with the DNG content test and the fall-back from the raw engine to LibRaw) as in the
// application. The first byte picks the name's extension and the job's switches; the
// rest is the file. What opens is a document with a size and a first layer of that size.
#include <ZRQtBase/ZRQtPath.h>
#include <ZRQtPreview/ZRQtPhotoBuilder.h>

#include <ZRDocument/ZRDoc.h>
#include <ZRDocument/ZRLayer.h>

#include <ZRCore/CBaseProductConstants.h>
#include <ZRCore/ZRColorProfile.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRProduct.h>
#include <ZRDocument/ZRImageFormat.h>

#include <QFile>
#include <QTemporaryDir>

#include <stddef.h>
#include <stdint.h>

namespace {

// Names the readers are chosen by, a raw one among them, and names no reader claims.
const char* const kExtensions[] = {"jpg", "tif", "png", "psd", "psb", "dng", "cr2", "nef",
                                   "arw", "raf", "orf", "rw2", "kwv", "tiff", "dat", ""};

QTemporaryDir* folder = nullptr;

// What the application sets up before its first open: the colour profiles, and the raw
// engine's camera files, which name the camera of the raw seeds so that the engine takes
// them and the fall-back to LibRaw is reached when it gives up.
bool setUp() {
  folder = new QTemporaryDir();
  if (ZRColorProfileInitialize(ZRProductGetProduct(kZRProductKestinPhotoTessary)) != 0) return false;
  const QString cameras = folder->filePath(QStringLiteral("cameras.xml"));
  const QString spec = folder->filePath(QStringLiteral("camera_spec.jsn"));
  QFile camerasFile(cameras), specFile(spec);
  if (!camerasFile.open(QIODevice::WriteOnly) || !specFile.open(QIODevice::WriteOnly)) return false;
  camerasFile.write("<?xml version=\"1.0\"?>\n<cameras>\n  <camera name=\"Acme Snapper 5\"/>\n</cameras>\n");
  specFile.write("{\"cameras\": []}");
  camerasFile.close();
  specFile.close();
  CFURLRef camerasUrl = ZRQtPath(cameras).makeCFUrl();
  CFURLRef specUrl = ZRQtPath(spec).makeCFUrl();
  ZRImageFormatSetRawConfigFiles(camerasUrl, specUrl);
  CFRelease(camerasUrl);
  CFRelease(specUrl);
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static const bool ready = setUp();
  if (!ready) __builtin_trap();
  const uint8_t knobs = data[0];
  const char* extension = kExtensions[knobs & 0x0F];
  const QString path = folder->filePath(QStringLiteral("photo") +
                                        (*extension ? QStringLiteral(".") + QString::fromLatin1(extension) : QString()));
  {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
    file.write(reinterpret_cast<const char*>(data + 1), static_cast<qint64>(size - 1));
  }
  // The open job's switches: no thumbnail, the composite of a copy, 16 bits, a raw hint.
  ZRQtPhotoBuilder builder;
  builder.set16Bit((knobs & 0x10) != 0);
  builder.setBatchFlag(ZRQtPhotoBuilder::kBatchSkipThumbnail, true);
  builder.setBatchFlag(ZRQtPhotoBuilder::kBatchCompositeOnly, (knobs & 0x20) != 0);
  builder.setThreadCount(1);
  builder.setRawHint((knobs & 0x40) != 0);
  if (builder.load(ZRQtPath(path)) == 0) {
    __ZRDoc* doc = builder.doc();
    if (doc == nullptr) __builtin_trap();
    const ZRRect bounds = ZRDocGetBounds(doc);
    if (bounds.width <= 0 || bounds.height <= 0) __builtin_trap();
    if (ZRDocGetLayerCount(doc) > 0) {
      __ZRImage* image = ZRLayerGetImage(ZRDocGetLayerAtIndex(doc, 0));
      if (image != nullptr && (ZRImageGetWidth(image) <= 0 || ZRImageGetHeight(image) <= 0)) __builtin_trap();
    }
  }
  QFile::remove(path);
  return 0;
}
