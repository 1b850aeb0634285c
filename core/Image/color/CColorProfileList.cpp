#include "CColorProfileList.h"

#include "CBaseCoreFile.h"
#include "CBaseFile.h"
#include "CColorProfileEngine.h"
#include "CColorProfileNames.h"
#include "CColorProfileState.h"
#include "ZRErrors.h"
#include "ZRLog.h"
#include "ZRProcess.h"

#include <zrsys/ZRSysFolders.h>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdlib>
#include <new>

namespace colorprofile_list {

namespace {

CFMutableArrayRef CreateDescArray() {
  return CFArrayCreateMutable(kCFAllocatorDefault, 0, &CBaseCore::sArrayCallbacks);
}

// Calls `visit` with each file record of the folder (borrowed URL) in name order; a
// folder that cannot be listed yields nothing.
template <typename Visit>
void ForEachFile(CFURLRef folder, Visit visit) {
  CFArrayRef contents = nullptr;
  CBaseCoreFile::GetFolderContentsCopy(folder, nullptr, kZRFileSortOrderName, contents);
  if (!contents) return;
  const CFIndex count = CFArrayGetCount(contents);
  for (CFIndex i = 0; i < count; ++i) {
    visit(static_cast<const CBaseFile*>(CFArrayGetValueAtIndex(contents, i)));
  }
  CFRelease(contents);
}

// Appends the installed profiles of one folder.
void AppendInstalledFrom(CFURLRef folder, CFMutableArrayRef descs) {
  ForEachFile(folder, [descs](const CBaseFile* file) {
    CImageColorProfileDesc* desc = nullptr;
    DescribeInstalledFile(file->GetLocation(), &desc);
    if (desc) {
      CFArrayAppendValue(descs, desc);
      desc->Release();
    }
  });
}

QStringList PrinterProfileFolders() {
  QStringList folders = {QStringLiteral("/var/lib/colord/icc"), QStringLiteral("/usr/share/color/icc/colord")};
  QString data;
  zrsysGetFolderPath(kZRSysFolderUserApplicationSupport, false, &data);
  if (!data.isEmpty()) folders.append(data + QStringLiteral("/icc"));
  return folders;
}

// +1: the description of a printer profile file, or null when the file is not an output
// profile the engine opens.
CImageColorProfileDesc* DescribePrinterFile(CFURLRef url) {
  CFStringRef path = CBaseCoreFile::GetFileSystemRepresentationCopy(url);
  char* utf8 = CBaseCoreFile::GetFileSystemRepresentationUTF8Copy(url);
  CImageColorProfileDesc* desc = nullptr;
  cmsHPROFILE profile = utf8 ? colorprofile_engine::OpenFromFile(utf8) : nullptr;
  if (path && profile && cmsGetDeviceClass(profile) == cmsSigOutputClass) {
    CFStringRef text = nullptr;
    if (colorprofile_engine::CopyDescriptionText(profile, &text) == 0) {
      desc = new (std::nothrow) CImageColorProfileDesc();
      if (desc) {
        CFStringRef fileName = CFURLCopyLastPathComponent(url);
        desc->SetDisplayName(text ? text : fileName);
        desc->SetName(path);
        desc->SetPath(path);
        if (fileName) CFRelease(fileName);
      }
      if (text) CFRelease(text);
    }
  }
  if (profile) cmsCloseProfile(profile);
  std::free(utf8);
  if (path) CFRelease(path);
  return desc;
}

// +1: the first description of the array whose display name equals the name, or null.
CImageColorProfileDesc* CopyFirstWithDisplayName(CFArrayRef descs, CFStringRef displayName) {
  const CFIndex count = CFArrayGetCount(descs);
  for (CFIndex i = 0; i < count; ++i) {
    auto* desc = static_cast<CImageColorProfileDesc*>(const_cast<void*>(CFArrayGetValueAtIndex(descs, i)));
    if (colorprofile_names::EqualIgnoringCase(desc->GetDisplayName(), displayName)) {
      desc->AddRef();
      return desc;
    }
  }
  return nullptr;
}

}  // namespace

int32_t DescribeInstalledFile(CFURLRef url, CImageColorProfileDesc** desc) {
  *desc = nullptr;
  CFStringRef path = CBaseCoreFile::GetFileSystemRepresentationCopy(url);
  if (!path) return kZRNoErr;
  int32_t result = kZRNoErr;
  if (CFStringFind(path, CFSTR(".icc"), 0).location != kCFNotFound ||
      CFStringFind(path, CFSTR(".icm"), 0).location != kCFNotFound) {
    char* utf8 = CBaseCoreFile::GetFileSystemRepresentationUTF8Copy(url);
    cmsHPROFILE profile = utf8 ? colorprofile_engine::OpenFromFile(utf8) : nullptr;
    std::free(utf8);
    if (colorprofile_engine::IsRGB(profile)) {
      CFStringRef text = nullptr;
      result = colorprofile_engine::CopyDescriptionText(profile, &text);
      if (result != 0) {
        ZR_LOG_EVENT(result);
      } else {
        CFStringRef fileName = CFURLCopyLastPathComponent(url);
        *desc = new (std::nothrow) CImageColorProfileDesc();
        if (*desc) {
          (*desc)->SetDisplayName(text ? text : fileName);
          (*desc)->SetName(fileName);
          (*desc)->SetPath(path);
        }
        if (fileName) CFRelease(fileName);
        if (text) CFRelease(text);
      }
    }
    if (profile) cmsCloseProfile(profile);
  }
  CFRelease(path);
  return result;
}

int32_t CopyInstalledProfiles(CFMutableArrayRef* out) {
  CFMutableArrayRef descs = CreateDescArray();
  *out = descs;
  if (!descs) {
    ZR_LOG_EVENT(kZRAllocationErr);
    return kZRAllocationErr;
  }
  CFURLRef factory = nullptr;
  CFURLRef user = nullptr;
  if (!colorprofile_state::CopyProfileFolders(&factory, &user)) {
    ZR_LOG_EVENT(kZRUnexpectedErr);
    return kZRUnexpectedErr;
  }
  AppendInstalledFrom(factory, descs);
  AppendInstalledFrom(user, descs);
  CFRelease(factory);
  CFRelease(user);
  if (CFArrayGetCount(descs) == 0) {
    if (CImageColorProfileDesc* srgb = CImageColorProfileDesc::CreateSRGB()) {
      CFArrayAppendValue(descs, srgb);
      srgb->Release();
    }
  }
  return kZRNoErr;
}

CFMutableArrayRef CopyPrinterProfiles() {
  CFMutableArrayRef descs = CreateDescArray();
  if (!descs || ZRProcessGetSandboxed()) return descs;
  for (const QString& folderPath : PrinterProfileFolders()) {
    const QByteArray utf8 = folderPath.toUtf8();
    CFStringRef pathString = CFStringCreateWithCString(kCFAllocatorDefault, utf8.constData(), kCFStringEncodingUTF8);
    if (!pathString) continue;
    CFURLRef folder = CBaseCoreFile::CreateFileSystemRepresentation(pathString, true);
    CFRelease(pathString);
    if (!folder) continue;
    if (CBaseCoreFile::IsDir(folder)) {
      ForEachFile(folder, [descs](const CBaseFile* file) {
        if (CImageColorProfileDesc* desc = DescribePrinterFile(file->GetLocation())) {
          CFArrayAppendValue(descs, desc);
          desc->Release();
        }
      });
    }
    CFRelease(folder);
  }
  return descs;
}

CImageColorProfileDesc* CopyDescWithDisplayName(CFStringRef displayName) {
  if (colorprofile_names::CountsAsSRGB(displayName)) return CImageColorProfileDesc::CreateSRGB();
  CFMutableArrayRef installed = nullptr;
  const int32_t result = CopyInstalledProfiles(&installed);
  if (result != 0) {
    if (installed) CFRelease(installed);
    return nullptr;
  }
  CImageColorProfileDesc* desc = CopyFirstWithDisplayName(installed, displayName);
  CFRelease(installed);
  if (desc) return desc;
  CFMutableArrayRef printers = CopyPrinterProfiles();
  if (!printers) return nullptr;
  desc = CopyFirstWithDisplayName(printers, displayName);
  CFRelease(printers);
  return desc;
}

CImageColorProfileDesc* CopyInstalledDescWithName(CFStringRef name) {
  CFMutableArrayRef installed = nullptr;
  CopyInstalledProfiles(&installed);
  if (!installed) return nullptr;
  CImageColorProfileDesc* found = nullptr;
  const CFIndex count = CFArrayGetCount(installed);
  for (CFIndex i = 0; i < count && !found; ++i) {
    auto* desc = static_cast<CImageColorProfileDesc*>(const_cast<void*>(CFArrayGetValueAtIndex(installed, i)));
    if (colorprofile_names::EqualIgnoringCase(desc->GetName(), name)) {
      desc->AddRef();
      found = desc;
    }
  }
  CFRelease(installed);
  return found;
}

}  // namespace colorprofile_list
