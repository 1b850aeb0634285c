// The profiles a user can pick: the installed ones (RGB profile files in the factory and
// user profile folders) and the printers' profiles.
//
// Printer profiles are the output-class profile files that the colour daemon keeps, in
// this order of folders: "/var/lib/colord/icc", "/usr/share/color/icc/colord" and "icc" in
// the user's data folder ($XDG_DATA_HOME, else ~/.local/share). A sandboxed process has
// none.
//
// Arrays handed out retain their CImageColorProfileDesc values (CBaseCore callbacks).
// Every function may be called from any thread; each listing reads the folders afresh.
#pragma once

#include "CImageColorProfileDesc.h"

#include <CoreFoundation/CFArray.h>
#include <CoreFoundation/CFURL.h>

namespace colorprofile_list {

// *out receives a new array (+1) first. The factory folder's entries, then the user
// folder's, each in name order, described as installed profiles; the sRGB description
// alone when none qualifies. 1001 (logged, the array left empty) when the folders are not
// set up; otherwise 0.
int32_t CopyInstalledProfiles(CFMutableArrayRef* out);

// +1: the printer profiles (possibly none).
CFMutableArrayRef CopyPrinterProfiles();

// Describes the file (borrowed URL) as an installed profile: its path must contain ".icc"
// or ".icm" (as written), and the engine must open it as an RGB profile; display name its
// description or, lacking one, its file name; name its file name; path its path. 0 with
// *desc (+1), or 0 with *desc null when the file does not qualify; a failure to read the
// description is logged and returned, with *desc null.
int32_t DescribeInstalledFile(CFURLRef url, CImageColorProfileDesc** desc);

// +1: the first description, installed profiles before printer profiles, whose display
// name equals `displayName` (borrowed) ignoring case; a new sRGB description for a name
// that counts as sRGB; null when none, or when the installed profiles cannot be listed.
CImageColorProfileDesc* CopyDescWithDisplayName(CFStringRef displayName);

// +1: the installed profile whose name (file name) equals `name` ignoring case, or null.
CImageColorProfileDesc* CopyInstalledDescWithName(CFStringRef name);

}  // namespace colorprofile_list
