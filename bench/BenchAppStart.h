// What the benchmarks that run the application's code set up first, as the application does
// at its start (their settings, data and caches are a home of their own, BenchOwnHome.h):
// the colour profiles with a monitor profile. A program without a screen has
// none, so sRGB stands in as the running application's monitor would; named profiles carry
// a display cube made from it.
#pragma once

#include <ZRCore/ZRColorProfile.h>
#include <ZRCore/ZRProduct.h>

#include <QByteArray>
#include <QDir>
#include <QString>

namespace bench {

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
