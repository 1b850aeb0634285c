/*
 * Turns a photo path into a text report: the catalogue service maps the path to a key, then hands
 * out a copy of the item, whose metadata is rendered as text. Failures along that chain come back
 * in the same string as a real dump, so a caller can tell them apart only by reading it. The box
 * and the file writer take that string as it is, and nothing is kept between calls.
 */
#include "BRDiagnostics.h"

#include <ZRCore/CBaseSafeFileReplace.h>
#include <ZRDocument/ZRMetaData.h>
#include <ZRQtExplore/ZRExploreBaseItem.h>
#include <ZRQtExplore/ZRExploreKey.h>
#include <ZRQtExplore/ZRExploreMetadataLocker.h>
#include <ZRQtExplore/ZRExploreMetadataProperties.h>
#include <ZRQtExplore/ZRExplorePhoto.h>
#include <ZRQtExplore/ZRExploreService.h>
#include <ZRQtBase/ZRQtStringUtils.h>
#include <ZRWidgets/MavrelMessageBox.h>
#include <ZRWidgets/MavrelProgressMgr.h>

#include <QCoreApplication>
#include <QFile>

namespace {
QString tr(const char* text) { return QCoreApplication::translate("BRPlugin", text); }
}  // namespace

QString BRDiagnostics::prepareMetaDataDump(const KLAppContext& context, const ZRQtPath& path) {
  if (path.isEmpty()) return QString();
  ZRExploreService* service = context.explore();
  if (service == nullptr) return QStringLiteral("ZRExploreService::keyFromPath() error: %1").arg(1026);
  ZRExploreKey key;
  int32_t result = service->keyFromPath(path, key);
  if (result != 0) return QStringLiteral("ZRExploreService::keyFromPath() error: %1").arg(result);
  ZRExploreBaseItem* item = nullptr;
  result = service->readCopy(key, 0, item);
  // A null item counts as a failure even when the call reports 0; the text then carries 1016
  // instead of 0.
  if (result != 0 || item == nullptr)
    return QStringLiteral("ZRExploreService::getFileMetadata() error: %1").arg(result != 0 ? result : 1016);
  // An item that is not a photo gives null here and ends up with the same text as a photo without
  // metadata properties.
  auto* photo = dynamic_cast<ZRExplorePhoto*>(item);
  ZRExploreMetadataProperties* properties = photo != nullptr ? photo->getMetadataProperties() : nullptr;
  QString text;
  if (properties == nullptr) {
    text = QStringLiteral("No metadata for this image.");
  } else {
    __ZRMetaData* meta = nullptr;
    {
      // The inner scope holds the lock only while the copy is made; the copy is turned into text
      // after the lock is gone.
      ZRExploreMetadataLocker lock(properties);
      result = properties->makeZRMetadataCopy(meta);
    }
    if (result != 0 || meta == nullptr) {
      text = QStringLiteral("ZRExploreMetadataProperties::makeMetaDataCopy() error: %1").arg(result);
    } else {
      // A null string leaves the text empty, which metadataBox() replaces with "No metadata
      // found."
      CFStringRef shown = ZRMetaDataShowCopy(meta, 2);
      if (shown != nullptr) {
        text = ZRQtStringUtils::createQStringFromCFStringRef(shown);
        CFRelease(shown);
      }
      ZRMetaDataRelease(meta);
    }
  }
  // Reached on each path once an item was read, so the text must not be returned earlier from the
  // branches above.
  item->Release();
  return text;
}

std::unique_ptr<MavrelMessageBox> BRDiagnostics::metadataBox(const ZRQtPath& path, const QString& dump) {
  auto box = std::make_unique<MavrelMessageBox>(MavrelMessageBox::Information,
                                                tr("MetaData for ") + path.filename(),
                                                dump.isEmpty() ? tr("No metadata found.") : dump,
                                                MavrelMessageBox::Ok);
  box->setTextFormat(Qt::PlainText);
  return box;
}

void BRDiagnostics::showMetaData(const KLAppContext& context, const ZRQtPath& path) {
  if (path.isEmpty()) return;
  metadataBox(path, prepareMetaDataDump(context, path))->exec();
}

int32_t BRDiagnostics::writeMetaDataDump(const QString& dump, const QString& file) {
  const QByteArray bytes = dump.toUtf8();
  // The length is counted in bytes, after the conversion: "é" is one character but two bytes in
  // UTF-8.
  return CBaseSafeFileReplace::ReplaceContents(QFile::encodeName(file).constData(), bytes.constData(),
                                               static_cast<size_t>(bytes.size()));
}

QString BRDiagnostics::catalogFolder(const KLAppContext& context, const ZRQtPath& folder) {
  ZRExploreService* service = context.explore();
  ZRExploreKey key;
  // A missing service, a failed lookup and an invalid key all give the same warning.
  if (service == nullptr || service->keyFromPath(folder, key) != 0 || !key.isValid())
    return QStringLiteral("ZRExploreService::catalog() currently needs an already scanned folder.");
  const int32_t result = service->catalogFolderSync({key}, 4, context.progress().progress());
  if (result != 0) return QStringLiteral("ZRExploreService::catalog() error: %1").arg(result);
  return QString();
}
