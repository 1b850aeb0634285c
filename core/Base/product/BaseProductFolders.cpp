// The product record's folders: the maker's folder, the product folder, the common
// content folder and the support folders of each kind.
#include "BaseProduct.h"

#include "CBaseCoreFile.h"
#include "CBaseCoreFileSupport.h"
#include "CBaseProductConstants.h"
#include "ZRErrors.h"
#include "ZRLog.h"
#include "ZRProcess.h"

namespace {

// The kinds of support folder.
enum : ZRProductSupportType {
  kKindProduct = 1,
  kKindContent = 2,
  kKindPresets = 3,
  kKindFilmGrains = 4,
  kKindSmallBorders = 5,
  kKindLargeBorders = 6,
  kKindSmallTextures = 7,
  kKindLargeTextures = 8,
  kKindBackgrounds = 9,
  kKindFactoryPresets = 10,
  kKindTonerPresets = 11,
  kKindTutorial = 12,
  kKindDuotonePresets = 13,
  kKindPhotoFilterPresets = 14,
  kKindFavorites = 15,
  kKindLensPresets = 16,
  kKindCommon = 18,
};

// The maker's folder name inside an application-support folder.
CFStringRef MakerFolderName() { return CFSTR("Mavrel"); }

bool IsGiven(CFStringRef subPath) { return subPath && CFStringGetLength(subPath) > 0; }

// +1: the folder followed by `name` (a folder or a file); null with 1005 logged when the
// name is not one component.
CFURLRef CreateChildURL(CFURLRef folder, CFStringRef name, bool isFolder) {
  if (!folder || !cbasefile_internal::IsOneComponent(name)) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return nullptr;
  }
  return CFURLCreateCopyAppendingPathComponent(kCFAllocatorDefault, folder, name, isFolder);
}

// Replaces `url` (+1) by its child folder `name`; false (url released and null) when the
// name is refused.
bool AppendFolder(CFURLRef& url, CFStringRef name) {
  CFURLRef child = CreateChildURL(url, name, true);
  CFRelease(url);
  url = child;
  return url != nullptr;
}

// The application-support folder of the domain: the system's folder outside the sandbox,
// the application group's folder in the user's data folder inside it. 1026 (logged) when
// the system names none.
int32_t CopyAppSupportURL(bool user, bool sandboxed, CFURLRef& url) {
  url = nullptr;
  const ZRFolderType type = user || sandboxed ? kZRFolderTypeUserAppSupport : kZRFolderTypeLocalAppSupport;
  const int32_t result =
      CBaseCoreFile::GetFolderPathCopy(nullptr, type, sandboxed ? kZRProductGroupContainer : nullptr, url);
  if (result != 0) return result;
  if (!url) {
    ZR_LOG_EVENT(kZRObjectNotObtainedErr);
    return kZRObjectNotObtainedErr;
  }
  return 0;
}

// Creates the folder (+1 in `url`) when missing; on failure releases `url` and makes it
// null. The platform's errno of the creation.
int32_t CreateOrDrop(CFURLRef& url) {
  const int32_t result = CBaseCoreFile::CreateDirectory(url);
  if (result != 0) {
    CFRelease(url);
    url = nullptr;
  }
  return result;
}

// The maker's folder of the domain (+1), created when missing.
int32_t CopyMakerFolder(bool user, bool sandboxed, CFURLRef& url) {
  int32_t result = CopyAppSupportURL(user, sandboxed, url);
  if (result != 0) return result;
  if (!AppendFolder(url, MakerFolderName())) return kZRBadArgumentErr;
  if (sandboxed && !AppendFolder(url, user ? kZRProductUser : kZRProductGlobal)) return kZRBadArgumentErr;
  return CreateOrDrop(url);
}

}  // namespace

int32_t BaseProduct::CopyMakerFolderURL(bool user, CFURLRef& url) {
  return CopyMakerFolder(user, ZRProcessGetSandboxed(), url);
}

int32_t BaseProduct::MakeProductFolderURL(bool user, bool sandboxed, bool create, CFURLRef& url) {
  int32_t result = CopyMakerFolder(user, sandboxed, url);
  if (result != 0) return result;
  if (!AppendFolder(url, GetDataFolder())) return kZRBadArgumentErr;
  return create ? CreateOrDrop(url) : 0;
}

int32_t BaseProduct::CopyProductFolderURL(bool user, bool create, CFURLRef& url) {
  url = nullptr;
  CFURLRef& kept = mProductFolder[user ? 0 : 1];
  StMutexLocker lock(mMutex);
  if (kept) {
    url = static_cast<CFURLRef>(CFRetain(kept));
    // The folder may have been removed since it was first handed out.
    return create ? CreateOrDrop(url) : 0;
  }
  const int32_t result = MakeProductFolderURL(user, ZRProcessGetSandboxed(), create, url);
  if (result == 0) kept = static_cast<CFURLRef>(CFRetain(url));
  return result;
}

int32_t BaseProduct::CopyUnsandboxedUserFolderURL(bool create, CFURLRef& url) {
  url = nullptr;
  StMutexLocker lock(mMutex);  // the data folder is read while a setter may replace it
  return MakeProductFolderURL(true, false, create, url);
}

int32_t BaseProduct::CopyMakerChildURL(bool user, CFStringRef prefix, CFURLRef& url) {
  const int32_t result = CopyMakerFolderURL(user, url);
  if (result != 0) return result;
  CFStringRef name = CFStringCreateWithFormat(kCFAllocatorDefault, nullptr, CFSTR("%@ %@"), prefix, GetVersion());
  const bool appended = AppendFolder(url, name);
  if (name) CFRelease(name);
  return appended ? 0 : kZRBadArgumentErr;
}

// The support folders. "+ sub" appends the sub-path as one more folder when given.
//   1 product folder              10 product / "FactoryPresets" (".de") + sub
//   2 common content folder       11 product / "TonerPresets"
//   3 product / "Presets" + sub   12 product / "Tutorial"
//     (shared and "de": ".de")    13 product / "DuotonePresets"
//   4 product / "FilmGrains"      14 product / "PhotoFilterPresets"
//   5-8 content / borders and     15 product / sub, else "Favorites" (".de")
//       textures (below)          16 product / "Lens Presets"
//   9 content / "Backgrounds"     18 maker's folder / "Common V"
//     + sub
// Borders (5 small, 6 large) and textures (7 small, 8 large): without a sub-path the
// folder is "Borders" or "Textures" for both sizes. With one, for a product whose
// category sub-folders flag is set, large is <base>/sub and small <base>/sub/Small; for
// the others large is <base> (the sub-path is not used) and small <base>/Small.
int32_t BaseProduct::CopySupportURL(bool user, ZRProductSupportType kind, CFStringRef subPath, bool create,
                                    CFURLRef& url) {
  url = nullptr;
  const bool underProduct = kind == kKindProduct || kind == kKindPresets || kind == kKindFilmGrains ||
                            (kind >= kKindFactoryPresets && kind <= kKindLensPresets);
  const bool underContent = kind == kKindContent || (kind >= kKindSmallBorders && kind <= kKindBackgrounds);
  if (!underProduct && !underContent && kind != kKindCommon) return 0;  // a kind without a folder

  const bool hasSub = IsGiven(subPath);
  if (hasSub && !cbasefile_internal::IsOneComponent(subPath)) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  // The folders below the base, outermost first.
  CFStringRef names[3] = {nullptr, nullptr, nullptr};
  switch (kind) {
    case kKindPresets:
      names[0] = GetPresetPath(user);
      names[1] = hasSub ? subPath : nullptr;
      break;
    case kKindFilmGrains: names[0] = kZRProductFilmGrains; break;
    case kKindSmallBorders:
    case kKindLargeBorders:
    case kKindSmallTextures:
    case kKindLargeTextures: {
      const bool small = kind == kKindSmallBorders || kind == kKindSmallTextures;
      names[0] = kind <= kKindLargeBorders ? kZRProductBorders : kZRProductTextures;
      if (hasSub) {
        if (GetCategorySubFolders()) {
          names[1] = subPath;
          if (small) names[2] = kZRProductSmall;
        } else if (small) {
          names[1] = kZRProductSmall;
        }
      }
      break;
    }
    case kKindBackgrounds:
      names[0] = kZRProductBackgrounds;
      names[1] = hasSub ? subPath : nullptr;
      break;
    case kKindFactoryPresets:
      names[0] = GetFactoryPresetPath();
      names[1] = hasSub ? subPath : nullptr;
      break;
    case kKindTonerPresets: names[0] = kZRProductTonerPresets; break;
    case kKindTutorial: names[0] = kZRProductTutorial; break;
    case kKindDuotonePresets: names[0] = kZRProductDuotonePresets; break;
    case kKindPhotoFilterPresets: names[0] = kZRProductPhotoFilterPresets; break;
    case kKindFavorites: names[0] = hasSub ? subPath : GetFavoritePath(); break;
    case kKindLensPresets: names[0] = kZRProductLensPresets; break;
    default: break;  // 1, 2 and 18: the base itself
  }

  int32_t result = 0;
  CFURLRef folder = nullptr;
  if (underProduct) {
    result = CopyProductFolderURL(user, create, folder);
  } else {
    result = CopyMakerChildURL(user, kind == kKindCommon ? kZRProductCommon : kZRProductContent, folder);
  }
  if (result != 0) return result;
  for (CFStringRef name : names) {
    if (name && !AppendFolder(folder, name)) return kZRBadArgumentErr;
  }
  if (create && (result = CreateOrDrop(folder)) != 0) return result;
  url = folder;
  return 0;
}

int32_t BaseProduct::CopySupportFileURL(bool user, ZRProductSupportType kind, CFStringRef subPath,
                                        CFStringRef fileName, bool create, CFURLRef& url) {
  url = nullptr;
  CFURLRef folder = nullptr;
  const int32_t result = CopySupportURL(user, kind, subPath, create, folder);
  if (result != 0) return result;
  if (!folder) {
    // A kind without a folder has no file either.
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  url = CreateChildURL(folder, fileName, false);
  CFRelease(folder);
  return url ? 0 : kZRBadArgumentErr;
}

int32_t BaseProduct::CreatePresetPath(CFStringRef subPath, CFStringRef presetName, bool factory, CFURLRef& url) {
  url = nullptr;
  CFStringRef extension = GetPresetExt();
  if (!extension) {
    ZR_LOG_EVENT(kZRNotSupportedErr);
    return kZRNotSupportedErr;
  }
  if (!cbasefile_internal::IsOneComponent(presetName)) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  CFStringRef fileName = CFStringCreateWithFormat(kCFAllocatorDefault, nullptr, CFSTR("%@.%@"), presetName, extension);
  const int32_t result = factory ? CopySupportFileURL(false, kKindFactoryPresets, subPath, fileName, false, url)
                                 : CopySupportFileURL(true, kKindPresets, subPath, fileName, false, url);
  if (fileName) CFRelease(fileName);
  return result;
}

int32_t BaseProduct::CopyLogFilePath(CFURLRef& url) {
  url = nullptr;
  CFURLRef folder = nullptr;
  const int32_t result = CopyProductFolderURL(true, true, folder);
  if (result != 0) return result;
  CFStringRef fileName = CFStringCreateWithFormat(kCFAllocatorDefault, nullptr, CFSTR("%@ Log.txt"), GetName());
  url = CreateChildURL(folder, fileName, false);
  if (fileName) CFRelease(fileName);
  CFRelease(folder);
  return url ? 0 : kZRBadArgumentErr;
}
