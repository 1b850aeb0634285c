// The rules by which profile names and ICC headers map to standard profiles. Every name
// comparison ignores case. Stateless; any thread.
#pragma once

#include "CColorProfileTypes.h"
#include "ZRImageTypes.h"

#include <CoreFoundation/CFData.h>
#include <CoreFoundation/CFString.h>

namespace colorprofile_names {

// Both strings (borrowed) present and equal ignoring case.
bool EqualIgnoringCase(CFStringRef a, CFStringRef b);

// Whether the name counts as sRGB: "sRGB IEC61966-2.1", "sRGB built-in" or "sRGB".
bool CountsAsSRGB(CFStringRef name);

// The standard code that a display name or an ICC (file) name stands for: 0 for null, 1
// for a name that is no standard profile's.
ZRColorProfileStandardProfile StandardFromName(CFStringRef name);

// The ICC name and display name of a standard code; null for a code outside the four.
CFStringRef ICCNameOf(ZRColorProfileStandardProfile code);
CFStringRef DisplayNameOf(ZRColorProfileStandardProfile code);

// Reads the colour space and the standard code from an ICC header. 1005 for null data,
// 1015 for fewer than 128 bytes, a version other than 2.1.0 or no "acsp" signature; the
// outputs (borrowed) are written only on success. Nothing is logged.
int32_t ReadICCParams(CFDataRef data, ZRColorSpaceType* colorSpace, ZRColorProfileStandardProfile* code);

}  // namespace colorprofile_names
