#include "KLMonitorProfile.h"

#include <ZRCore/ZRColorProfile.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QVariant>

namespace {

const QString kService = QStringLiteral("org.freedesktop.ColorManager");
const QString kManagerPath = QStringLiteral("/org/freedesktop/ColorManager");
const QString kManagerInterface = QStringLiteral("org.freedesktop.ColorManager");
const QString kDeviceInterface = QStringLiteral("org.freedesktop.ColorManager.Device");
const QString kProfileInterface = QStringLiteral("org.freedesktop.ColorManager.Profile");
const QString kPropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");

// A daemon that hangs must not hold the start for long.
constexpr int kCallTimeoutMs = 2000;
constexpr qint64 kLargestProfile = 64LL << 20;
// An ICC profile's header is 128 bytes and carries the signature "acsp" at byte 36.
constexpr int kICCHeaderSize = 128;
constexpr int kSignatureOffset = 36;

// The reply's first argument, or an invalid value when the call failed.
QVariant call(const QDBusConnection& bus, const QString& path, const QString& interface, const QString& method,
              const QVariantList& arguments) {
  QDBusMessage message = QDBusMessage::createMethodCall(kService, path, interface, method);
  message.setArguments(arguments);
  const QDBusMessage reply = bus.call(message, QDBus::Block, kCallTimeoutMs);
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return {};
  return reply.arguments().first();
}

QVariant property(const QDBusConnection& bus, const QString& path, const QString& interface, const QString& name) {
  const QVariant answer = call(bus, path, kPropertiesInterface, QStringLiteral("Get"), {interface, name});
  return answer.canConvert<QDBusVariant>() ? answer.value<QDBusVariant>().variant() : answer;
}

// Whether the daemon is on the bus now. Only a daemon that runs is asked: a call to it by
// name would have the bus start one.
bool daemonRuns(const QDBusConnection& bus) {
  QDBusMessage message =
      QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                     QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"));
  message << kService;
  const QDBusMessage answer = bus.call(message, QDBus::Block, kCallTimeoutMs);
  return answer.type() == QDBusMessage::ReplyMessage && !answer.arguments().isEmpty() &&
         answer.arguments().first().toBool();
}

QList<QDBusObjectPath> objectPaths(const QVariant& value) {
  if (value.userType() == qMetaTypeId<QDBusArgument>()) return qdbus_cast<QList<QDBusObjectPath>>(value);
  return value.value<QList<QDBusObjectPath>>();
}

bool looksLikeICC(const QByteArray& bytes) {
  return bytes.size() >= kICCHeaderSize && bytes.mid(kSignatureOffset, 4) == "acsp";
}

QByteArray readProfileFile(const QString& path) {
  const QFileInfo info(path);
  if (path.isEmpty() || !info.isFile() || info.size() > kLargestProfile) return {};
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray bytes = file.read(kLargestProfile);
  return looksLikeICC(bytes) ? bytes : QByteArray();
}

// Makes the bytes the monitor profile; 0 when the engine loaded them.
int32_t setMonitor(const QByteArray& bytes) {
  CFDataRef data = CFDataCreate(kCFAllocatorDefault, reinterpret_cast<const UInt8*>(bytes.constData()), bytes.size());
  if (!data) return kZRAllocationErr;
  const int32_t result = ZRColorProfileSetMonitorICCProfile(data);  // logs its own failure
  CFRelease(data);
  return result;
}

QByteArray bytesOf(CFDataRef data) {
  if (!data) return {};
  QByteArray bytes(reinterpret_cast<const char*>(CFDataGetBytePtr(data)), static_cast<int>(CFDataGetLength(data)));
  CFRelease(data);
  return bytes;
}

}  // namespace

QByteArray KLMonitorProfile::colorDaemonProfile(const QDBusConnection& bus) {
  if (!bus.isConnected() || !daemonRuns(bus)) return {};
  const QVariant displays =
      call(bus, kManagerPath, kManagerInterface, QStringLiteral("GetDevicesByKind"), {QStringLiteral("display")});
  for (const QDBusObjectPath& device : objectPaths(displays)) {
    // A device's profiles come default first.
    const QList<QDBusObjectPath> profiles =
        objectPaths(property(bus, device.path(), kDeviceInterface, QStringLiteral("Profiles")));
    if (profiles.isEmpty()) continue;
    const QString file =
        property(bus, profiles.first().path(), kProfileInterface, QStringLiteral("Filename")).toString();
    const QByteArray bytes = readProfileFile(file);
    if (!bytes.isEmpty()) return bytes;
  }
  return {};
}

int32_t KLMonitorProfile::install(Source* used) { return install(QDBusConnection::systemBus(), used); }

int32_t KLMonitorProfile::install(const QDBusConnection& bus, Source* used) {
  if (used != nullptr) *used = kNone;
  CFDataRef display = nullptr;
  ZRColorProfileCopyDisplayServerICC(&display);  // logs its own failure
  const QByteArray fromDisplay = bytesOf(display);
  if (!fromDisplay.isEmpty() && setMonitor(fromDisplay) == 0) {
    ZRLogUTF8("Monitor profile: the display server's (%d bytes)\n", int(fromDisplay.size()));
    if (used != nullptr) *used = kDisplayServer;
    return 0;
  }
  const QByteArray fromDaemon = colorDaemonProfile(bus);
  if (!fromDaemon.isEmpty() && setMonitor(fromDaemon) == 0) {
    ZRLogUTF8("Monitor profile: the colour daemon's (%d bytes)\n", int(fromDaemon.size()));
    if (used != nullptr) *used = kColorDaemon;
    return 0;
  }
  __ZRColorProfile* srgb = ZRColorProfileCreateStandard(kZRColorProfileSRGB);
  if (srgb == nullptr) {
    ZR_LOG_EVENT(kZRStandardProfileErr2);
    return kZRStandardProfileErr2;
  }
  const QByteArray standard = bytesOf(ZRColorProfileGetICCData(srgb));
  ZRColorProfileRelease(srgb);
  const int32_t result = standard.isEmpty() ? kZRNoResultErr : setMonitor(standard);
  if (result != 0) {
    if (standard.isEmpty()) ZR_LOG_EVENT(result);
    return result;
  }
  ZRLogUTF8("Monitor profile: sRGB (the display publishes none)\n");
  if (used != nullptr) *used = kStandardSRGB;
  return 0;
}
