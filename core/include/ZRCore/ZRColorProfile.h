// The ZRColorProfile flat interface: the standard profiles, the monitor profile, profiles
// made from names, files, ICC bytes and information dictionaries, the installed and
// printer profiles, and the descriptions that name them (see LCMSColorProfile.h for the
// objects and CColorProfileState.h for the process-wide state and its locks).
//
// Linux in place of the desktop services of other systems:
//  - the monitor profile's bytes come from the display server (zrsys/ZRSysDisplayProfile.h),
//    and are those of the standard sRGB profile when it publishes none;
//  - printer profiles are the colour daemon's output profiles (CColorProfileList.h);
//  - the files of the standard profiles are generated on first use into the profile
//    folders (CColorProfileStandardFiles.h); sRGB's only lists it, the system's own
//    profile folders being out of reach.
//
// Results are 0 or a code of ZRErrors.h; a failure is logged where it is found. A null
// profile handle is logged and answered with 1005, or with null, false or 0 by functions
// that return a value, unless said otherwise. Profiles and descriptions handed out by
// functions named Create or Copy carry the caller's reference (+1; release them with
// ZRColorProfileRelease or ZRColorProfileDescRelease); strings and data named Get are lent
// unless said otherwise. Arguments are borrowed. Every function may be called from any
// thread; a profile is set up by one thread before others use it.
#pragma once

#include "CColorProfileTypes.h"
#include "CImageColorProfileDesc.h"
#include "LCMSColorProfile.h"
#include "ZRCoreExport.h"
#include "ZRImageTypes.h"

#include <CoreFoundation/CFArray.h>
#include <CoreFoundation/CFData.h>
#include <CoreFoundation/CFDictionary.h>
#include <CoreFoundation/CFString.h>
#include <CoreFoundation/CFURL.h>

#include <stdint.h>

class BaseProduct;
typedef BaseProduct __ZRProduct;

// ---- Set-up and the monitor -------------------------------------------------------------

// Sets the profile folders up ("Profiles" in the maker's common support folder of the
// shared domain (factory) and of the user domain, each created when missing) and creates
// the shared standard profiles in the order 'pp22', 'srgb', '1998', 'prop'. 1005 for a null
// product; a folder failure is returned; 1062 when 'pp22' cannot be created (nothing else
// is created then); 1067 when 'srgb' or 'prop' cannot, or (after 'prop' was tried) when
// '1998' could not.
ZRCORE_EXPORT int32_t ZRColorProfileInitialize(__ZRProduct* product);
// The display server's ICC bytes for the default screen (+1 in *data), or null in *data
// when it publishes none or bytes without an ICC header. 1005 (logged) for a null out; 0.
ZRCORE_EXPORT int32_t ZRColorProfileCopyDisplayServerICC(CFDataRef* data);
// The monitor's ICC bytes (+1 in *data): the display server's profile for the default
// screen, else (none published, or bytes without an ICC header) the standard sRGB
// profile's bytes. 1005 (logged) for a null out; 0.
ZRCORE_EXPORT int32_t ZRColorProfileGetMonitorICC(CFDataRef* data);
// Makes a new profile loaded with the bytes the monitor profile. The profile is fully
// loaded before other threads can see it; whoever holds the previous monitor profile
// keeps it. A failed load is logged and returned, and the monitor profile is then an
// invalid profile. Null data: 1005, nothing changes.
ZRCORE_EXPORT int32_t ZRColorProfileSetMonitorICCProfile(CFDataRef data);

// ---- Creating profiles ------------------------------------------------------------------

ZRCORE_EXPORT __ZRColorProfile* ZRColorProfileCreate();  // a new empty (invalid) profile
// 'srgb', '1998', 'prop', 'pp22': the shared profile of the code (made on first request);
// 'disp': the monitor profile; null when it cannot be had, for a code outside the table,
// or for 'disp' before a monitor profile is set.
ZRCORE_EXPORT __ZRColorProfile* ZRColorProfileCreateStandard(ZRColorProfileStandardProfile code);
// The profile of the installed or printer profile with that display name: a shared
// standard profile when the description names one, else a new profile loaded from the
// description's file; either then carries its display cube (ZRColorCube.h), made once
// from the monitor profile. A display name that no profile has gives 0 with a new empty
// profile. 1005 for a null name or out, or when the standard profile cannot be had
// (*profile null then); a load failure, or the display cube's (1003 when no monitor
// profile is set), is returned with *profile untouched.
ZRCORE_EXPORT int32_t ZRColorProfileCreateWithName(CFStringRef displayName, __ZRColorProfile** profile);
// A new profile loaded by name (LoadNamed); null when that fails.
ZRCORE_EXPORT __ZRColorProfile* ZRColorProfileCreateDeviceNamed(CFStringRef name);
// A new profile loaded from an information dictionary; returned whatever it held.
ZRCORE_EXPORT __ZRColorProfile* ZRColorProfileCreateWithInfo(CFDictionaryRef info);
// *copy: a new copy (+1), or null (with 0) for a profile without ICC bytes.
ZRCORE_EXPORT int32_t ZRColorProfileCreateCopy(__ZRColorProfile* profile, __ZRColorProfile** copy);
ZRCORE_EXPORT void ZRColorProfileRetain(__ZRColorProfile* profile);
ZRCORE_EXPORT void ZRColorProfileRelease(__ZRColorProfile* profile);

// ---- Reading a profile ------------------------------------------------------------------

ZRCORE_EXPORT bool ZRColorProfileIsValid(__ZRColorProfile* profile);  // false for null, not logged
ZRCORE_EXPORT bool ZRColorProfileValid(__ZRColorProfile* profile);    // the same
// +1: the profile saved to memory; null without an engine profile or on failure.
ZRCORE_EXPORT CFDataRef ZRColorProfileGetICCData(__ZRColorProfile* profile);
// Loads the ICC bytes. 1005 for null data; 1003 when the engine refuses them, bytes
// without an ICC header (fewer than 128 bytes, or no "acsp" signature) included, which
// are turned away before the engine parses them; the profile is invalid after a failure.
ZRCORE_EXPORT int32_t ZRColorProfileSetICCData(__ZRColorProfile* profile, CFDataRef data);
// The ICC name, or the display name when there is none (lent).
ZRCORE_EXPORT CFStringRef ZRColorProfileGetICCName(__ZRColorProfile* profile);
ZRCORE_EXPORT void ZRColorProfileSetICCName(__ZRColorProfile* profile, CFStringRef name);
// Sets the ICC name to the description's name; the description must not be null.
ZRCORE_EXPORT void ZRColorProfileSetICCNameFromDesc(__ZRColorProfile* profile, __ZRColorProfileDesc* desc);
// +1: a copy of the display name; null for a null profile (not logged) or no name.
ZRCORE_EXPORT CFStringRef ZRColorProfileGetDisplayNameCopy(__ZRColorProfile* profile);
// +1: the information dictionary: "raw" and "grid_size" when the profile has display cube
// data, else "icc" when its ICC bytes can be made.
ZRCORE_EXPORT CFDictionaryRef ZRColorProfileGetInfoCopy(__ZRColorProfile* profile);
// The profile's standard code: 0 for null; 'srgb', 'prop' or 'pp22' for those shared
// profiles; else the code of its ICC name or, lacking one, its display name; 1 when it has
// neither.
ZRCORE_EXPORT ZRColorProfileStandardProfile ZRColorProfileGetStandard(__ZRColorProfile* profile);
// The standard code a name stands for, ignoring case: 0 for null, 1 for other names.
ZRCORE_EXPORT ZRColorProfileStandardProfile ZRColorProfileGetStandardFromName(CFStringRef name);
// Reads an ICC header: colour space 2 for "RGB ", 3 for "CMYK", else 0; code 'srgb' for the
// device model "sRGB", 'prop' for "ROMM", else 0. 1005 for null data, 1015 for fewer than
// 128 bytes, a version other than 2.1.0 or no "acsp"; the outputs are written only on
// success. Nothing is logged.
ZRCORE_EXPORT int32_t ZRColorProfileGetICCParams(CFDataRef data, ZRColorSpaceType* colorSpace, ZRColorProfileStandardProfile* code);

// ---- Installed and printer profiles -----------------------------------------------------

// *profiles: a new array (+1) of descriptions, stored first. 1001 (logged, empty array)
// when the folders are not set up.
ZRCORE_EXPORT int32_t ZRColorProfileGetICCProfilesCopy(CFArrayRef* profiles);
// *profiles: a new array (+1) of the printers' profiles. 1005 for a null out; else 0.
ZRCORE_EXPORT int32_t ZRColorProfileGetPrinterProfilesCopy(CFArrayRef* profiles);
// +1: the description with that display name (installed before printer profiles; a new
// sRGB description for a name that counts as sRGB), or null.
ZRCORE_EXPORT __ZRColorProfileDesc* ZRColorProfileGetColorProfileDescWithDisplayNameCopy(CFStringRef displayName);
// +1: a new sRGB description.
ZRCORE_EXPORT __ZRColorProfileDesc* ZRColorProfileGetDefaultProfileDescCopy();
// *valid: whether the file opens as an RGB profile. 1005 for a null URL or out; else 0.
ZRCORE_EXPORT int32_t ZRColorProfileUserColorProfileValid(CFURLRef url, bool* valid);
// Copies the file into the user profile folder (see CColorProfileImport.h for the
// refusals, among them 1056 for the standard profiles' file names); then, when `desc` is
// given, *desc receives the copy described as an installed profile (+1), or null when the
// copy is not an RGB ".icc" or ".icm" profile.
ZRCORE_EXPORT int32_t ZRColorProfileImportUserColorProfile(CFURLRef url, __ZRColorProfileDesc** desc);

// ---- Descriptions (the handle is not checked) -------------------------------------------

ZRCORE_EXPORT void ZRColorProfileDescRetain(__ZRColorProfileDesc* desc);
ZRCORE_EXPORT void ZRColorProfileDescRelease(__ZRColorProfileDesc* desc);
ZRCORE_EXPORT CFStringRef ZRColorProfileDescGetName(__ZRColorProfileDesc* desc);         // lent
ZRCORE_EXPORT CFStringRef ZRColorProfileDescGetDisplayName(__ZRColorProfileDesc* desc);  // lent
ZRCORE_EXPORT void ZRColorProfileDescSetName(__ZRColorProfileDesc* desc, CFStringRef name);
ZRCORE_EXPORT void ZRColorProfileDescSetDisplayName(__ZRColorProfileDesc* desc, CFStringRef displayName);
