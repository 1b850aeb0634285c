#include <HBX/HBXAssetPath.h>

#include "HBXAssetFiles.h"
#include <CoreFoundation/ZRCFRef.h>

#include <ZRCore/CBaseCoreFile.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRProduct.h>
#include <ZRCore/ZRPathComponent.h>
#include <ZRQtBase/ZRQtPath.h>
#include <ZRQtBase/ZRQtPathUtils.h>
#include <ZRQtBase/ZRQtStringUtils.h>

namespace {

// The support kinds of the shipped extras: borders (5 small, 6 full size) and textures (7,
// 8), as the product registry numbers them.
bool isShippedKind(int32_t kind) { return kind >= 5 && kind <= 8; }
bool isSmallKind(int32_t kind) { return kind == 5 || kind == 7; }

}  // namespace

HBXAssetPath::HBXAssetPath(const QString& productName, int32_t standardKind, int32_t smallKind, bool user)
    : HBXAssetPath(productName, standardKind, smallKind, user ? kUser : kShared) {}

HBXAssetPath::HBXAssetPath(const QString& productName, int32_t standardKind, int32_t smallKind, Domain domain)
    : mProductName(productName), mStandardKind(standardKind), mSmallKind(smallKind), mDomain(domain) {}

int32_t HBXAssetPath::resolveShipped(int32_t kind, QString& folder) const {
  if (!isShippedKind(kind)) return kZRNotFoundErr;
  if (!mCategory.isEmpty() && !ZRIsOnePathComponent(mCategory)) return kZRBadArgumentErr;
  ZRQtPath resources;
  if (ZRQtPathUtils::getFolderPath(nullptr, kZRFolderTypeResources, QString(), resources) != 0) return kZRNotFoundErr;
  QString root = resources.text();
  while (root.size() > 1 && root.endsWith(QLatin1Char('/'))) root.chop(1);
  if (root.isEmpty()) return kZRNotFoundErr;
  folder = root + QStringLiteral("/Extras/") + (kind <= 6 ? QStringLiteral("Borders") : QStringLiteral("Textures"));
  if (!mCategory.isEmpty()) {
    folder += QLatin1Char('/') + mCategory;
    if (isSmallKind(kind)) folder += QStringLiteral("/Small");
  }
  return 0;
}

int32_t HBXAssetPath::resolve(int32_t kind, bool create, QString& folder) const {
  folder.clear();
  if (kind == 0) return kZRNotFoundErr;
  if (mDomain == kShipped) {
    // The program's own files: read where they are, never made.
    if (create) return kZRNotFoundErr;
    const int32_t result = resolveShipped(kind, folder);
    if (result != 0) folder.clear();
    return result;
  }
  ZRCFRef<CFStringRef> name(ZRQtStringUtils::createCFStringRefFromQString(mProductName));
  __ZRProduct* product = name ? ZRProductGetProduct(name.get()) : nullptr;
  if (product == nullptr) return kZRNotFoundErr;
  ZRCFRef<CFStringRef> category(mCategory.isEmpty() ? nullptr
                                                     : ZRQtStringUtils::createCFStringRefFromQString(mCategory));
  CFURLRef url = nullptr;
  const int32_t result = ZRProductGetSupportURLCopy(product, isUser(), kind, category.get(), create, url);
  if (result != 0) return result;
  if (url == nullptr) return kZRNotFoundErr;
  folder = ZRQtStringUtils::createQStringFromFileSystemRepresentation(url);
  CFRelease(url);
  while (folder.size() > 1 && folder.endsWith(QLatin1Char('/'))) folder.chop(1);
  return folder.isEmpty() ? kZRNotFoundErr : 0;
}

QString HBXAssetPath::standardPath() const {
  QString folder;
  resolve(mStandardKind, false, folder);
  return folder;
}

QString HBXAssetPath::smallPath() const {
  QString folder;
  resolve(mSmallKind, false, folder);
  return folder;
}

int32_t HBXAssetPath::createStandardPath(QString& folder) const { return resolve(mStandardKind, true, folder); }

int32_t HBXAssetPath::createSmallPath(QString& folder) const { return resolve(mSmallKind, true, folder); }

bool HBXAssetPath::operator==(const HBXAssetPath& other) const {
  return mProductName == other.mProductName && mStandardKind == other.mStandardKind &&
         mSmallKind == other.mSmallKind && mDomain == other.mDomain && mCategory == other.mCategory;
}
