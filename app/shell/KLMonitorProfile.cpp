/*
 * Tries the profile sources in order of preference and stops at the first whose bytes the colour
 * engine loads. Each source is first brought into a QByteArray, so a source that has nothing and
 * one that cannot be read both show up as empty. setMonitor then decides whether the bytes are
 * usable, and a refusal sends install on to the next source.
 */
#include "KLMonitorProfile.h"

#include "KLColorDaemon.h"

#include <ZRCore/ZRColorProfile.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

namespace {

// Makes the bytes the monitor profile; 0 when the engine loaded them.
int32_t setMonitor(const QByteArray& bytes) {
  // CFDataCreate copies the bytes, so the data object does not depend on the QByteArray's
  // lifetime.
  CFDataRef data = CFDataCreate(kCFAllocatorDefault, reinterpret_cast<const UInt8*>(bytes.constData()), bytes.size());
  if (!data) return kZRAllocationErr;
  const int32_t result = ZRColorProfileSetMonitorICCProfile(data);  // logs its own failure
  CFRelease(data);
  return result;
}

// Takes over the caller's reference: the data is released here once copied, and null gives an
// empty array.
QByteArray bytesOf(CFDataRef data) {
  if (!data) return {};
  QByteArray bytes(reinterpret_cast<const char*>(CFDataGetBytePtr(data)), static_cast<int>(CFDataGetLength(data)));
  CFRelease(data);
  return bytes;
}

}  // namespace

QByteArray KLMonitorProfile::colorDaemonProfile(const QDBusConnection& bus) {
  return KLColorDaemon::displayProfile(bus);
}

int32_t KLMonitorProfile::install(Source* used) { return install(QDBusConnection::systemBus(), used); }

int32_t KLMonitorProfile::install(const QDBusConnection& bus, Source* used) {
  // Stays kNone unless a source succeeds, so a failed install never names one.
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
  // No bytes and refused bytes are told apart because setMonitor logs its own failures; only the
  // empty case still needs logging here.
  const int32_t result = standard.isEmpty() ? kZRNoResultErr : setMonitor(standard);
  if (result != 0) {
    if (standard.isEmpty()) ZR_LOG_EVENT(result);
    return result;
  }
  ZRLogUTF8("Monitor profile: sRGB (the display publishes none)\n");
  if (used != nullptr) *used = kStandardSRGB;
  return 0;
}
