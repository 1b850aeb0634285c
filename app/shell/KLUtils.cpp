/*
 * Reaches a product's settings store, data folder and log through its product key or module
 * identifier, and answers small questions about files and modifier keys. Both ways of making a
 * store end in one helper, which takes the preference name found in the product's record. Core
 * Foundation objects created or copied here are released here, before the method returns. No state
 * is kept between calls.
 */
#include "KLUtils.h"

#include "KLHostConfig.h"

#include <HBX/HBXSettings.h>
#include <ZRAppKit/ZRDesktopServices.h>
#include <ZRCore/ZRLog.h>
#include <ZRCore/ZRProduct.h>
#include <ZRQtCore/ZRQtPathUtils.h>
#include <ZRQtCore/ZRQtStringUtils.h>

#include <CoreFoundation/CFURL.h>

#include <QApplication>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace {

// The preference name of the product with that key: the store's file name.
QString prefNameFor(CFStringRef productKey) {
  __ZRProduct* product = ZRProductGetProduct(productKey);
  if (product == nullptr) return QString();
  return ZRQtStringUtils::createQStringFromCFStringRef(ZRProductGetPrefName(product));
}

// An empty name is how a failed product lookup arrives here, so it is logged and ends in null
// without a store being asked for.
HBXSettings* createStore(const QString& prefName) {
  if (prefName.isEmpty()) {
    ZR_LOG_EVENT(1016);
    return nullptr;
  }
  HBXSettings* settings = nullptr;
  if (HBXSettings::create(prefName, settings) != 0) return nullptr;
  return settings;
}

}  // namespace

HBXSettings* KLUtils::CreateSettingsForProduct(const QString& name) {
  CFStringRef key = ZRQtStringUtils::createCFStringRefFromQString(name);
  if (key == nullptr) return nullptr;
  const QString prefName = prefNameFor(key);
  // The key serves the lookup alone, so it goes before the store is made and no later return has
  // to free it.
  CFRelease(key);
  return createStore(prefName);
}

HBXSettings* KLUtils::CreateSettingsForProductByID(CFStringRef pluginID) {
  __ZRProduct* product = ZRProductGetProductWithHBXPluginID(pluginID);
  if (product == nullptr) {
    ZR_LOG_EVENT(1016);
    return nullptr;
  }
  return createStore(ZRQtStringUtils::createQStringFromCFStringRef(ZRProductGetPrefName(product)));
}

QStringList KLUtils::getFilesInList(const QStringList& paths) {
  QStringList out;
  for (const QString& p : paths)
    if (QFileInfo::exists(p)) out.append(p);
  return out;
}

bool KLUtils::isFileWriteable(const QString& path) {
  if (path.isEmpty()) return false;
  // access() fails for a file that does not exist, so a missing file answers false.
  return ::access(QFile::encodeName(path).constData(), W_OK) == 0;
}

bool KLUtils::isPathWriteable(const ZRQtPath& path) { return isPathWriteable(path.text()); }

bool KLUtils::isPathWriteable(const QString& path) {
  if (path.isEmpty()) return false;
  const QFileInfo info(path);
  // Anything that is not an existing folder is judged by the folder above it, so a file yet to be
  // created can be asked about: for "/a/b.psd" the test is made on "/a".
  const QString target = info.isDir() ? path : info.path();
  return ::access(QFile::encodeName(target).constData(), W_OK) == 0;
}

ZRQtPath KLUtils::userAppDataPath() {
  return ZRQtPathUtils::getUserAppDataPathForProduct(KLHostConfig::sharedInstance()->productKey());
}

QString KLUtils::logFilePath() {
  CFStringRef key = ZRQtStringUtils::createCFStringRefFromQString(KLHostConfig::sharedInstance()->productKey());
  __ZRProduct* product = key != nullptr ? ZRProductGetProduct(key) : nullptr;
  if (key != nullptr) CFRelease(key);
  if (product == nullptr) return QString();
  CFURLRef url = nullptr;
  if (ZRProductGetLogFilePathCopy(product, url) != 0 || url == nullptr) return QString();
  const QString path = ZRQtStringUtils::createQStringFromFileSystemRepresentation(url);
  CFRelease(url);
  return path;
}

void KLUtils::openLog() {
  const QString path = logFilePath();
  if (!path.isEmpty()) ZRDesktopServices::openPath(path);
}

bool KLUtils::isShiftKeyPressed() { return QApplication::queryKeyboardModifiers() & Qt::ShiftModifier; }

bool KLUtils::isOptionKeyPressed() { return QApplication::queryKeyboardModifiers() & Qt::AltModifier; }
