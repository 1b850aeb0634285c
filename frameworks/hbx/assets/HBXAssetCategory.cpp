#include <HBX/HBXAssetCategory.h>

#include "HBXAssetFiles.h"

#include <HBX/HBXAssetItem.h>
#include <HBX/HBXAssetNames.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRProduct.h>
#include <ZRCore/ZRPathComponent.h>
#include <ZRQtBase/ZRQtStringUtils.h>

#include <QDir>
#include <QFileInfo>

namespace {

// The name shown for a stored name of the path's kind.
QString shownName(const HBXAssetPath& path, const QString& stored) {
  if (path.isUser()) return stored;
  HBXAssetNames* names = HBXAssetNames::instance();
  const QString word = HBXAssetNames::kindWord(path.standardKind());
  return names->isTranslatableCategory(word) ? names->translateAssetString(word, stored) : stored;
}

QString presetExtension(const QString& productName) {
  CFStringRef key = ZRQtStringUtils::createCFStringRefFromQString(productName);
  __ZRProduct* product = key ? ZRProductGetProduct(key) : nullptr;
  if (key) CFRelease(key);
  CFStringRef ext = product ? ZRProductGetPresetExt(product) : nullptr;
  return ext ? ZRQtStringUtils::createQStringFromCFStringRef(ext) : QString();
}

}  // namespace

HBXAssetCategory::HBXAssetCategory(const HBXAssetPath& path, const QString& name)
    : HBXAssetBase(path.category().isEmpty() ? kHBXAssetNodeTopic : kHBXAssetNodeCategory, path, name) {}

int32_t HBXAssetCategory::loadCategories(bool withItems) {
  removeAllChildren();
  HBXAssetPath topic = path();
  topic.setCategory(QString());
  const QString folder = topic.standardPath();
  if (folder.isEmpty()) return kZRNotFoundErr;
  const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::NoSort);
  for (const QFileInfo& entry : entries) {
    const QString stored = entry.fileName();
    if (stored.compare(QLatin1String("Small"), Qt::CaseInsensitive) == 0 || !ZRIsOnePathComponent(stored))
      continue;
    HBXAssetPath categoryPath = topic;
    categoryPath.setCategory(stored);
    HBXAssetCategory* category = new HBXAssetCategory(categoryPath, shownName(categoryPath, stored));
    if (withItems) category->loadItems();
    addChild(category);
    category->Release();
  }
  return 0;
}

int32_t HBXAssetCategory::loadItems() {
  removeAllChildren();
  if (path().category().isEmpty()) return 0;
  const QString folder = path().standardPath();
  if (folder.isEmpty()) return kZRNotFoundErr;
  const QStringList extensions = hbxasset::itemExtensions(path().standardKind(), presetExtension(path().productName()));
  const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::NoSort);
  for (const QFileInfo& entry : entries) {
    if (!extensions.contains(entry.suffix().toLower())) continue;
    const QString stored = entry.fileName();
    if (!ZRIsOnePathComponent(stored)) continue;
    HBXAssetItem* item = new HBXAssetItem(path(), stored, shownName(path(), stored));
    addChild(item);
    item->Release();
  }
  return 0;
}

int32_t HBXAssetCategory::removeFromDisk() {
  const QString name = path().category();
  // The extras the program ships are its own files.
  if (!ZRIsOnePathComponent(name) || path().isShipped()) return kZRBadArgumentErr;
  HBXAssetPath topic = path();
  topic.setCategory(QString());
  const QString kindFolder = topic.standardPath();
  const QString folder = path().standardPath();
  if (kindFolder.isEmpty() || folder.isEmpty()) return kZRBadArgumentErr;
  // The category folder must be the kind folder's own child: never anything the registry
  // could resolve elsewhere.
  if (folder != kindFolder + QLatin1Char('/') + name) return kZRBadArgumentErr;
  return hbxasset::removeTree(folder);
}
