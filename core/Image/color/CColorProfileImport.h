// Profiles that a user brings: checking a file and copying it into the user profile
// folder. Any thread.
#pragma once

#include <CoreFoundation/CFURL.h>

#include <stdint.h>

namespace colorprofile_import {

// Whether the file (borrowed URL) opens in the engine as an RGB profile. 1005 (logged)
// for a null URL or a null out; otherwise 0 with *valid.
int32_t UserColorProfileValid(CFURLRef url, bool* valid);

// Copies the file (borrowed URL) into the user profile folder under its own name: 0 with
// *copy (+1, the URL of the copy). Refused without copying: 1005 for a null URL or a name
// that is not one path component; 1003 for a missing file or a URL without a last path
// component; 1056 (not logged) for the file names of the standard profiles
// ("sRGB Profile.icc", "AdobeRGB1998.icc", "ProPhoto.icm", ignoring case); 1026 when the
// user folder is not set up. The creation of the folder and the copy pass their failures
// on (a file of that name already there is never replaced). Failures other than 1056
// are logged.
int32_t ImportIntoUserFolder(CFURLRef url, CFURLRef* copy);

}  // namespace colorprofile_import
