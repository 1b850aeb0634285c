/*
 * Fetches ICC profile bytes for a display or a named device by asking the colour manager over
 * D-Bus. Both lookups first check that the service is running, then resolve a device object, take
 * its first profile, read that profile's file name and load the file. Every failure along the way,
 * from a closed bus to a file that is not a profile, comes back as an empty byte array, so callers
 * have a single case to handle.
 */
#include "KLColorDaemon.h"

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
// 64 MiB, or 67,108,864 bytes.
constexpr qint64 kLargestProfile = 64LL << 20;
// An ICC profile's header is 128 bytes and carries the signature "acsp" at byte 36.
constexpr int kICCHeaderSize = 128;
constexpr int kSignatureOffset = 36;

// The reply's first argument, or an invalid value when the call failed.
QVariant call(const QDBusConnection& bus, const QString& path, const QString& interface, const QString& method,
              const QVariantList& arguments) {
  QDBusMessage message = QDBusMessage::createMethodCall(kService, path, interface, method);
  message.setArguments(arguments);
  // Blocks the calling thread. The limit applies to each call, not to a whole lookup:
  // displayProfile with one device can make four calls, so up to about 8 seconds.
  const QDBusMessage reply = bus.call(message, QDBus::Block, kCallTimeoutMs);
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return {};
  return reply.arguments().first();
}

QVariant property(const QDBusConnection& bus, const QString& path, const QString& interface, const QString& name) {
  const QVariant answer = call(bus, path, kPropertiesInterface, QStringLiteral("Get"), {interface, name});
  // Get wraps the property's value in a D-Bus variant, which is taken off here. After a failed
  // call the invalid value passes through and later converts to an empty list or string.
  return answer.canConvert<QDBusVariant>() ? answer.value<QDBusVariant>().variant() : answer;
}

// Whether the daemon is on the bus now. Only a daemon that runs is asked: a call to it by
// name would have the bus start one.
bool daemonRuns(const QDBusConnection& bus) {
  QDBusMessage message =
      QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                     QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"));
  // The question goes to the bus itself, with the service name only as an argument, so asking does
  // not start the service.
  message << kService;
  const QDBusMessage answer = bus.call(message, QDBus::Block, kCallTimeoutMs);
  return answer.type() == QDBusMessage::ReplyMessage && !answer.arguments().isEmpty() &&
         answer.arguments().first().toBool();
}

QList<QDBusObjectPath> objectPaths(const QVariant& value) {
  // A list can arrive still marshalled, as a QDBusArgument, or already converted to the list type,
  // so both forms are accepted. An invalid value gives an empty list.
  if (value.userType() == qMetaTypeId<QDBusArgument>()) return qdbus_cast<QList<QDBusObjectPath>>(value);
  return value.value<QList<QDBusObjectPath>>();
}

bool looksLikeICC(const QByteArray& bytes) {
  // The size test comes first, so bytes 36 to 39 exist when they are compared.
  return bytes.size() >= kICCHeaderSize && bytes.mid(kSignatureOffset, 4) == "acsp";
}

}  // namespace

QByteArray KLColorDaemon::readProfileFile(const QString& path) {
  const QFileInfo info(path);
  // The size is checked before anything is read, and the read below has the same cap in case the
  // file grows in between.
  if (path.isEmpty() || !info.isFile() || info.size() > kLargestProfile) return {};
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray bytes = file.read(kLargestProfile);
  return looksLikeICC(bytes) ? bytes : QByteArray();
}

namespace {

// The default profile's bytes of a device.
QByteArray defaultProfileOf(const QDBusConnection& bus, const QDBusObjectPath& device) {
  // A device's profiles come default first.
  const QList<QDBusObjectPath> profiles =
      objectPaths(property(bus, device.path(), kDeviceInterface, QStringLiteral("Profiles")));
  // Only the first profile is tried: if its file cannot be read, the result is empty even when the
  // device has others.
  if (profiles.isEmpty()) return {};
  return KLColorDaemon::readProfileFile(
      property(bus, profiles.first().path(), kProfileInterface, QStringLiteral("Filename")).toString());
}

}  // namespace

QByteArray KLColorDaemon::displayProfile(const QDBusConnection& bus) {
  if (!bus.isConnected() || !daemonRuns(bus)) return {};
  const QVariant displays =
      call(bus, kManagerPath, kManagerInterface, QStringLiteral("GetDevicesByKind"), {QStringLiteral("display")});
  // Devices are tried in the order of the reply, and the first one with a readable profile wins,
  // so with several displays the result is not tied to a particular screen.
  for (const QDBusObjectPath& device : objectPaths(displays)) {
    const QByteArray bytes = defaultProfileOf(bus, device);
    if (!bytes.isEmpty()) return bytes;
  }
  return {};
}

QByteArray KLColorDaemon::deviceProfile(const QDBusConnection& bus, const QString& deviceId) {
  if (deviceId.isEmpty() || !bus.isConnected() || !daemonRuns(bus)) return {};
  const QVariant device = call(bus, kManagerPath, kManagerInterface, QStringLiteral("FindDeviceById"), {deviceId});
  // A failed call, as for an id the service does not know, yields an invalid value, which does not
  // convert to an object path.
  if (!device.canConvert<QDBusObjectPath>()) return {};
  const QDBusObjectPath path = device.value<QDBusObjectPath>();
  return path.path().isEmpty() ? QByteArray() : defaultProfileOf(bus, path);
}
