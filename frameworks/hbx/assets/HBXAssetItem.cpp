#include <HBX/HBXAssetItem.h>

#include "HBXAssetFiles.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRPathComponent.h>
#include <ZRDocument/ZRDoc.h>
#include <ZRDocument/ZRImageFormat.h>
#include <ZRDocument/ZRImageFormatOptions.h>
#include <ZRDocument/ZRLayer.h>
#include <ZRQtBase/ZRQtStringUtils.h>

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPixmap>

#include <cerrno>

namespace {

constexpr int kIconSize = 64;

QString childPath(const QString& folder, const QString& name) {
  return folder.isEmpty() || !ZRIsOnePathComponent(name) ? QString() : folder + QLatin1Char('/') + name;
}

// +1: the composite image of the file (the first layer's when the reader left no
// composite); null when it cannot be read.
__ZRImage* readImage(const QString& file) {
  if (file.isEmpty()) return nullptr;
  CFURLRef url = ZRQtStringUtils::createFileSystemRepresentationFromQString(file, false);
  if (url == nullptr) return nullptr;
  __ZRImageFormatOptions* options = ZRImageFormatOptionsCreate();
  if (options) ZRImageFormatOptionsSetCompositeOnly(options, 1);
  __ZRDoc* doc = nullptr;
  const int32_t result = ZRImageFormatCreateDocFromFile(url, nullptr, options, &doc);
  if (options) ZRImageFormatOptionsRelease(options);
  CFRelease(url);
  if (result != 0 || doc == nullptr) return nullptr;
  __ZRImage* image = ZRDocGetCompositeImage(doc);
  if (image == nullptr && ZRDocGetLayerCount(doc) > 0) image = ZRLayerGetImage(ZRDocGetLayerAtIndex(doc, 0));
  if (image) ZRImageRetain(image);
  ZRDocRelease(doc);
  return image;
}

}  // namespace

HBXAssetItem::HBXAssetItem(const HBXAssetPath& path, const QString& fileName, const QString& name)
    : HBXAssetBase(kHBXAssetNodeItem, path, name), mFileName(fileName) {}

QString HBXAssetItem::standardFilePath() const { return childPath(path().standardPath(), mFileName); }

QString HBXAssetItem::smallFilePath() const {
  return path().hasSmallCopies() ? childPath(path().smallPath(), mFileName) : QString();
}

QIcon HBXAssetItem::icon() {
  if (!mIcon.isNull()) return mIcon;
  QString file = smallFilePath();
  if (file.isEmpty() || !QFileInfo(file).isFile()) file = standardFilePath();
  if (file.isEmpty()) return mIcon;
  QImageReader reader(file);
  const QSize size = reader.size();
  if (size.isValid() && (size.width() > kIconSize || size.height() > kIconSize))
    reader.setScaledSize(size.scaled(kIconSize, kIconSize, Qt::KeepAspectRatio));
  const QImage image = reader.read();
  if (!image.isNull()) mIcon = QIcon(QPixmap::fromImage(image));
  return mIcon;
}

int32_t HBXAssetItem::removeFromDisk() {
  const QString standard = standardFilePath();
  // The extras the program ships are its own files.
  if (standard.isEmpty() || path().isShipped()) return kZRBadArgumentErr;
  const QString small = smallFilePath();
  // QFile::remove unlinks a link itself; the file it points at stays.
  if (!small.isEmpty() && hbxasset::entryExists(small)) QFile::remove(small);
  if (hbxasset::entryExists(standard) && !QFile::remove(standard)) return errno != 0 ? errno : kZRUnexpectedErr;
  return 0;
}

__ZRImage* HBXAssetItem::createStandardImage() const { return readImage(standardFilePath()); }

__ZRImage* HBXAssetItem::createSmallImage() const {
  const QString small = smallFilePath();
  if (!small.isEmpty() && QFileInfo(small).isFile()) {
    if (__ZRImage* image = readImage(small)) return image;
  }
  return readImage(standardFilePath());
}
