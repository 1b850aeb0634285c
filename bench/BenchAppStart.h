// What the benchmarks that run the application's code set up first, as the application does
// at its start: settings, data and caches of their own below the bench's folder (never the
// user's), and the colour profiles with a monitor profile. A program without a screen has
// none, so sRGB stands in as the running application's monitor would; named profiles carry
// a display cube made from it.
#pragma once

#include <ZRCore/ZRColorProfile.h>
#include <ZRCore/ZRProduct.h>

#include <QByteArray>
#include <QDir>
#include <QString>

namespace bench {

// XDG_DATA_HOME, XDG_CONFIG_HOME and XDG_CACHE_HOME below `base`/home.
inline void UseHomeBelow(const QString& base) {
  for (const char* sub : {"data", "config", "cache"}) {
    const QString folder = base + QStringLiteral("/home/") + QLatin1String(sub);
    QDir().mkpath(folder);
    qputenv((QByteArray("XDG_") + QByteArray(sub).toUpper() + "_HOME").constData(), folder.toUtf8());
  }
}

// The profile folders and standard profiles, then sRGB as the monitor's; false when the
// profiles did not start.
inline bool StartColorProfiles() {
  if (ZRColorProfileInitialize(ZRProductGetProduct(kZRProductKestinPhotoTessary)) != 0) return false;
  __ZRColorProfile* srgb = ZRColorProfileCreateStandard(kZRColorProfileSRGB);
  CFDataRef monitor = srgb != nullptr ? ZRColorProfileGetICCData(srgb) : nullptr;
  if (monitor != nullptr) {
    ZRColorProfileSetMonitorICCProfile(monitor);
    CFRelease(monitor);
  }
  if (srgb != nullptr) ZRColorProfileRelease(srgb);
  return monitor != nullptr;
}

}  // namespace bench
