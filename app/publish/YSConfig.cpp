/*
 * Reads the optional developer property list into the server address and the switches that the
 * publish controller works from. initialize() finds the file and checks its size, then readData()
 * parses the bytes and takes over the values one by one. A file that is missing, too large or not
 * a dictionary leaves the values set at construction.
 */
#include "YSConfig.h"

#include "YSDefs.h"

#include <ZRCore/ZRUtils.h>
#include <ZRQtRemote/ZRHttp.h>
#include <ZRQtBase/ZRQtStringUtils.h>

#include <CoreFoundation/CFData.h>
#include <CoreFoundation/CFDictionary.h>
#include <CoreFoundation/CFNumber.h>
#include <CoreFoundation/CFString.h>

#include <QFile>
#include <QFileInfo>
#include <QUrl>

namespace {

// The integer under the key: 0 when missing or not a number (as a missing key reads).
int32_t intValue(CFDictionaryRef dictionary, const char* key) {
  CFStringRef name = CFStringCreateWithCString(kCFAllocatorDefault, key, kCFStringEncodingUTF8);
  const void* value = CFDictionaryGetValue(dictionary, name);
  CFRelease(name);
  // A property list boolean is a CFBoolean, not a CFNumber, so a switch written as true reads 0
  // here; the file must hold the integer 1.
  if (value == nullptr || CFGetTypeID(value) != CFNumberGetTypeID()) return 0;
  int32_t out = 0;
  if (!CFNumberGetValue(static_cast<CFNumberRef>(value), kCFNumberSInt32Type, &out)) return 0;
  return out;
}

}  // namespace

YSConfig::YSConfig(const QString& defaultServer) : mServer(defaultServer) {}

bool YSConfig::isAcceptableServer(const QString& address) { return ZRHttp::isAllowedUrl(QUrl(address)); }

void YSConfig::initialize(const QString& folder) {
  const QString path = folder + QLatin1Char('/') + QLatin1String(kFileName);
  const QFileInfo info(path);
  if (!info.exists()) return;
  if (!info.isFile() || info.size() > kMaxFileBytes) {
    ZRQtLog::log(YSDefs::sLogParams(), 1, QStringLiteral("dev_server.plist ignored: not a small file"));
    return;
  }
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return;
  // Asks for one byte more than the limit: a file that grew after the size check comes back as
  // 65537 bytes, and readData() turns it down.
  readData(file.read(kMaxFileBytes + 1));
}

void YSConfig::readData(const QByteArray& bytes) {
  if (bytes.size() > kMaxFileBytes) return;
  CFDataRef data = CFDataCreate(kCFAllocatorDefault, reinterpret_cast<const UInt8*>(bytes.constData()), bytes.size());
  CFPropertyListRef list = ZRUtilsCreatePropertyListFromXMLData(kCFAllocatorDefault, data, 0, nullptr);
  CFRelease(data);
  if (list == nullptr) return;
  if (CFGetTypeID(list) != CFDictionaryGetTypeID()) {
    CFRelease(list);
    return;
  }
  auto dictionary = static_cast<CFDictionaryRef>(list);
  // The value is borrowed from the dictionary, so it is copied into a QString before the list is
  // released.
  const void* server = CFDictionaryGetValue(dictionary, CFSTR("server"));
  if (server != nullptr && CFGetTypeID(server) == CFStringGetTypeID()) {
    const QString address = ZRQtStringUtils::createQStringFromCFStringRef(static_cast<CFStringRef>(server));
    if (isAcceptableServer(address)) {
      mServer = address;
    } else {
      ZRQtLog::log(YSDefs::sLogParams(), 1, QStringLiteral("dev_server.plist: server ignored (https or loopback only)"));
    }
  }
  mLogCurl = intValue(dictionary, "log_curl") != 0;
  mAllowPublish = intValue(dictionary, "allow_publish") != 0;
  mDebug = intValue(dictionary, "debug") != 0;
  const int32_t level = intValue(dictionary, "log_level");
  // A missing or zero level becomes 1; a level of 3 stays 3.
  mLogLevel = level == 0 ? 1 : level;
  CFRelease(list);
}
