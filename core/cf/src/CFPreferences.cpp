// Preferences per application id, kept with QSettings in the INI form in
// "$XDG_CONFIG_HOME/<app id>.conf" (~/.config when the variable is unset). Each value is
// stored as the text of its XML property list, so every property-list kind comes back as
// it went in. "Any host" and "current host" share the one store of the application: a
// desktop user's settings live on one machine.
#include "CFInternal.h"

#include <CoreFoundation/CFBundle.h>
#include <CoreFoundation/CFData.h>
#include <CoreFoundation/CFNumber.h>
#include <CoreFoundation/CFPreferences.h>

#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QSettings>
#include <QTemporaryFile>

#include <atomic>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

namespace {

// Guards gStores and every use of the QSettings objects in it. Each public function takes
// it only around its QSettings calls (reading, writing or syncing one store); turning
// values into and out of property-list text, and finding the main bundle's identifier,
// happen outside it.
std::mutex gLock;
// The open stores by application id; never destroyed, flushed at exit.
std::map<QString, std::unique_ptr<QSettings>>* gStores = nullptr;

QString configFolder() {
  // Relative values are ignored, as the XDG base-directory rules ask.
  const QByteArray xdg = qgetenv("XDG_CONFIG_HOME");
  if (xdg.startsWith('/')) return QFile::decodeName(xdg);
  return QDir::homePath() + QStringLiteral("/.config");
}

// The stores keep Qt's INI form, read and written through a format of our own that wraps
// it. The file is replaced as a whole on every write (a new file renamed over the old),
// but Qt's replacement buffers the bytes and, when a full disk refuses them, still puts
// the cut file in place of the user's settings and reports success. This format writes
// the INI text into a scratch file first, checks that it reads back whole, hands the
// bytes over and pushes them out itself, so a refusal fails the write and the old file
// stays.
bool ReadIni(QIODevice& device, QSettings::SettingsMap& map) {
  QTemporaryFile copy;
  if (!copy.open()) return false;
  const QByteArray bytes = device.readAll();
  if (copy.write(bytes) != bytes.size() || !copy.flush()) return false;
  QSettings ini(copy.fileName(), QSettings::IniFormat);
  for (const QString& key : ini.allKeys()) map.insert(key, ini.value(key));
  return ini.status() == QSettings::NoError;
}

// Whether the last write of a store failed. A QSettings object keeps the first error it
// met for good, so the synchronisation asks this instead (gLock is held around every
// explicit sync; atomic for the syncs Qt makes on its own).
std::atomic<bool> gWriteFailed{false};

bool WriteIniBytes(QIODevice& device, const QSettings::SettingsMap& map) {
  QTemporaryFile copy;
  if (!copy.open()) return false;
  copy.close();
  {
    QSettings ini(copy.fileName(), QSettings::IniFormat);
    for (auto entry = map.constBegin(); entry != map.constEnd(); ++entry) ini.setValue(entry.key(), entry.value());
    ini.sync();
    if (ini.status() != QSettings::NoError) return false;
  }
  QSettings::SettingsMap back;
  QFile written(copy.fileName());
  if (!written.open(QIODevice::ReadOnly) || !ReadIni(written, back) || back != map) return false;
  written.seek(0);
  const QByteArray bytes = written.readAll();
  if (device.write(bytes) != bytes.size()) return false;
  auto* file = qobject_cast<QFileDevice*>(&device);
  return !file || file->flush();
}

bool WriteIni(QIODevice& device, const QSettings::SettingsMap& map) {
  const bool written = WriteIniBytes(device, map);
  if (!written) gWriteFailed = true;
  return written;
}

QSettings::Format IniFormat() {
  static const QSettings::Format format = QSettings::registerFormat(QStringLiteral("conf"), ReadIni, WriteIni);
  return format;
}

// The id becomes a file name: refused when it could name a file outside the folder.
bool isSafeApplicationID(const QString& id) {
  return !id.isEmpty() && !id.contains(u'/') && !id.contains(u'\\') && !id.contains(QLatin1String("..")) &&
         !id.contains(QChar(0));
}

std::optional<QString> applicationIDText(CFStringRef applicationID) {
  if (!applicationID) return std::nullopt;
  QString id;
  if (CFEqual(applicationID, kCFPreferencesCurrentApplication)) {
    const CFStringRef identifier = CFBundleGetIdentifier(CFBundleGetMainBundle());
    id = identifier ? zrcfQString(identifier) : QStringLiteral("corvane");
  } else {
    id = zrcfQString(applicationID);
  }
  if (!isSafeApplicationID(id)) return std::nullopt;
  return id;
}

void flushAllAtExit() {
  std::lock_guard<std::mutex> guard(gLock);
  if (!gStores) return;
  for (auto& entry : *gStores) entry.second->sync();
}

// The store of the application; gLock must be held.
QSettings* storeFor(const QString& id) {
  if (!gStores) gStores = new std::map<QString, std::unique_ptr<QSettings>>();
  auto found = gStores->find(id);
  if (found != gStores->end()) return found->second.get();
  auto settings = std::make_unique<QSettings>(configFolder() + u'/' + id + QStringLiteral(".conf"), IniFormat());
  QSettings* store = settings.get();
  const bool first = gStores->empty();
  gStores->emplace(id, std::move(settings));
  // Registered after Qt's own settings state exists, so the flush runs before that state
  // is torn down at exit.
  if (first) std::atexit(flushAllAtExit);
  return store;
}

std::optional<QString> keyText(CFStringRef key) {
  if (!key || CFGetTypeID(key) != CFStringGetTypeID()) return std::nullopt;
  const QString text = zrcfQString(key);
  if (text.isEmpty()) return std::nullopt;
  return text;
}

bool isCurrentUser(CFStringRef userName) { return userName && CFEqual(userName, kCFPreferencesCurrentUser); }

bool isKnownHost(CFStringRef hostName) {
  return hostName && (CFEqual(hostName, kCFPreferencesAnyHost) || CFEqual(hostName, kCFPreferencesCurrentHost));
}

}  // namespace

CFPropertyListRef CFPreferencesCopyAppValue(CFStringRef key, CFStringRef applicationID) try {
  const ZRLibraryCall call;
  const std::optional<QString> name = keyText(key);
  const std::optional<QString> id = applicationIDText(applicationID);
  if (!name || !id) return nullptr;
  QByteArray xml;
  {
    std::lock_guard<std::mutex> guard(gLock);
    const QVariant stored = storeFor(*id)->value(*name);
    if (stored.type() != QVariant::String) return nullptr;
    xml = stored.toString().toUtf8();
  }
  CFDataRef data = CFDataCreate(kCFAllocatorDefault, reinterpret_cast<const UInt8*>(xml.constData()), xml.size());
  if (!data) return nullptr;
  CFPropertyListRef value = CFPropertyListCreateWithData(kCFAllocatorDefault, data, kCFPropertyListImmutable, nullptr, nullptr);
  CFRelease(data);
  return value;
} CF_CATCH_RETURN(nullptr)

void CFPreferencesSetAppValue(CFStringRef key, CFPropertyListRef value, CFStringRef applicationID) try {
  const ZRLibraryCall call;
  const std::optional<QString> name = keyText(key);
  const std::optional<QString> id = applicationIDText(applicationID);
  if (!name || !id) return;
  QString xml;
  if (value) {
    // A value that is not a property list is not stored.
    CFDataRef data = CFPropertyListCreateXMLData(kCFAllocatorDefault, value);
    if (!data) return;
    xml = QString::fromUtf8(reinterpret_cast<const char*>(CFDataGetBytePtr(data)), static_cast<int>(CFDataGetLength(data)));
    CFRelease(data);
  }
  std::lock_guard<std::mutex> guard(gLock);
  QSettings* store = storeFor(*id);
  if (value) store->setValue(*name, xml);
  else store->remove(*name);
} CF_CATCH_VOID

Boolean CFPreferencesAppSynchronize(CFStringRef applicationID) try {
  const ZRLibraryCall call;
  const std::optional<QString> id = applicationIDText(applicationID);
  if (!id) return false;
  std::lock_guard<std::mutex> guard(gLock);
  QSettings* store = storeFor(*id);
  const bool failedBefore = store->status() != QSettings::NoError;
  gWriteFailed = false;
  store->sync();
  // A store that failed once keeps saying so: then only this write counts.
  return !gWriteFailed && (failedBefore || store->status() == QSettings::NoError);
} CF_CATCH_RETURN(false)

Boolean CFPreferencesGetAppBooleanValue(CFStringRef key, CFStringRef applicationID,
                                        Boolean* keyExistsAndHasValidFormat) try {
  const ZRLibraryCall call;
  CFPropertyListRef value = CFPreferencesCopyAppValue(key, applicationID);
  bool valid = false;
  bool result = false;
  if (value) {
    const CFTypeID type = CFGetTypeID(value);
    if (type == CFBooleanGetTypeID()) {
      valid = true;
      result = CFBooleanGetValue(static_cast<CFBooleanRef>(value));
    } else if (type == CFNumberGetTypeID()) {
      double number = 0;
      CFNumberGetValue(static_cast<CFNumberRef>(value), kCFNumberFloat64Type, &number);
      valid = true;
      result = number != 0;
    } else if (type == CFStringGetTypeID()) {
      const QString text = zrcfQString(static_cast<CFStringRef>(value));
      if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || text.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0) {
        valid = true;
        result = true;
      } else if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0 ||
                 text.compare(QLatin1String("no"), Qt::CaseInsensitive) == 0) {
        valid = true;
      }
    }
    CFRelease(value);
  }
  if (keyExistsAndHasValidFormat) *keyExistsAndHasValidFormat = valid;
  return result;
} CF_CATCH_RETURN(false)

CFIndex CFPreferencesGetAppIntegerValue(CFStringRef key, CFStringRef applicationID,
                                        Boolean* keyExistsAndHasValidFormat) try {
  const ZRLibraryCall call;
  CFPropertyListRef value = CFPreferencesCopyAppValue(key, applicationID);
  bool valid = false;
  CFIndex result = 0;
  if (value) {
    const CFTypeID type = CFGetTypeID(value);
    if (type == CFNumberGetTypeID()) {
      CFNumberGetValue(static_cast<CFNumberRef>(value), kCFNumberCFIndexType, &result);
      valid = true;
    } else if (type == CFStringGetTypeID()) {
      bool ok = false;
      const qlonglong number = zrcfQString(static_cast<CFStringRef>(value)).trimmed().toLongLong(&ok);
      if (ok) {
        valid = true;
        result = static_cast<CFIndex>(number);
      }
    }
    CFRelease(value);
  }
  if (keyExistsAndHasValidFormat) *keyExistsAndHasValidFormat = valid;
  return result;
} CF_CATCH_RETURN(0)

CFPropertyListRef CFPreferencesCopyValue(CFStringRef key, CFStringRef applicationID, CFStringRef userName,
                                         CFStringRef hostName) try {
  const ZRLibraryCall call;
  if (!isCurrentUser(userName) || !isKnownHost(hostName)) return nullptr;
  return CFPreferencesCopyAppValue(key, applicationID);
} CF_CATCH_RETURN(nullptr)

void CFPreferencesSetValue(CFStringRef key, CFPropertyListRef value, CFStringRef applicationID, CFStringRef userName,
                           CFStringRef hostName) try {
  const ZRLibraryCall call;
  if (!isCurrentUser(userName) || !isKnownHost(hostName)) return;
  CFPreferencesSetAppValue(key, value, applicationID);
} CF_CATCH_VOID

Boolean CFPreferencesSynchronize(CFStringRef applicationID, CFStringRef userName, CFStringRef hostName) try {
  const ZRLibraryCall call;
  if (!isCurrentUser(userName) || !isKnownHost(hostName)) return false;
  return CFPreferencesAppSynchronize(applicationID);
} CF_CATCH_RETURN(false)
