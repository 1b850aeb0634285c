// Listings of a preset store: categories, preset names, the custom sort order and the
// favourites.
#include "ZRPresetManager.h"

#include "ZRDictionary.h"
#include "ZRDir.h"
#include "ZRErrors.h"
#include "ZRFile.h"
#include "ZRLog.h"
#include "ZRPresetFile.h"
#include "ZRPresetManagerInternal.h"

#include <algorithm>
#include <utility>
#include <vector>

using namespace presetmanager_internal;

namespace {

// Orders names by their sort orders, ascending; equal orders keep the order they came in.
ZRStringList OrderBySortOrder(std::vector<std::pair<int, ZRString>>& entries) {
  std::stable_sort(entries.begin(), entries.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  ZRStringList names;
  for (auto& entry : entries) names.push_back(entry.second);
  return names;
}

}  // namespace

ZRStringList ZRPresetManager::presetNamesInFolder(const ZRString& folder) const {
  ZRStringList names;
  const ZRStringList extensionPieces = mFileExtension.split(".");
  if (extensionPieces.empty()) return names;
  const ZRString& wanted = extensionPieces.back();
  for (const ZRString& entry : ZRDir(folder).entryList(kZRDirEntryFiles, kZRFileSortOrderName)) {
    const ZRStringList pieces = entry.split(".");
    // A file without any "." has no extension at all, whatever its name.
    if (pieces.size() < 2 || pieces.back() != wanted) continue;
    ZRString name(pieces.front());
    for (size_t i = 1; i + 1 < pieces.size(); ++i) {
      name += ".";
      name += pieces[i];
    }
    names.push_back(name);
  }
  return names;
}

ZRStringList ZRPresetManager::getCategories() {
  ZRStringList categories;
  if (mType == kZRPresetManagerTypeFavorites) {
    categories.push_back(GetUserFavoritesName());
    if (!mModuleDataPath.isEmpty()) {
      ZRDir shared(JoinPath(mModuleDataPath, ZRString("Favorites")));
      if (shared.exists() && !shared.entryList(kZRDirEntryFiles, kZRFileSortOrderNone).empty()) {
        categories.push_back(GetMakerFavoritesName());
      }
    }
    return categories;
  }
  const ZRString folder = presetFolderPath();
  if (folder.isEmpty()) {
    ZR_LOG_EVENT(kZRObjectNotObtainedErr);
    return categories;
  }
  for (const ZRString& category : ZRDir(folder).entryList(kZRDirEntryFolders, kZRFileSortOrderName)) {
    if (mUseExclusionList && ZRFile(JoinPath(JoinPath(folder, category), ZRString("__exclude"))).exists()) continue;
    categories.push_back(category);
  }
  return categories;
}

ZRStringList ZRPresetManager::getPresets(const ZRString& category) {
  ZRString folder;
  if (!categoryFolderPath(category, true, folder)) return ZRStringList();
  ZRStringList names = presetNamesInFolder(folder);
  if (ZRPresetSortCallback callback = GetSortCallback()) names = callback(names);
  return names;
}

ZRStringList ZRPresetManager::getPresetsByCustomSortOrder(const ZRString& category) {
  std::vector<std::pair<int, ZRString>> entries;
  for (const ZRString& name : getPresets(category)) {
    ZRString path;
    if (!presetFilePath(category, name, mFileExtension, true, path)) continue;
    CFMutableDictionaryRef root = ZRPresetFileCopyDictionary(path);
    if (!root) continue;  // logged by the reader
    // The top level only: this listing reads no preset object, so a file stored with
    // module data (its order under "presetCommonData") sorts as 0.
    entries.emplace_back(ZRDictionary(static_cast<CFDictionaryRef>(root)).getIntValue(CFSTR("sortOrder"), 0), name);
    CFRelease(root);
  }
  return OrderBySortOrder(entries);
}

void ZRPresetManager::loadFavorites() {
  const ZRString folder = presetFolderPath();
  if (folder.isEmpty()) {
    ZR_LOG_EVENT(kZRObjectNotObtainedErr);
    mFavorites.clear();
    return;
  }
  mFavorites = presetNamesInFolder(folder);
}
