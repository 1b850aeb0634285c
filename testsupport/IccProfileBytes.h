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

inline const cmsCIExyY kD65White = {0.3127, 0.3290, 1.0};
inline const cmsCIExyY kD50White = {0.3457, 0.3585, 1.0};
inline const cmsCIExyYTRIPLE kAdobeRGBPrimaries = {{0.64, 0.33, 1}, {0.21, 0.71, 1}, {0.15, 0.06, 1}};
inline const cmsCIExyYTRIPLE kP3Primaries = {{0.680, 0.320, 1}, {0.265, 0.690, 1}, {0.150, 0.060, 1}};
inline const cmsCIExyYTRIPLE kSRGBPrimaries = {{0.64, 0.33, 1}, {0.30, 0.60, 1}, {0.15, 0.06, 1}};
inline const cmsCIExyYTRIPLE kProPhotoPrimaries = {{0.7347, 0.2653, 1}, {0.1596, 0.8404, 1}, {0.0366, 0.0001, 1}};

// The sRGB tone curve as the standard gives it (a linear foot and a 2.4 power); +1.
inline cmsToneCurve* SRGBToneCurve() {
  const cmsFloat64Number parameters[5] = {2.4, 1.0 / 1.055, 0.055 / 1.055, 1.0 / 12.92, 0.04045};
  return cmsBuildParametricToneCurve(nullptr, 4, parameters);
}

// An RGB profile of the white and primaries with one tone curve (taken) for every channel,
// open (+1, cmsCloseProfile); `description`, when given, is written as its description.
inline cmsHPROFILE CreateRGBProfile(const cmsCIExyY& white, const cmsCIExyYTRIPLE& primaries, cmsToneCurve* curve,
                                    const char* description = nullptr) {
  cmsToneCurve* curves[3] = {curve, curve, curve};
  cmsHPROFILE profile = cmsCreateRGBProfile(&white, &primaries, curves);
  cmsFreeToneCurve(curve);
  if (profile != nullptr && description != nullptr) {
    cmsMLU* text = cmsMLUalloc(nullptr, 1);
    cmsMLUsetASCII(text, "en", "US", description);
    cmsWriteTag(profile, cmsSigProfileDescriptionTag, text);
    cmsMLUfree(text);
  }
  return profile;
}

// The same with a gamma curve.
inline cmsHPROFILE CreateRGBProfile(const cmsCIExyY& white, const cmsCIExyYTRIPLE& primaries, double gamma,
                                    const char* description = nullptr) {
  return CreateRGBProfile(white, primaries, cmsBuildGamma(nullptr, gamma), description);
}

// An RGB profile of the primaries with a D65 white and one tone curve for every channel.
inline std::vector<uint8_t> RGBProfileBytes(const cmsCIExyYTRIPLE& primaries, cmsToneCurve* curve) {
  return SavedProfile(CreateRGBProfile(kD65White, primaries, curve));
}

inline std::vector<uint8_t> RGBProfileBytes(const cmsCIExyYTRIPLE& primaries, double gamma) {
  return RGBProfileBytes(primaries, cmsBuildGamma(nullptr, gamma));
}

// An Adobe RGB (1998) compatible profile: its primaries and its 563 / 256 gamma; open (+1).
inline cmsHPROFILE CreateAdobeRGBProfile(const char* description = nullptr) {
  return CreateRGBProfile(kD65White, kAdobeRGBPrimaries, 563.0 / 256.0, description);
}
// A ProPhoto RGB compatible profile: the ROMM primaries, a D50 white and a 1.8 gamma; open (+1).
inline cmsHPROFILE CreateProPhotoProfile(const char* description = nullptr) {
  return CreateRGBProfile(kD50White, kProPhotoPrimaries, 1.8, description);
}

inline std::vector<uint8_t> AdobeRGBProfileBytes() { return SavedProfile(CreateAdobeRGBProfile()); }

// Display P3: the P3 primaries with the sRGB tone curve, a wide-gamut monitor's profile.
inline std::vector<uint8_t> DisplayP3ProfileBytes() { return RGBProfileBytes(kP3Primaries, SRGBToneCurve()); }

// A grey profile (D50) of a tone curve (taken), open (+1).
inline cmsHPROFILE CreateGreyProfile(cmsToneCurve* curve) {
  cmsHPROFILE profile = cmsCreateGrayProfile(cmsD50_xyY(), curve);
  cmsFreeToneCurve(curve);
  return profile;
}

// A grey profile (D50) of one gamma.
inline std::vector<uint8_t> GreyProfileBytes(double gamma) {
  return SavedProfile(CreateGreyProfile(cmsBuildGamma(nullptr, gamma)));
}

}  // namespace zrtest
