/*
 * Builds ICC profiles by name with Little CMS and converts a document's pixels in place to a given
 * RGB profile. Make runs Build, then Describe, then a save to memory, which gives bytes of the
 * kind Convert takes as its target. Convert opens a source and a target profile, runs the layers'
 * samples through one transform in double precision, then updates the mode and the stored profile.
 */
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

// The host's image modes the conversion reads and writes.
constexpr int32_t kModeRGB8 = 3;
constexpr int32_t kModeLab8 = 9;
constexpr int32_t kModeRGB16 = 11;
constexpr int32_t kModeLab16 = 12;

// Gives an empty Profile for an unknown name or when Little CMS fails; Make turns that into an
// empty vector.
Profile Build(const std::string& name) {
  if (name == "sRGB IEC61966-2.1") return Profile(cmsCreate_sRGBProfile());
  if (name == "Adobe RGB (1998)") {
    const cmsCIExyY white = {0.3127, 0.3290, 1.0};
    const cmsCIExyYTRIPLE primaries = {{0.64, 0.33, 1.0}, {0.21, 0.71, 1.0}, {0.15, 0.06, 1.0}};
    cmsToneCurve* curve = cmsBuildGamma(nullptr, 563.0 / 256.0);
    if (!curve) return Profile();
    // One gamma curve of 563/256, about 2.199, serves the three channels. The profile keeps its
    // own copy, so the curve is freed here even when the profile could not be made.
    cmsToneCurve* curves[3] = {curve, curve, curve};
    Profile profile(cmsCreateRGBProfile(&white, &primaries, curves));
    cmsFreeToneCurve(curve);
    return profile;
  }
  return Profile();
}

// Replaces the description Little CMS gave the profile with the name asked for. Writing the tag
// copies the text, so it is freed here.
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
  // The first save has no buffer and just measures; the second fills a buffer of that size.
  cmsUInt32Number size = 0;
  if (!cmsSaveProfileToMem(profile.get(), nullptr, &size) || size == 0) return {};
  std::vector<uint8_t> bytes(size);
  if (!cmsSaveProfileToMem(profile.get(), bytes.data(), &size)) return {};
  return bytes;
}

int32_t Convert(PSEmuContent& content, const std::vector<uint8_t>& target) {
  // Lab documents (8 and 16 bits) become RGB documents of the same depth; RGB ones change
  // profile only.
  const bool lab = content.mode == kModeLab8 || content.mode == kModeLab16;
  // The checks down to the transform come before a pixel is written, so paramErr leaves the
  // content as it was.
  if (PSEmuColourPlanesOfMode(content.mode) != 3) return paramErr;
  Profile from(lab ? cmsCreateLab4Profile(nullptr)
               : content.iccProfile.empty()
                   ? cmsCreate_sRGBProfile()
                   : cmsOpenProfileFromMem(content.iccProfile.data(), static_cast<cmsUInt32Number>(content.iccProfile.size())));
  Profile to(cmsOpenProfileFromMem(target.data(), static_cast<cmsUInt32Number>(target.size())));
  if (!from || !to || cmsGetColorSpace(to.get()) != cmsSigRgbData) return paramErr;
  cmsHTRANSFORM transform = cmsCreateTransform(from.get(), lab ? TYPE_Lab_DBL : TYPE_RGB_DBL, to.get(), TYPE_RGB_DBL,
                                               INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOCACHE);
  if (!transform) return paramErr;
  const int32_t depth = content.Depth();
  // The host's Lab samples: L over the whole range is 0..100; a and b are centred, 128 of
  // 255 at 8 bits and 16384 of 32768 at 16 bits being 0.
  const double chromaScale = depth == 16 ? 256.0 : 255.0;
  const size_t count = static_cast<size_t>(content.width) * static_cast<size_t>(content.height);
  for (PSEmuLayer& layer : content.layers) {
    if (layer.colour.size() != 3) continue;
    for (size_t i = 0; i < count; ++i) {
      double in[3];
      for (size_t c = 0; c < 3; ++c) in[c] = CPSPixelOps::Sample(layer.colour[c], i, depth);
      if (lab) {
        in[0] *= 100.0;
        // At 8 bits a sample of 255 gives 1.0 * 255 - 128 = 127; at 16 bits 32768 gives 1.0 * 256
        // - 128 = 128.
        in[1] = in[1] * chromaScale - 128.0;
        in[2] = in[2] * chromaScale - 128.0;
      }
      double out[3];
      cmsDoTransform(transform, in, out, 1);
      for (size_t c = 0; c < 3; ++c) CPSPixelOps::SetSample(layer.colour[c], i, depth, out[c]);
    }
  }
  cmsDeleteTransform(transform);
  // The mode changes after the loop, once the pixels are RGB; lab and depth were taken from the
  // old mode.
  if (lab) content.mode = content.mode == kModeLab8 ? kModeRGB8 : kModeRGB16;
  content.iccProfile = target;
  return noErr;
}

}  // namespace CPSProfiles
