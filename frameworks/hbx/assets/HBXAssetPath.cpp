#include <HBX/HBXAssetPath.h>

#include "HBXCFRef.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRProduct.h>
#include <ZRQtCore/ZRQtStringUtils.h>

HBXAssetPath::HBXAssetPath(const QString& productName, int32_t standardKind, int32_t smallKind, bool user)
    : mProductName(productName), mStandardKind(standardKind), mSmallKind(smallKind), mUser(user) {}

int32_t HBXAssetPath::resolve(int32_t kind, bool create, QString& folder) const {
  folder.clear();
  if (kind == 0) return kZRNotFoundErr;
  HBXCFRef<CFStringRef> name(ZRQtStringUtils::createCFStringRefFromQString(mProductName));
  __ZRProduct* product = name ? ZRProductGetProduct(name.get()) : nullptr;
  if (product == nullptr) return kZRNotFoundErr;
  HBXCFRef<CFStringRef> category(mCategory.isEmpty() ? nullptr
                                                     : ZRQtStringUtils::createCFStringRefFromQString(mCategory));
  CFURLRef url = nullptr;
  const int32_t result = ZRProductGetSupportURLCopy(product, mUser, kind, category.get(), create, url);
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
         mSmallKind == other.mSmallKind && mUser == other.mUser && mCategory == other.mCategory;
}
