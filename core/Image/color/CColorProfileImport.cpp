#include "CColorProfileImport.h"

#include "CBaseCoreFile.h"
#include "CBaseCoreFileSupport.h"
#include "CColorProfileEngine.h"
#include "CColorProfileNames.h"
#include "CColorProfileState.h"
#include "ZRErrors.h"
#include "ZRLog.h"

#include <cstdlib>

namespace colorprofile_import {

namespace {

// The standard profiles' own files may not be shadowed by a user's copy.
bool IsStandardFileName(CFStringRef name) {
  return colorprofile_names::EqualIgnoringCase(name, kZRColorProfileNameSRGB) ||
         colorprofile_names::EqualIgnoringCase(name, kZRColorProfileNameAdobeRGB1998) ||
         colorprofile_names::EqualIgnoringCase(name, kZRColorProfileNameProPhoto);
}

int32_t Logged(int32_t result) {
  ZR_LOG_EVENT(result);
  return result;
}

}  // namespace

int32_t UserColorProfileValid(CFURLRef url, bool* valid) {
  if (!url || !valid) return Logged(kZRBadArgumentErr);
  *valid = false;
  char* path = CBaseCoreFile::GetFileSystemRepresentationUTF8Copy(url);
  if (!path) return kZRNoErr;
  cmsHPROFILE profile = colorprofile_engine::OpenFromFile(path);
  std::free(path);
  *valid = colorprofile_engine::IsRGB(profile);
  if (profile) cmsCloseProfile(profile);
  return kZRNoErr;
}

int32_t ImportIntoUserFolder(CFURLRef url, CFURLRef* copy) {
  *copy = nullptr;
  if (!url) return Logged(kZRBadArgumentErr);
  CFStringRef name = CFURLCopyLastPathComponent(url);
  if (!name || CFStringGetLength(name) == 0 || !CBaseCoreFile::PathExists(url)) {
    if (name) CFRelease(name);
    return Logged(kZRNoResultErr);
  }
  int32_t result = kZRNoErr;
  CFURLRef factory = nullptr;
  CFURLRef user = nullptr;
  if (IsStandardFileName(name)) {
    result = kZRStandardProfileNameErr;
  } else if (!cbasefile_internal::IsOneComponent(cbasefile_internal::Utf8Of(name))) {
    result = Logged(kZRBadArgumentErr);
  } else if (!colorprofile_state::CopyProfileFolders(&factory, &user)) {
    result = Logged(kZRObjectNotObtainedErr);
  } else if ((result = CBaseCoreFile::CreateDirectory(user)) != 0) {
    Logged(result);
  } else {
    CFURLRef target = CFURLCreateCopyAppendingPathComponent(kCFAllocatorDefault, user, name, false);
    if (!target) {
      result = Logged(kZRAllocationErr);
    } else if ((result = CBaseCoreFile::CopyFile(url, target)) != 0) {
      Logged(result);
      CFRelease(target);
    } else {
      *copy = target;
    }
  }
  if (factory) CFRelease(factory);
  if (user) CFRelease(user);
  CFRelease(name);
  return result;
}

}  // namespace colorprofile_import
