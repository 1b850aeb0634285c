#include "CColorProfileNames.h"

#include "CColorProfileEngine.h"
#include "ZRErrors.h"

#include <cstring>

const CFStringRef kZRColorProfileDisplayNameSRGB = CFSTR("sRGB IEC61966-2.1");
const CFStringRef kZRColorProfileNameSRGB = CFSTR("sRGB Profile.icc");
const CFStringRef kZRColorProfileDisplayNameAdobeRGB1998 = CFSTR("Adobe RGB (1998)");
const CFStringRef kZRColorProfileNameAdobeRGB1998 = CFSTR("AdobeRGB1998.icc");
const CFStringRef kZRColorProfileDisplayNameProPhoto = CFSTR("ProPhoto RGB");
const CFStringRef kZRColorProfileNameProPhoto = CFSTR("ProPhoto.icm");
const CFStringRef kZRColorProfileDisplayNameProPhoto22 = CFSTR("ProPhoto(2.2) RGB");
const CFStringRef kZRColorProfileNameProPhoto22 = CFSTR("ProPhoto(2.2) RGB.icc");

namespace colorprofile_names {

namespace {

// ICC header fields used here (offsets in the 128-byte header).
constexpr size_t kVersionOffset = 8;      // major version, then minor and bug-fix nibbles
constexpr size_t kColorSpaceOffset = 16;  // data colour space signature
constexpr size_t kDeviceModelOffset = 52; // device model signature

bool FieldIs(const UInt8* header, size_t offset, const char (&signature)[5]) {
  return std::memcmp(header + offset, signature, 4) == 0;
}

}  // namespace

bool EqualIgnoringCase(CFStringRef a, CFStringRef b) {
  return a && b && CFStringCompare(a, b, kCFCompareCaseInsensitive) == kCFCompareEqualTo;
}

bool CountsAsSRGB(CFStringRef name) {
  return EqualIgnoringCase(name, kZRColorProfileDisplayNameSRGB) || EqualIgnoringCase(name, CFSTR("sRGB built-in")) ||
         EqualIgnoringCase(name, CFSTR("sRGB"));
}

ZRColorProfileStandardProfile StandardFromName(CFStringRef name) {
  if (!name) return kZRColorProfileNone;
  if (EqualIgnoringCase(name, kZRColorProfileNameSRGB) || CountsAsSRGB(name)) return kZRColorProfileSRGB;
  if (EqualIgnoringCase(name, kZRColorProfileDisplayNameAdobeRGB1998) ||
      EqualIgnoringCase(name, kZRColorProfileNameAdobeRGB1998)) {
    return kZRColorProfileAdobeRGB1998;
  }
  if (EqualIgnoringCase(name, kZRColorProfileDisplayNameProPhoto) ||
      EqualIgnoringCase(name, kZRColorProfileNameProPhoto)) {
    return kZRColorProfileProPhoto;
  }
  if (EqualIgnoringCase(name, kZRColorProfileDisplayNameProPhoto22) ||
      EqualIgnoringCase(name, kZRColorProfileNameProPhoto22)) {
    return kZRColorProfileProPhoto22;
  }
  return kZRColorProfileOther;
}

CFStringRef ICCNameOf(ZRColorProfileStandardProfile code) {
  switch (code) {
    case kZRColorProfileSRGB: return kZRColorProfileNameSRGB;
    case kZRColorProfileAdobeRGB1998: return kZRColorProfileNameAdobeRGB1998;
    case kZRColorProfileProPhoto: return kZRColorProfileNameProPhoto;
    case kZRColorProfileProPhoto22: return kZRColorProfileNameProPhoto22;
    default: return nullptr;
  }
}

CFStringRef DisplayNameOf(ZRColorProfileStandardProfile code) {
  switch (code) {
    case kZRColorProfileSRGB: return kZRColorProfileDisplayNameSRGB;
    case kZRColorProfileAdobeRGB1998: return kZRColorProfileDisplayNameAdobeRGB1998;
    case kZRColorProfileProPhoto: return kZRColorProfileDisplayNameProPhoto;
    case kZRColorProfileProPhoto22: return kZRColorProfileDisplayNameProPhoto22;
    default: return nullptr;
  }
}

int32_t ReadICCParams(CFDataRef data, ZRColorSpaceType* colorSpace, ZRColorProfileStandardProfile* code) {
  if (!data) return kZRBadArgumentErr;
  const CFIndex length = CFDataGetLength(data);
  if (length < static_cast<CFIndex>(colorprofile_engine::kICCHeaderSize)) return kZRICCHeaderErr;
  const UInt8* header = CFDataGetBytePtr(data);
  if (header[kVersionOffset] != 0x02 || header[kVersionOffset + 1] != 0x10) return kZRICCHeaderErr;
  if (!FieldIs(header, colorprofile_engine::kICCSignatureOffset, "acsp")) return kZRICCHeaderErr;

  ZRColorSpaceType space = kZRColorSpaceNone;
  if (FieldIs(header, kColorSpaceOffset, "RGB ")) {
    space = kZRColorSpaceRGB;
  } else if (FieldIs(header, kColorSpaceOffset, "CMYK")) {
    space = kZRColorSpaceCMYK;
  }
  ZRColorProfileStandardProfile standard = kZRColorProfileNone;
  if (FieldIs(header, kDeviceModelOffset, "sRGB")) {
    standard = kZRColorProfileSRGB;
  } else if (FieldIs(header, kDeviceModelOffset, "ROMM")) {
    standard = kZRColorProfileProPhoto;
  }
  if (colorSpace) *colorSpace = space;
  if (code) *code = standard;
  return kZRNoErr;
}

}  // namespace colorprofile_names
