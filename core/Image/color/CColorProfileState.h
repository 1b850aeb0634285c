// The process-wide state of the colour profiles: the factory and user profile folders,
// the four shared standard profiles and the monitor profile.
//
// Locks. Each process-wide lock is a CBaseMutex made on first use and kept for the
// process's life. When several are held they are taken in this order: the
// standard-profile lock, a profile's own lock (LCMSColorProfile.h), the standard-file lock
// (CColorProfileStandardFiles.h), the folder lock; the monitor lock is taken alone.
//  - the folder lock guards the two folder URLs; readers get their own references;
//  - the standard-profile lock serialises the creation of the shared standard profiles;
//    each published profile is read through an atomic pointer, so the first test needs no
//    lock and a profile is visible only once fully loaded;
//  - the monitor lock guards the monitor profile pointer. Replacing the monitor profile
//    swaps the pointer under it; whoever obtained the previous one keeps its own
//    reference, so a conversion that runs while the monitor profile changes finishes on
//    the profile it started with.
#pragma once

#include "LCMSColorProfile.h"

#include <CoreFoundation/CFURL.h>

namespace colorprofile_state {

// Sets the profile folders (borrowed, retained; null clears one).
void SetProfileFolders(CFURLRef factory, CFURLRef user);
// Both folders (+1 each) when both are set up; false, with both outputs null, otherwise.
bool CopyProfileFolders(CFURLRef* factory, CFURLRef* user);

// A profile of a standard code, with the caller's reference (+1), or null:
//  - 'srgb', '1998', 'prop', 'pp22': the shared profile of the code, made and loaded with
//    LoadStandard on first request (a failed load is not kept, except for 'srgb', whose
//    load result is not looked at);
//  - 'disp': the monitor profile, or null when none is set;
//  - any other code: a new profile loaded with LoadStandard (which refuses such codes).
// A profile found or made that is not valid gives null.
LCMSColorProfile* CreateStandard(ZRColorProfileStandardProfile code);
// Whether `profile` (borrowed) is the shared profile of the code. Never creates one.
bool IsSharedStandard(const LCMSColorProfile* profile, ZRColorProfileStandardProfile code);

// The monitor profile (+1), or null when none is set.
LCMSColorProfile* CopyMonitorProfile();
// Makes `profile` (borrowed, retained; may be null) the monitor profile and releases the
// process's reference to the previous one.
void ReplaceMonitorProfile(LCMSColorProfile* profile);

}  // namespace colorprofile_state
