#include "CColorProfileStandardFiles.h"

#include "CBaseCoreFile.h"
#include "CBaseMutex.h"
#include "CColorProfileEngine.h"
#include "CColorProfileNames.h"
#include "CColorProfileState.h"
#include "ZRErrors.h"
#include "ZRLog.h"

namespace colorprofile_files {

namespace {

// The published encoding of a standard RGB space.
struct StandardSpace {
  ZRColorProfileStandardProfile code;
  bool whiteIsD50;           // D50 (the engine's PCS white) or D65
  cmsCIExyYTRIPLE primaries; // red, green, blue chromaticities, Y = 1
  double gamma;              // pure power-law tone curve
  cmsSignature deviceModel;  // the header's device model, 0 for none
};

// D65 as published for these encodings.
constexpr cmsCIExyY kD65 = {0.3127, 0.3290, 1.0};

const StandardSpace kSpaces[] = {
    {kZRColorProfileAdobeRGB1998, false, {{0.64, 0.33, 1.0}, {0.21, 0.71, 1.0}, {0.15, 0.06, 1.0}}, 563.0 / 256.0, 0},
    {kZRColorProfileProPhoto, true,
     {{0.7347, 0.2653, 1.0}, {0.1596, 0.8404, 1.0}, {0.0366, 0.0001, 1.0}}, 1.8, 0x524F4D4D /* 'ROMM' */},
    {kZRColorProfileProPhoto22, true,
     {{0.7347, 0.2653, 1.0}, {0.1596, 0.8404, 1.0}, {0.0366, 0.0001, 1.0}}, 2.2, 0},
};

// The ICC version every standard profile carries.
constexpr cmsFloat64Number kICCVersion = 2.1;

const StandardSpace* FindSpace(ZRColorProfileStandardProfile code) {
  for (const StandardSpace& space : kSpaces) {
    if (space.code == code) return &space;
  }
  return nullptr;
}

// Replaces the profile's description with the UTF-8 text of `text` (ASCII here).
bool SetDescription(cmsHPROFILE profile, CFStringRef text) {
  char buffer[256];
  if (!CFStringGetCString(text, buffer, sizeof(buffer), kCFStringEncodingASCII)) return false;
  cmsMLU* mlu = cmsMLUalloc(nullptr, 1);
  if (!mlu) return false;
  const bool ok = cmsMLUsetASCII(mlu, "en", "US", buffer) && cmsWriteTag(profile, cmsSigProfileDescriptionTag, mlu);
  cmsMLUfree(mlu);
  return ok;
}

// The standard-file lock: serialises the look-up and writing of the generated files.
CBaseMutex& FileLock() {
  static CBaseMutex* const lock = new CBaseMutex();
  return *lock;
}

// +1: `name` in `folder`, or null.
CFURLRef CreateFileURL(CFURLRef folder, CFStringRef name) {
  return CFURLCreateCopyAppendingPathComponent(kCFAllocatorDefault, folder, name, false);
}

// Writes the bytes as `name` in `folder`, making the folder when missing. 0 or the
// failure.
int32_t WriteInto(CFURLRef folder, CFStringRef name, CFDataRef bytes) {
  int32_t result = CBaseCoreFile::CreateDirectory(folder);
  if (result != 0) return result;
  CFURLRef url = CreateFileURL(folder, name);
  if (!url) return kZRAllocationErr;
  result = CBaseCoreFile::WriteFileContents(bytes, url);
  CFRelease(url);
  return result;
}

bool ExistsIn(CFURLRef folder, CFStringRef name) {
  CFURLRef url = CreateFileURL(folder, name);
  const bool exists = url && CBaseCoreFile::PathExists(url);
  if (url) CFRelease(url);
  return exists;
}

// +1: the saved bytes of the file of the code, or null. The sRGB file is the engine's
// sRGB profile described by its display name, so the installed list shows it under that
// name as it shows the generated ones.
CFDataRef CreateFileBytes(ZRColorProfileStandardProfile code) {
  cmsHPROFILE profile = nullptr;
  if (code == kZRColorProfileSRGB) {
    profile = CreateSRGBEngineProfile();
    if (profile && !SetDescription(profile, colorprofile_names::DisplayNameOf(code))) {
      cmsCloseProfile(profile);
      profile = nullptr;
    }
  } else {
    profile = CreateGeneratedEngineProfile(code);
  }
  if (!profile) return nullptr;
  CFDataRef bytes = nullptr;
  colorprofile_engine::CopySavedData(profile, &bytes);
  cmsCloseProfile(profile);
  return bytes;
}

}  // namespace

cmsHPROFILE CreateSRGBEngineProfile() {
  cmsHPROFILE profile = cmsCreate_sRGBProfile();
  if (!profile) return nullptr;
  cmsSetProfileVersion(profile, kICCVersion);
  cmsSetHeaderModel(profile, 0x73524742 /* 'sRGB' */);
  return profile;
}

cmsHPROFILE CreateGeneratedEngineProfile(ZRColorProfileStandardProfile code) {
  const StandardSpace* space = FindSpace(code);
  if (!space) return nullptr;
  cmsCIExyY white = kD65;
  if (space->whiteIsD50) cmsXYZ2xyY(&white, cmsD50_XYZ());
  cmsToneCurve* curve = cmsBuildGamma(nullptr, space->gamma);
  if (!curve) return nullptr;
  cmsToneCurve* curves[3] = {curve, curve, curve};
  cmsHPROFILE profile = cmsCreateRGBProfile(&white, &space->primaries, curves);
  cmsFreeToneCurve(curve);
  if (!profile) return nullptr;
  cmsSetProfileVersion(profile, kICCVersion);
  if (space->deviceModel) cmsSetHeaderModel(profile, space->deviceModel);
  if (!SetDescription(profile, colorprofile_names::DisplayNameOf(code))) {
    cmsCloseProfile(profile);
    return nullptr;
  }
  return profile;
}

int32_t EnsureStandardFile(ZRColorProfileStandardProfile code) {
  if (code != kZRColorProfileSRGB && !FindSpace(code)) return kZRBadArgumentErr;
  CFStringRef name = colorprofile_names::ICCNameOf(code);
  CFURLRef factory = nullptr;
  CFURLRef user = nullptr;
  if (!colorprofile_state::CopyProfileFolders(&factory, &user)) return kZRUnexpectedErr;

  int32_t result = kZRNoErr;
  {
    StMutexLocker locker(&FileLock());
    if (!ExistsIn(factory, name)) {
      CFDataRef bytes = CreateFileBytes(code);
      if (!bytes) {
        result = kZRAllocationErr;
      } else {
        result = WriteInto(factory, name, bytes);
        if (result != 0) result = ExistsIn(user, name) ? kZRNoErr : WriteInto(user, name, bytes);
        CFRelease(bytes);
      }
    }
  }
  CFRelease(factory);
  CFRelease(user);
  if (result != 0) ZR_LOG_EVENT(result);
  return result;
}

}  // namespace colorprofile_files
