// Construction from paths, the paths of the store, and the simple queries.
#include "ZRPresetManager.h"

#include "CBaseCoreFile.h"
#include "ZRDir.h"
#include "ZRErrors.h"
#include "ZRFile.h"
#include "ZRLog.h"
#include "ZRPresetManagerInternal.h"
#include "ZRUtils.h"

using namespace presetmanager_internal;

// Sets no paths; initialize has to run before the store can be used.
ZRPresetManager::ZRPresetManager() = default;

ZRPresetManager::ZRPresetManager(const ZRString& moduleDataPath, const ZRString& presetFolderName,
                                 const ZRString& extension) {
  initialize(moduleDataPath, presetFolderName, extension);
}

ZRPresetManager::~ZRPresetManager() = default;

// Records the paths first, then makes sure the preset folder exists. Failure is only logged, so
// the caller gets no result and the paths stay set.
void ZRPresetManager::initialize(const ZRString& moduleDataPath, const ZRString& presetFolderName,
                                 const ZRString& extension) {
  mModuleDataPath = moduleDataPath;
  mPresetFolderName = presetFolderName;
  mUseExclusionList = true;
  // A dot anywhere keeps the extension as given, otherwise one is put in front: "abc" becomes
  // ".abc", and ".abc" stays.
  if (extension.indexOf(".", 0, true) >= 0) {
    mFileExtension = extension;
  } else {
    mFileExtension = ZRString(".");
    mFileExtension += extension;
  }
  mPreviewExtension = ZRString(".png");

  const ZRString folderPath = presetFolderPath();
  if (!folderPath.isEmpty()) {
    ZRDir folder(folderPath);
    if (folder.exists() || folder.mkdir(ZRString())) return;
  }
  // With an empty path no folder call was made, so the last error would belong to something else;
  // 0 is logged instead.
  const int32_t code = folderPath.isEmpty() ? 0 : ZRDir::getLastError();
  ZRLogWithParams(0, Source(), code, CFSTR("initialize: Could not create '%@' directory in '%@'"),
                  mPresetFolderName.toCFString(), mModuleDataPath.toCFString());
}

void ZRPresetManager::setPresetSortCallback(ZRPresetSortCallback callback) { SetSortCallback(callback); }

ZRString ZRPresetManager::presetFolderPath() const {
  // Without a module-data path there is no store: the folder name alone would name a
  // folder relative to wherever the process happens to run.
  if (mModuleDataPath.isEmpty()) return ZRString();
  return JoinPath(mModuleDataPath, mPresetFolderName);
}

// Clears path first, so it is empty after a failure. With redirect set, a favourites manager picks
// its folder without appending the category; otherwise the category is checked and joined to the
// preset folder.
bool ZRPresetManager::categoryFolderPath(const ZRString& category, bool redirect, ZRString& path) const {
  path.clear();
  const bool favorites = redirect && mType == kZRPresetManagerTypeFavorites;
  // The favourites store drops the category from its reading paths, so there it never
  // becomes a path and needs no check.
  if (!favorites && !CheckStoreName(category, true)) return false;
  if (!favorites) {
    path = presetFolderPath();
    // An empty root must stay empty: joining it would produce a path from the category alone and
    // get past the empty test below.
    if (!path.isEmpty()) path = JoinPath(path, category);
  } else if (category.contains(ZRString("Mavrel"), true)) {
    // Categories containing this text use the preset folder itself, even in a favourites manager.
    path = presetFolderPath();
  } else if (!mFavoritesRoot.isEmpty()) {
    path = JoinPath(mFavoritesRoot, ZRString("Favorites"));
  }
  if (path.isEmpty()) {
    ZR_LOG_EVENT(kZRObjectNotObtainedErr);
    return false;
  }
  return true;
}

// The name is checked alone before the folder is resolved, then again with its extension. Name
// "Warm" with extension ".abc" gives Warm.abc inside the category folder.
bool ZRPresetManager::presetFilePath(const ZRString& category, const ZRString& name, const ZRString& extension,
                                     bool redirect, ZRString& path) const {
  path.clear();
  if (!CheckStoreName(name, true)) return false;
  ZRString folder;
  if (!categoryFolderPath(category, redirect, folder)) return false;
  ZRString fileName(name);
  fileName += extension;
  // The extension comes from the program, yet the joined name must still be one
  // component: an empty name with an empty extension would name the folder itself.
  if (!CheckStoreName(fileName, false)) return false;
  path = JoinPath(folder, fileName);
  return true;
}

// Passes false for redirect, so even a favourites manager looks in its own category folder. A
// refused category simply counts as not existing.
bool ZRPresetManager::categoryExists(const ZRString& category) {
  ZRString folder;
  return categoryFolderPath(category, false, folder) && ZRDir(folder).exists();
}

bool ZRPresetManager::presetExists(const ZRString& category, const ZRString& name) {
  ZRString path;
  return presetFilePath(category, name, mFileExtension, false, path) && ZRFile(path).exists();
}

// Follows the favourites redirection, so the URL can point somewhere other than where presetExists
// looks. The file need not exist, and the caller must release the URL.
CFURLRef ZRPresetManager::copyPresetURL(const ZRString& category, const ZRString& name) {
  ZRString path;
  if (!presetFilePath(category, name, mFileExtension, true, path)) return nullptr;
  return CBaseCoreFile::CreateFileSystemRepresentation(path.toCFString(), false);
}

// Builds the path with the preview extension and without redirection. The caller owns the returned
// URL here too, despite the get in the name.
CFURLRef ZRPresetManager::getCategoryImagePath(const ZRString& category, const ZRString& name) {
  ZRString path;
  if (!presetFilePath(category, name, mPreviewExtension, false, path)) return nullptr;
  return CBaseCoreFile::CreateFileSystemRepresentation(path.toCFString(), false);
}

bool ZRPresetManager::checkFavorites(const ZRString& name) const {
  CFStringRef wanted = name.toCFString();
  // CFStringCompare needs two real strings, so a null name matches nothing and null favourites are
  // skipped below.
  if (!wanted) return false;
  for (const ZRString& favorite : mFavorites) {
    CFStringRef text = favorite.toCFString();
    // Nonliteral comparison treats composed and decomposed forms of a letter such as é as equal,
    // but case still counts.
    if (text && CFStringCompare(text, wanted, kCFCompareNonliteral) == kCFCompareEqualTo) return true;
  }
  return false;
}

int32_t ZRPresetManager::launchFileBrowser() {
  const ZRString folder = presetFolderPath();
  if (folder.isEmpty()) {
    ZR_LOG_EVENT(kZRObjectNotObtainedErr);
    return kZRObjectNotObtainedErr;
  }
  CFURLRef url = CBaseCoreFile::CreateFileSystemRepresentation(folder.toCFString(), true);
  // Nothing to release yet on this path; past it, the URL is released whatever the launch returns.
  if (!url) return kZRAllocationErr;
  const int32_t result = ZRUtilsLaunchFileBrowserAtLocation(url);  // logs its own failures
  CFRelease(url);
  return result;
}
