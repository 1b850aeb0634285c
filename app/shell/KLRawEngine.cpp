/*
 * Finds the folder with the camera files and starts the raw engine from it. KLCameraFileFolders
 * lists the candidates, KLFindCameraFiles picks one and KLInitializeRawEngine takes the chosen
 * folder; the caller joins the three.
 */
#include "KLRawEngine.h"

#include <ZRCore/CBaseCoreFile.h>
#include <ZRCore/ZRLog.h>
#include <ZRDocument/ZRImageFormat.h>
#include <ZRLumex/ZRLumex.h>
#include <ZRQtBase/ZRQtPath.h>
#include <ZRQtBase/ZRQtPathUtils.h>
#include <ZRQtBase/ZRQtStringUtils.h>

#include <CoreFoundation/CFURL.h>

#include <QFileInfo>

int32_t KLInitializeRawEngine(const QString& folder) {
  // The caller owns the URL returned and must release it.
  auto url = [&folder](const char* name) {
    CFStringRef path = ZRQtStringUtils::createCFStringRefFromQString(folder + QLatin1Char('/') + QLatin1String(name));
    CFURLRef made = CFURLCreateWithFileSystemPath(kCFAllocatorDefault, path, kCFURLPOSIXPathStyle, false);
    CFRelease(path);
    return made;
  };
  CFURLRef cameras = url("cameras.xml");
  CFURLRef spec = url("camera_spec.jsn");
  // The readers keep their own references; without them every raw photo would be refused
  // as if the engine had never started.
  ZRImageFormatSetRawConfigFiles(cameras, spec);
  const int32_t result = ZRLumexInit(cameras, spec);
  // Released only after both calls have used them, and on failure too.
  CFRelease(cameras);
  CFRelease(spec);
  if (result != 0) ZRLogUTF8("Raw engine: the camera files in %s were refused (%d)\n", folder.toUtf8().constData(), result);
  return result;
}

// Lists folders without checking that they hold the files. A folder that is empty or cannot be
// determined is left out.
QStringList KLCameraFileFolders(const QString& productKey) {
  QStringList folders;
  for (const ZRQtPath& candidate : {ZRQtPathUtils::getUserAppDataPathForProduct(productKey),
                                    ZRQtPathUtils::getSystemDataPathForProduct(productKey)})
    if (!candidate.isEmpty()) folders.append(candidate.text());
  ZRQtPath resources;
  if (ZRQtPathUtils::getFolderPath(nullptr, kZRFolderTypeResources, QString(), resources) == 0 && !resources.isEmpty())
    folders.append(resources.text());
  return folders;
}

// Both files must be in the same folder: one with only cameras.xml is passed over, so the two are
// never mixed from different places.
QString KLFindCameraFiles(const QStringList& folders) {
  for (const QString& folder : folders) {
    if (QFileInfo::exists(folder + QStringLiteral("/cameras.xml")) &&
        QFileInfo::exists(folder + QStringLiteral("/camera_spec.jsn")))
      return folder;
  }
  return QString();
}
