// Loading a colour profile by standard code, by name and from a description.
#include "LCMSColorProfile.h"

#include "CBaseCoreFile.h"
#include "CBaseCoreFileSupport.h"
#include "CColorProfileEngine.h"
#include "CColorProfileList.h"
#include "CColorProfileNames.h"
#include "CColorProfileStandardFiles.h"
#include "CColorProfileState.h"
#include "ZRErrors.h"
#include "ZRLog.h"

#include <QByteArray>

#include <cstdlib>

namespace {

// The string's UTF-8 bytes; false when it has none to give.
bool Utf8OfString(CFStringRef string, QByteArray* utf8) {
  *utf8 = cbasefile_internal::Utf8Of(string);
  return !utf8->isEmpty() || CFStringGetLength(string) == 0;
}

// The folder's path (borrowed URL) joined with `name` (one path component).
int32_t JoinFolderAndName(CFURLRef folder, const QByteArray& name, QByteArray* path) {
  char* folderPath = CBaseCoreFile::GetFileSystemRepresentationUTF8Copy(folder);  // logs its failure
  if (!folderPath) return kZRObjectNotObtainedErr;
  *path = QByteArray(folderPath) + '/' + name;
  std::free(folderPath);
  return kZRNoErr;
}

}  // namespace

int32_t LCMSColorProfile::LoadStandard(ZRColorProfileStandardProfile code) {
  StMutexLocker locker(mLock);
  switch (code) {
    case kZRColorProfileSRGB:
      // The profile is the engine's; its file is only there for the installed list, so a
      // failure to write it does not fail the load.
      colorprofile_files::EnsureStandardFile(code);
      ReplaceEngineProfile(colorprofile_files::CreateSRGBEngineProfile());
      break;
    case kZRColorProfileAdobeRGB1998:
    case kZRColorProfileProPhoto:
    case kZRColorProfileProPhoto22: {
      // Stands in for the installer: the file is generated when the folders lack it. Its
      // failure shows as the load's failure below.
      colorprofile_files::EnsureStandardFile(code);
      const int32_t result = LoadNamed(colorprofile_names::ICCNameOf(code));
      if (result != 0) return result;  // logged by LoadNamed
      break;
    }
    default:
      return kZRUnexpectedErr;
  }
  SetDisplayName(colorprofile_names::DisplayNameOf(code));
  SetICCName(colorprofile_names::ICCNameOf(code));
  mStandardCode = code;
  SetData(nullptr);
  return kZRNoErr;
}

int32_t LCMSColorProfile::OpenFromProfileFolders(CFStringRef name, cmsHPROFILE* profile) {
  *profile = nullptr;
  QByteArray utf8Name;
  if (!Utf8OfString(name, &utf8Name)) return kZRAllocationErr;
  CFURLRef folders[2] = {nullptr, nullptr};
  if (!colorprofile_state::CopyProfileFolders(&folders[0], &folders[1])) return kZRUnexpectedErr;
  int32_t result = kZRNoErr;
  for (CFURLRef folder : folders) {
    QByteArray path;
    result = JoinFolderAndName(folder, utf8Name, &path);
    if (result != 0) break;
    *profile = colorprofile_engine::OpenFromFile(path.constData());
    if (*profile) break;
  }
  CFRelease(folders[0]);
  CFRelease(folders[1]);
  return result;
}

int32_t LCMSColorProfile::OpenFromPrinterProfiles(CFStringRef name, cmsHPROFILE* profile) {
  *profile = nullptr;
  CFMutableArrayRef printers = colorprofile_list::CopyPrinterProfiles();
  if (!printers) {
    ZR_LOG_EVENT(kZRAllocationErr);
    return kZRAllocationErr;
  }
  int32_t result = kZRNoErr;
  const CFIndex count = CFArrayGetCount(printers);
  for (CFIndex i = 0; i < count; ++i) {
    const auto* desc = static_cast<const CImageColorProfileDesc*>(CFArrayGetValueAtIndex(printers, i));
    if (!colorprofile_names::EqualIgnoringCase(desc->GetDisplayName(), name)) continue;
    QByteArray path;
    if (!desc->GetPath() || !Utf8OfString(desc->GetPath(), &path)) {
      result = kZRNoResultErr;
      ZR_LOG_EVENT(result);
      break;
    }
    *profile = colorprofile_engine::OpenFromFile(path.constData());
    if (*profile) break;
  }
  CFRelease(printers);
  return result;
}

int32_t LCMSColorProfile::LoadNamed(CFStringRef name) {
  if (!name) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  if (colorprofile_names::CountsAsSRGB(name) || colorprofile_names::EqualIgnoringCase(name, kZRColorProfileNameSRGB)) {
    return LoadStandard(kZRColorProfileSRGB);
  }
  // The name may come from a document or a caller: only a name that is one path
  // component is looked for as a file, so it can never reach outside the folders.
  const bool oneComponent = cbasefile_internal::IsOneComponent(cbasefile_internal::Utf8Of(name));
  cmsHPROFILE profile = nullptr;
  int32_t result = kZRNoErr;
  if (oneComponent) {
    result = OpenFromProfileFolders(name, &profile);
    if (result != 0) {
      if (result != kZRObjectNotObtainedErr) ZR_LOG_EVENT(result);  // a folder path failure is logged where found
      return result;
    }
  }
  if (!profile) {
    result = OpenFromPrinterProfiles(name, &profile);
    if (result != 0) return result;  // logged where found
  }
  if (!profile) {
    result = oneComponent ? kZRNoResultErr : kZRBadArgumentErr;
    ZR_LOG_EVENT(result);
    return result;
  }
  ReplaceEngineProfile(profile);
  if (CImageColorProfileDesc* installed = colorprofile_list::CopyInstalledDescWithName(name)) {
    SetICCName(installed->GetName());
    SetDisplayName(installed->GetDisplayName());
    installed->Release();
  }
  SetData(nullptr);
  return kZRNoErr;
}

int32_t LCMSColorProfile::Load(CImageColorProfileDesc* desc) {
  int32_t result = kZRNoErr;
  QByteArray path;
  if (!desc) {
    result = kZRBadArgumentErr;
  } else if (!desc->GetPath()) {
    result = kZRObjectNotObtainedErr;
  } else if (!Utf8OfString(desc->GetPath(), &path)) {
    result = kZRAllocationErr;
  }
  cmsHPROFILE profile = nullptr;
  if (result == 0) {
    profile = colorprofile_engine::OpenFromFile(path.constData());
    if (!profile) result = kZRNoResultErr;
  }
  if (result != 0) {
    ZR_LOG_EVENT(result);
    return result;
  }
  ReplaceEngineProfile(profile);
  SetICCName(desc->GetName());
  SetDisplayName(desc->GetDisplayName());
  SetData(nullptr);
  return kZRNoErr;
}
