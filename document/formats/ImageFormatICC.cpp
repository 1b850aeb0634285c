/*
 * Tries two ways to turn ICC bytes into a document's profile: by the standard code read from them,
 * then by a new profile holding the bytes themselves.
 */
#include "ImageFormatICC.h"

#include <ZRDocument/ZRDoc.h>

#include <ZRCore/ZRColorProfile.h>

namespace imageformat {

ZRColorProfileStandardProfile SetProfileFromICC(__ZRDoc* doc, CFDataRef icc) {
  ZRColorSpaceType space = 0;
  ZRColorProfileStandardProfile code = 0;
  __ZRColorProfile* profile = nullptr;
  if (ZRColorProfileGetICCParams(icc, &space, &code) == 0 && code != 0) {
    profile = ZRColorProfileCreateStandard(code);
  } else {
    // The query may have set this before failing; cleared, so that a failure below returns 0.
    code = 0;
    profile = ZRColorProfileCreate();
    if (profile && ZRColorProfileSetICCData(profile, icc) == 0) {
      // A name that matches a standard profile only changes the returned code; the document still
      // gets the file's own bytes.
      CFStringRef name = ZRColorProfileGetDisplayNameCopy(profile);
      code = ZRColorProfileGetStandardFromName(name);
      if (name) CFRelease(name);
    } else if (profile) {
      ZRColorProfileRelease(profile);
      profile = nullptr;
    }
  }
  if (profile) {
    ZRDocSetColorProfile(doc, profile);
    ZRColorProfileRelease(profile);
  }
  return code;
}

}  // namespace imageformat
