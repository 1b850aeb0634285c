// The standard profiles are made by the colour engine from their published primaries,
// white points and tone curves, never copied from elsewhere:
//  - 'srgb': the engine's built-in sRGB profile, listed as "sRGB Profile.icc";
//  - '1998': D65 white, primaries R (0.64, 0.33), G (0.21, 0.71), B (0.15, 0.06), gamma
//    563/256, stored as "AdobeRGB1998.icc";
//  - 'prop': D50 white, primaries R (0.7347, 0.2653), G (0.1596, 0.8404), B (0.0366,
//    0.0001), gamma 1.8, device model "ROMM", stored as "ProPhoto.icm";
//  - 'pp22': the same primaries with gamma 2.2, stored as "ProPhoto(2.2) RGB.icc".
// Every one is stamped ICC version 2.1.0, the version embedded profiles are checked for.
// The description of each generated file is the profile's display name, so the installed
// list shows it under that name.
//
// The three generated ones are looked up by file name in the profile folders like any
// other installed profile. Where an installer would put them, they are written on first
// use: into the factory profile folder, or into the user profile folder when the factory
// one cannot be written. A file already there is left alone. So is "sRGB Profile.icc",
// the engine's sRGB profile, which the system's own profiles hold elsewhere: on its own
// the installed list would offer no sRGB while other profiles are there (the sRGB profile
// itself always comes from the engine, never from the file).
//
// Thread-safe: the files are written under a process-wide lock (the standard-file lock,
// taken by no caller that holds it) and each file replaces its name in one step.
#pragma once

#include "CColorProfileTypes.h"

#include <lcms2.h>

#include <stdint.h>

namespace colorprofile_files {

// A new engine profile (the caller closes it): the built-in sRGB profile stamped version
// 2.1.0 with the device model "sRGB"; null when the engine has no memory.
cmsHPROFILE CreateSRGBEngineProfile();

// A new engine profile generated for '1998', 'prop' or 'pp22' (the caller closes it);
// null for any other code or when the engine has no memory.
cmsHPROFILE CreateGeneratedEngineProfile(ZRColorProfileStandardProfile code);

// Makes sure the profile folders hold the file of a standard profile (see above): 'srgb',
// '1998', 'prop' or 'pp22'. 0 when the file exists or was written; 1001 when the folders
// are not set up; 1005 for a code that has no file; otherwise the failure of the last
// write (logged).
int32_t EnsureStandardFile(ZRColorProfileStandardProfile code);

}  // namespace colorprofile_files
