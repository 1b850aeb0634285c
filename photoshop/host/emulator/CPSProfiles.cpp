#include "CPSProfiles.h"

#include "CPSPixelOps.h"

#include <PSHostAPI/PIErrors.h>

#include <lcms2.h>

#include <memory>

namespace CPSProfiles {
namespace {

struct ProfileCloser {
  void operator()(void* profile) const { cmsCloseProfile(profile); }
};
using Profile = std::unique_ptr<void, ProfileCloser>;

Profile Build(const std::string& name) {
  if (name == "sRGB IEC61966-2.1") return Profile(cmsCreate_sRGBProfile());
  if (name == "Adobe RGB (1998)") {
    const cmsCIExyY white = {0.3127, 0.3290, 1.0};
    const cmsCIExyYTRIPLE primaries = {{0.64, 0.33, 1.0}, {0.21, 0.71, 1.0}, {0.15, 0.06, 1.0}};
    cmsToneCurve* curve = cmsBuildGamma(nullptr, 563.0 / 256.0);
    if (!curve) return Profile();
    cmsToneCurve* curves[3] = {curve, curve, curve};
    Profile profile(cmsCreateRGBProfile(&white, &primaries, curves));
    cmsFreeToneCurve(curve);
    return profile;
  }
  return Profile();
}

void Describe(cmsHPROFILE profile, const std::string& name) {
  cmsMLU* text = cmsMLUalloc(nullptr, 1);
  if (!text) return;
  cmsMLUsetASCII(text, "en", "US", name.c_str());
  cmsWriteTag(profile, cmsSigProfileDescriptionTag, text);
  cmsMLUfree(text);
}

}  // namespace

std::vector<uint8_t> Make(const std::string& name) {
  Profile profile = Build(name);
  if (!profile) return {};
  Describe(profile.get(), name);
  cmsUInt32Number size = 0;
  if (!cmsSaveProfileToMem(profile.get(), nullptr, &size) || size == 0) return {};
  std::vector<uint8_t> bytes(size);
  if (!cmsSaveProfileToMem(profile.get(), bytes.data(), &size)) return {};
  return bytes;
}

int32_t Convert(PSEmuContent& content, const std::vector<uint8_t>& target) {
  if (PSEmuColourPlanesOfMode(content.mode) != 3 || content.mode == 9 || content.mode == 12) return paramErr;
  Profile from(content.iccProfile.empty()
                   ? cmsCreate_sRGBProfile()
                   : cmsOpenProfileFromMem(content.iccProfile.data(), static_cast<cmsUInt32Number>(content.iccProfile.size())));
  Profile to(cmsOpenProfileFromMem(target.data(), static_cast<cmsUInt32Number>(target.size())));
  if (!from || !to) return paramErr;
  cmsHTRANSFORM transform = cmsCreateTransform(from.get(), TYPE_RGB_DBL, to.get(), TYPE_RGB_DBL, INTENT_RELATIVE_COLORIMETRIC,
                                               cmsFLAGS_NOCACHE);
  if (!transform) return paramErr;
  const int32_t depth = content.Depth();
  const size_t count = static_cast<size_t>(content.width) * static_cast<size_t>(content.height);
  for (PSEmuLayer& layer : content.layers) {
    if (layer.colour.size() != 3) continue;
    for (size_t i = 0; i < count; ++i) {
      double rgb[3];
      for (size_t c = 0; c < 3; ++c) rgb[c] = CPSPixelOps::Sample(layer.colour[c], i, depth);
      double out[3];
      cmsDoTransform(transform, rgb, out, 1);
      for (size_t c = 0; c < 3; ++c) CPSPixelOps::SetSample(layer.colour[c], i, depth, out[c]);
    }
  }
  cmsDeleteTransform(transform);
  content.iccProfile = target;
  return noErr;
}

}  // namespace CPSProfiles
