// The colour vocabulary shared by the colour profile classes and their flat interface:
// the standard profile codes, the handles, and the names under which the standard
// profiles are shown and stored.
#pragma once

#include "ZRCoreExport.h"

#include <CoreFoundation/CFString.h>

#include <stdint.h>

class LCMSColorProfile;
typedef LCMSColorProfile __ZRColorProfile;
class CImageColorProfileDesc;
typedef CImageColorProfileDesc __ZRColorProfileDesc;

// A standard profile as a four-letter code read big-endian; 1 names a profile that is not
// one of the standard ones and 0 no profile at all.
typedef uint32_t ZRColorProfileStandardProfile;
enum : ZRColorProfileStandardProfile {
  kZRColorProfileNone = 0,
  kZRColorProfileOther = 1,
  kZRColorProfileSRGB = 0x73726762,         // 'srgb'
  kZRColorProfileAdobeRGB1998 = 0x31393938, // '1998'
  kZRColorProfileProPhoto = 0x70726F70,     // 'prop'
  kZRColorProfileProPhoto22 = 0x70703232,   // 'pp22'
  kZRColorProfileMonitor = 0x64697370,      // 'disp': the monitor profile, never loaded by code
};

// Display names (what users see, and the description text of the generated files) and
// ICC names (the file names under which the profiles are stored). Lent constants.
ZRCORE_EXPORT extern const CFStringRef kZRColorProfileDisplayNameSRGB;          // "sRGB IEC61966-2.1"
ZRCORE_EXPORT extern const CFStringRef kZRColorProfileNameSRGB;                 // "sRGB Profile.icc"
ZRCORE_EXPORT extern const CFStringRef kZRColorProfileDisplayNameAdobeRGB1998;  // "Adobe RGB (1998)"
ZRCORE_EXPORT extern const CFStringRef kZRColorProfileNameAdobeRGB1998;         // "AdobeRGB1998.icc"
ZRCORE_EXPORT extern const CFStringRef kZRColorProfileDisplayNameProPhoto;      // "ProPhoto RGB"
ZRCORE_EXPORT extern const CFStringRef kZRColorProfileNameProPhoto;             // "ProPhoto.icm"
ZRCORE_EXPORT extern const CFStringRef kZRColorProfileDisplayNameProPhoto22;    // "ProPhoto(2.2) RGB"
ZRCORE_EXPORT extern const CFStringRef kZRColorProfileNameProPhoto22;           // "ProPhoto(2.2) RGB.icc"
