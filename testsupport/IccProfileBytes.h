// ICC profiles made with Little CMS for the colour tests, as the bytes a file, a display
// server or a document would hold: sRGB, RGB spaces of given primaries and tone curve
// (an Adobe RGB and a Display P3 among them) and grey profiles.
#pragma once

#include <lcms2.h>

#include <cstdint>
#include <vector>

namespace zrtest {

// The profile's bytes; the profile is closed. Empty for a null profile.
inline std::vector<uint8_t> SavedProfile(cmsHPROFILE profile) {
  std::vector<uint8_t> bytes;
  cmsUInt32Number size = 0;
  if (profile != nullptr && cmsSaveProfileToMem(profile, nullptr, &size) && size > 0) {
    bytes.resize(size);
    cmsSaveProfileToMem(profile, bytes.data(), &size);
  }
  if (profile != nullptr) cmsCloseProfile(profile);
  return bytes;
}

inline std::vector<uint8_t> SRGBProfileBytes() { return SavedProfile(cmsCreate_sRGBProfile()); }

// An RGB profile of the primaries with a D65 white and one tone curve for every channel.
inline std::vector<uint8_t> RGBProfileBytes(const cmsCIExyYTRIPLE& primaries, cmsToneCurve* curve) {
  const cmsCIExyY white = {0.3127, 0.3290, 1.0};
  cmsToneCurve* curves[3] = {curve, curve, curve};
  cmsHPROFILE profile = cmsCreateRGBProfile(&white, &primaries, curves);
  cmsFreeToneCurve(curve);
  return SavedProfile(profile);
}

inline std::vector<uint8_t> RGBProfileBytes(const cmsCIExyYTRIPLE& primaries, double gamma) {
  return RGBProfileBytes(primaries, cmsBuildGamma(nullptr, gamma));
}

inline const cmsCIExyYTRIPLE kAdobeRGBPrimaries = {{0.64, 0.33, 1}, {0.21, 0.71, 1}, {0.15, 0.06, 1}};
inline const cmsCIExyYTRIPLE kP3Primaries = {{0.680, 0.320, 1}, {0.265, 0.690, 1}, {0.150, 0.060, 1}};
inline const cmsCIExyYTRIPLE kSRGBPrimaries = {{0.64, 0.33, 1}, {0.30, 0.60, 1}, {0.15, 0.06, 1}};

// Adobe RGB (1998): its primaries and its 563 / 256 gamma.
inline std::vector<uint8_t> AdobeRGBProfileBytes() { return RGBProfileBytes(kAdobeRGBPrimaries, 563.0 / 256.0); }

// Display P3: the P3 primaries with the sRGB tone curve, a wide-gamut monitor's profile.
inline std::vector<uint8_t> DisplayP3ProfileBytes() {
  const cmsFloat64Number srgbCurve[5] = {2.4, 1.0 / 1.055, 0.055 / 1.055, 1.0 / 12.92, 0.04045};
  return RGBProfileBytes(kP3Primaries, cmsBuildParametricToneCurve(nullptr, 4, srgbCurve));
}

// A grey profile (D50) of one gamma.
inline std::vector<uint8_t> GreyProfileBytes(double gamma) {
  cmsToneCurve* curve = cmsBuildGamma(nullptr, gamma);
  cmsHPROFILE profile = cmsCreateGrayProfile(cmsD50_xyY(), curve);
  cmsFreeToneCurve(curve);
  return SavedProfile(profile);
}

}  // namespace zrtest
