#include "KLRawEngine.h"

#include <ZRCore/ZRLog.h>
#include <ZRDocument/ZRImageFormat.h>
#include <ZRLumex/ZRLumex.h>
#include <ZRQtCore/ZRQtStringUtils.h>

#include <CoreFoundation/CFURL.h>

int32_t KLInitializeRawEngine(const QString& folder) {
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
  CFRelease(cameras);
  CFRelease(spec);
  if (result != 0) ZRLogUTF8("Raw engine: the camera files in %s were refused (%d)\n", folder.toUtf8().constData(), result);
  return result;
}
