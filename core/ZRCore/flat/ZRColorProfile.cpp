/*
 * Exposes the colour profile classes as flat functions on plain pointers, Core Foundation objects
 * and status codes. Most bodies open a ZRLibraryCall inside a function try block, whose closing
 * macro names the value for a call that throws. ZRColorProfileInitialize comes first: it gives the
 * two profile folders to colorprofile_state and then checks that the standard profiles can be had.
 * Later calls draw the shared standard profiles from that state and put the monitor profile into
 * it. Create functions hand out one reference, which the caller gives back through
 * ZRColorProfileRelease.
 */
#include "ZRColorProfile.h"

#include "CBaseCoreFile.h"
#include "CColorProfileEngine.h"
#include "CColorProfileImport.h"
#include "CColorProfileList.h"
#include "CColorProfileNames.h"
#include "CColorProfileState.h"
#include "ZRErrors.h"
#include "ZRInterfaceExceptions.h"
#include "ZRLog.h"
#include "ZRProduct.h"

#include <zrsys/ZRSysDisplayProfile.h>

#include <new>

namespace {

// The maker's common support folder (kind 18) holds the "Profiles" folder.
constexpr ZRProductSupportType kCommonSupportKind = 18;

// Returns the code it logs, so a failure found here can be logged and returned in one expression.
// Codes from callees that log for themselves are returned without it, otherwise one failure would
// appear twice in the log.
int32_t Logged(int32_t result) {
  ZR_LOG_EVENT(result);
  return result;
}

// The "Profiles" folder of a domain, created when missing (+1 in *url).
int32_t CopyProfileFolder(__ZRProduct* product, bool user, CFURLRef* url) {
  *url = nullptr;
  // The URL stays in a local until the directory exists, so the caller's variable is null on each
  // failure path.
  CFURLRef folder = nullptr;
  int32_t result =
      ZRProductGetSupportFileUrlCopy(product, user, kCommonSupportKind, nullptr, CFSTR("Profiles"), true, folder);
  if (result == 0 && folder) result = CBaseCoreFile::CreateDirectory(folder);
  // A success code without a URL becomes an error here. Callers can therefore rely on a non-null
  // *url whenever the result is 0.
  if (result == 0 && !folder) result = kZRObjectNotObtainedErr;
  if (result != 0) {
    // The URL may have been obtained before CreateDirectory failed; it is still owned here and
    // would leak without this release.
    if (folder) CFRelease(folder);
    return result;
  }
  *url = folder;
  return kZRNoErr;
}

// Whether the shared standard profile of the code can be had; the reference obtained is
// released at once (the shared profile stays).
bool CreateShared(ZRColorProfileStandardProfile code) {
  LCMSColorProfile* profile = colorprofile_state::CreateStandard(code);
  if (!profile) return false;
  profile->Release();
  return true;
}

}  // namespace

// ---- Set-up and the monitor -------------------------------------------------------------

int32_t ZRColorProfileInitialize(__ZRProduct* product) try {
  const ZRLibraryCall call;
  if (!product) return Logged(kZRBadArgumentErr);
  CFURLRef factory = nullptr;
  CFURLRef user = nullptr;
  int32_t result = CopyProfileFolder(product, false, &factory);
  if (result == 0) result = CopyProfileFolder(product, true, &user);
  if (result != 0) {
    // When the second folder fails, factory is already owned while user is still null, because
    // CopyProfileFolder writes its output only on success. Releasing factory alone therefore
    // covers a failure of either call.
    if (factory) CFRelease(factory);
    return Logged(result);
  }
  // The folders are set before any standard profile is requested below. Both references are given
  // up right afterwards, so whatever keeps the folders must hold references of its own.
  colorprofile_state::SetProfileFolders(factory, user);
  CFRelease(factory);
  CFRelease(user);

  if (!CreateShared(kZRColorProfileProPhoto22)) return Logged(kZRStandardProfileErr1);
  if (!CreateShared(kZRColorProfileSRGB)) return Logged(kZRStandardProfileErr2);
  result = kZRNoErr;
  // A missing Adobe RGB profile does not end the set-up: the code is kept in result and ProPhoto
  // is still tried. The other three profiles are required at once, and ProPhoto22 alone has its
  // own error code.
  if (!CreateShared(kZRColorProfileAdobeRGB1998)) result = Logged(kZRStandardProfileErr2);
  if (!CreateShared(kZRColorProfileProPhoto)) return Logged(kZRStandardProfileErr2);
  return result;
} ZR_CATCH_RESULT

int32_t ZRColorProfileCopyDisplayServerICC(CFDataRef* data) try {
  const ZRLibraryCall call;
  if (!data) return Logged(kZRBadArgumentErr);
  *data = nullptr;
  // The display server's property is outside input: bytes that are not an ICC profile
  // count as no profile rather than becoming a monitor profile that cannot load.
  QByteArray bytes;
  if (zrsysCopyDisplayICCProfile(nullptr, &bytes) &&
      colorprofile_engine::HasICCHeader(reinterpret_cast<const uint8_t*>(bytes.constData()),
                                        static_cast<size_t>(bytes.size()))) {
    *data = CFDataCreate(kCFAllocatorDefault, reinterpret_cast<const UInt8*>(bytes.constData()), bytes.size());
    if (!*data) return Logged(kZRAllocationErr);
  }
  // Also reached with *data null: a display without a profile counts as success. Callers have to
  // test *data as well as the code, as ZRColorProfileGetMonitorICC does.
  return kZRNoErr;
} ZR_CATCH_RESULT

int32_t ZRColorProfileGetMonitorICC(CFDataRef* data) try {
  const ZRLibraryCall call;
  if (!data) return Logged(kZRBadArgumentErr);
  // This calls another flat function, so two ZRLibraryCall objects are alive at once; that type
  // has to bear nesting.
  const int32_t result = ZRColorProfileCopyDisplayServerICC(data);
  // Leaves both on an error and when the display supplied a profile. Only success with null data
  // goes on to the sRGB fallback.
  if (result != 0 || *data) return result;
  // A display that publishes no profile is taken to be sRGB, as the system's own default.
  if (LCMSColorProfile* srgb = colorprofile_state::CreateStandard(kZRColorProfileSRGB)) {
    *data = srgb->GetICCData();
    srgb->Release();
  }
  return kZRNoErr;
} ZR_CATCH_RESULT

int32_t ZRColorProfileSetMonitorICCProfile(CFDataRef data) try {
  const ZRLibraryCall call;
  if (!data) return Logged(kZRBadArgumentErr);
  LCMSColorProfile* profile = new (std::nothrow) LCMSColorProfile();
  if (!profile) return Logged(kZRAllocationErr);
  // Loaded before it is published: conversions on other threads must never see the
  // monitor profile while its engine profile is being replaced.
  const int32_t result = profile->SetICCData(data);  // logs its own failure
  colorprofile_state::ReplaceMonitorProfile(profile);
  profile->Release();
  return result;
} ZR_CATCH_RESULT

// ---- Creating profiles ------------------------------------------------------------------

__ZRColorProfile* ZRColorProfileCreate() try {
  const ZRLibraryCall call;
  LCMSColorProfile* profile = new (std::nothrow) LCMSColorProfile();
  if (!profile) ZR_LOG_EVENT(kZRAllocationErr);
  return profile;
} ZR_CATCH_RETURN(nullptr)

__ZRColorProfile* ZRColorProfileCreateStandard(ZRColorProfileStandardProfile code) try {
  const ZRLibraryCall call;
  // The caller owns the reference returned and must release it even though the profile is shared,
  // just as CreateShared does above.
  return colorprofile_state::CreateStandard(code);
} ZR_CATCH_RETURN(nullptr)

int32_t ZRColorProfileCreateWithName(CFStringRef displayName, __ZRColorProfile** profile) try {
  const ZRLibraryCall call;
  if (!displayName || !profile) return Logged(kZRBadArgumentErr);
  CImageColorProfileDesc* desc = colorprofile_list::CopyDescWithDisplayName(displayName);
  // An unknown display name, or a description without a name, is not treated as an error: the
  // caller gets a newly constructed profile and kZRNoErr. That profile leaves here without the
  // colour cube made further down.
  if (!desc || !desc->GetName()) {
    if (desc) desc->Release();
    *profile = ZRColorProfileCreate();
    return kZRNoErr;
  }
  LCMSColorProfile* made = nullptr;
  int32_t result = kZRNoErr;
  const ZRColorProfileStandardProfile code = colorprofile_names::StandardFromName(desc->GetName());
  // Other and None both mean that the name belongs to no standard profile, so the profile is
  // loaded from the description. Any other code takes the profile from the shared state and needs
  // no load.
  if (code != kZRColorProfileOther && code != kZRColorProfileNone) {
    made = colorprofile_state::CreateStandard(code);
    if (!made) {
      *profile = nullptr;
      result = Logged(kZRBadArgumentErr);
    }
  } else {
    made = new (std::nothrow) LCMSColorProfile();
    if (!made) {
      result = Logged(kZRAllocationErr);
    } else if ((result = made->Load(desc)) != 0) {  // logs its own failure
      // Clearing made after the release skips the cube step below, so the load error in result is
      // what the caller receives.
      made->Release();
      made = nullptr;
    }
  }
  // desc is an owned reference and has to last until Load has used it; from here on no path needs
  // it.
  desc->Release();
  if (made) {
    // Documents show through the display cube: a profile handed out by name carries one.
    result = made->CreateRGBColorCube(kZRColorSpaceRGB);  // logs its own failure
    // Neither a failed load nor a failed cube writes *profile, so the caller's variable keeps its
    // former value. Callers must look at the returned code before using the pointer.
    if (result != 0) {
      made->Release();
      return result;
    }
    *profile = made;
  }
  return result;
} ZR_CATCH_RESULT

__ZRColorProfile* ZRColorProfileCreateDeviceNamed(CFStringRef name) try {
  const ZRLibraryCall call;
  LCMSColorProfile* profile = new (std::nothrow) LCMSColorProfile();
  if (!profile) return nullptr;
  // The code from LoadNamed is not passed on; the caller sees a failed load only as null.
  if (profile->LoadNamed(name) != 0) {
    profile->Release();
    return nullptr;
  }
  return profile;
} ZR_CATCH_RETURN(nullptr)

__ZRColorProfile* ZRColorProfileCreateWithInfo(CFDictionaryRef info) try {
  const ZRLibraryCall call;
  LCMSColorProfile* profile = new (std::nothrow) LCMSColorProfile();
  // The profile is handed out whatever Load reports, so a non-null return does not show that info
  // was loaded.
  if (profile) profile->Load(info);
  return profile;
} ZR_CATCH_RETURN(nullptr)

int32_t ZRColorProfileCreateCopy(__ZRColorProfile* profile, __ZRColorProfile** copy) try {
  const ZRLibraryCall call;
  if (!profile) return Logged(kZRBadArgumentErr);
  if (!copy) return Logged(kZRBadArgumentErr);
  IImageColorProfile* made = nullptr;
  // CreateCopy delivers the interface type, and the static cast below is unchecked. It holds only
  // while the copies are LCMSColorProfile objects; a null made passes through as null.
  const int32_t result = profile->CreateCopy(&made);
  *copy = static_cast<LCMSColorProfile*>(made);
  return result;
} ZR_CATCH_RESULT

void ZRColorProfileRetain(__ZRColorProfile* profile) {
  if (!profile) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return;
  }
  profile->AddRef();
}

// Gives back one reference from a create function or from ZRColorProfileRetain. Null is logged and
// otherwise ignored.
void ZRColorProfileRelease(__ZRColorProfile* profile) {
  if (!profile) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return;
  }
  profile->Release();
}

// ---- Reading a profile ------------------------------------------------------------------

bool ZRColorProfileIsValid(__ZRColorProfile* profile) try {
  const ZRLibraryCall call;
  // Null is simply not valid: the test stops before the call and nothing is logged.
  return profile && profile->IsValid();
} ZR_CATCH_RETURN(false)

bool ZRColorProfileValid(__ZRColorProfile* profile) try {
  const ZRLibraryCall call;
  // Goes through ZRColorProfileIsValid rather than to the profile, so the two names cannot give
  // different answers.
  return ZRColorProfileIsValid(profile);
} ZR_CATCH_RETURN(false)

CFDataRef ZRColorProfileGetICCData(__ZRColorProfile* profile) try {
  const ZRLibraryCall call;
  if (!profile) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return nullptr;
  }
  return profile->GetICCData();
} ZR_CATCH_RETURN(nullptr)

int32_t ZRColorProfileSetICCData(__ZRColorProfile* profile, CFDataRef data) try {
  const ZRLibraryCall call;
  if (!profile) return Logged(kZRBadArgumentErr);
  return profile->SetICCData(data);
} ZR_CATCH_RESULT

CFStringRef ZRColorProfileGetICCName(__ZRColorProfile* profile) try {
  const ZRLibraryCall call;
  if (!profile) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return nullptr;
  }
  CFStringRef name = profile->GetICCName();
  // The ICC name wins and the display name is the fallback, so null comes back only when the
  // profile has neither.
  return name ? name : profile->GetDisplayName();
} ZR_CATCH_RETURN(nullptr)

void ZRColorProfileSetICCName(__ZRColorProfile* profile, CFStringRef name) try {
  const ZRLibraryCall call;
  if (!profile) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return;
  }
  profile->SetICCName(name);
} ZR_CATCH_VOID

void ZRColorProfileSetICCNameFromDesc(__ZRColorProfile* profile, __ZRColorProfileDesc* desc) try {
  const ZRLibraryCall call;
  if (!profile) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return;
  }
  profile->SetICCName(desc->GetName());
} ZR_CATCH_VOID

CFStringRef ZRColorProfileGetDisplayNameCopy(__ZRColorProfile* profile) try {
  const ZRLibraryCall call;
  return profile ? profile->GetDisplayNameCopy() : nullptr;
} ZR_CATCH_RETURN(nullptr)

CFDictionaryRef ZRColorProfileGetInfoCopy(__ZRColorProfile* profile) try {
  const ZRLibraryCall call;
  if (!profile) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return nullptr;
  }
  return profile->GetInfoCopy();
} ZR_CATCH_RETURN(nullptr)

ZRColorProfileStandardProfile ZRColorProfileGetStandard(__ZRColorProfile* profile) try {
  const ZRLibraryCall call;
  if (!profile) return kZRColorProfileNone;
  // The shared profiles are asked about first, so a name matters only when none of these three
  // matches. Adobe RGB 1998 is not in the list and can be recognised only by name below.
  for (ZRColorProfileStandardProfile code : {kZRColorProfileSRGB, kZRColorProfileProPhoto, kZRColorProfileProPhoto22}) {
    if (colorprofile_state::IsSharedStandard(profile, code)) return code;
  }
  CFStringRef name = profile->GetICCName() ? profile->GetICCName() : profile->GetDisplayName();
  // A profile without any name yields Other, whereas a null profile yielded None above; callers
  // can tell the two apart.
  return name ? colorprofile_names::StandardFromName(name) : kZRColorProfileOther;
} ZR_CATCH_RETURN({})

ZRColorProfileStandardProfile ZRColorProfileGetStandardFromName(CFStringRef name) try {
  const ZRLibraryCall call;
  return colorprofile_names::StandardFromName(name);
} ZR_CATCH_RETURN({})

int32_t ZRColorProfileGetICCParams(CFDataRef data, ZRColorSpaceType* colorSpace,
                                   ZRColorProfileStandardProfile* code) try {
  const ZRLibraryCall call;
  return colorprofile_names::ReadICCParams(data, colorSpace, code);
} ZR_CATCH_RESULT

// ---- Installed and printer profiles -----------------------------------------------------

int32_t ZRColorProfileGetICCProfilesCopy(CFArrayRef* profiles) try {
  const ZRLibraryCall call;
  if (!profiles) return Logged(kZRBadArgumentErr);
  CFMutableArrayRef descs = nullptr;
  // The local is needed because the list function fills a mutable array type. It starts as null,
  // so *profiles is null too if no array is made.
  const int32_t result = colorprofile_list::CopyInstalledProfiles(&descs);
  *profiles = descs;
  return result;
} ZR_CATCH_RESULT

int32_t ZRColorProfileGetPrinterProfilesCopy(CFArrayRef* profiles) try {
  const ZRLibraryCall call;
  if (!profiles) return Logged(kZRBadArgumentErr);
  *profiles = colorprofile_list::CopyPrinterProfiles();
  return kZRNoErr;
} ZR_CATCH_RESULT

__ZRColorProfileDesc* ZRColorProfileGetColorProfileDescWithDisplayNameCopy(CFStringRef displayName) try {
  const ZRLibraryCall call;
  return colorprofile_list::CopyDescWithDisplayName(displayName);
} ZR_CATCH_RETURN(nullptr)

__ZRColorProfileDesc* ZRColorProfileGetDefaultProfileDescCopy() try {
  const ZRLibraryCall call;
  return CImageColorProfileDesc::CreateSRGB();
} ZR_CATCH_RETURN(nullptr)

int32_t ZRColorProfileUserColorProfileValid(CFURLRef url, bool* valid) try {
  const ZRLibraryCall call;
  return colorprofile_import::UserColorProfileValid(url, valid);
} ZR_CATCH_RESULT

int32_t ZRColorProfileImportUserColorProfile(CFURLRef url, __ZRColorProfileDesc** desc) try {
  const ZRLibraryCall call;
  // desc is optional: with null the file is imported and not described. Otherwise it is cleared
  // first, so a failed import leaves null there.
  if (desc) *desc = nullptr;
  CFURLRef copy = nullptr;
  int32_t result = colorprofile_import::ImportIntoUserFolder(url, &copy);
  if (result != 0) return result;
  // The import is already done at this point and is not undone when describing fails. An error
  // from here therefore does not mean that the file is absent from the user folder.
  if (desc) result = colorprofile_list::DescribeInstalledFile(copy, desc);
  CFRelease(copy);
  return result;
} ZR_CATCH_RESULT

// ---- Descriptions -----------------------------------------------------------------------

void ZRColorProfileDescRetain(__ZRColorProfileDesc* desc) { desc->AddRef(); }

// The description functions use desc without a check, so callers must pass a live, non-null
// pointer.
void ZRColorProfileDescRelease(__ZRColorProfileDesc* desc) { desc->Release(); }

// This name is what ZRColorProfileCreateWithName compares with the standard profiles, while the
// display name is the key it looks the description up by. The two are read and set separately.
CFStringRef ZRColorProfileDescGetName(__ZRColorProfileDesc* desc) try {
  const ZRLibraryCall call;
  return desc->GetName();
} ZR_CATCH_RETURN(nullptr)

CFStringRef ZRColorProfileDescGetDisplayName(__ZRColorProfileDesc* desc) try {
  const ZRLibraryCall call;
  return desc->GetDisplayName();
} ZR_CATCH_RETURN(nullptr)

void ZRColorProfileDescSetName(__ZRColorProfileDesc* desc, CFStringRef name) try {
  const ZRLibraryCall call;
  desc->SetName(name);
} ZR_CATCH_VOID

void ZRColorProfileDescSetDisplayName(__ZRColorProfileDesc* desc, CFStringRef displayName) try {
  const ZRLibraryCall call;
  desc->SetDisplayName(displayName);
} ZR_CATCH_VOID
