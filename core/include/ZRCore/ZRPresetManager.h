// ZRPresetManager: the presets of one product and one preset kind on disk.
//
// A store is a preset folder (module-data path / preset folder name) whose sub-folders
// are the categories. Each preset is one property-list file named after the preset with
// the store's extension (ZRPresetFile.h), with a PNG preview of the same name beside it.
// A category folder holding a file "__exclude" is hidden while the exclusion flag is set.
// The manager never knows the kind of its presets: a ZRPresetFactory makes them while
// loading, and the caller hands each back with releasePreset or releasePresetList.
//
// Names. Category and preset names come from users and files and must each stay one
// path component inside the store: a name that holds "/" or NUL, or is "." or "..", is
// refused wherever it would become a path (1005 logged once; false, null or an empty
// list). An empty category names the preset folder itself, except for deleteCategory,
// which refuses it rather than empty the whole store. The module-data path and the
// preset folder name come from the program and may hold several components.
//
// Favourites store (type 2). Reading operations (getPresets, loadPreset, copyPresetURL,
// the custom-order listings) read a category whose name does not contain "Mavrel" from
// favourites root / "Favorites" and one that contains it from the preset folder itself,
// dropping the category from the path. Saving, deleting, the existence tests and the
// category operations always use the preset folder.
//
// Failures: no operation returns a result code; lists come back shorter, loads give
// null and changes false, and the reason is logged under the source "ZRPresetManager".
// A manager without a store (default construction, a failed initialization) fails every
// operation that needs a path (1026 logged).
//
// Threads: a manager has no lock and is used by one thread at a time. The sort callback
// and the two favourites category names are process-wide; they are guarded (see
// ZRPresetManagerShared.cpp) so that setting them while another thread lists stays
// defined.
#pragma once

#include "BaseProduct.h"
#include "CBaseCore.h"
#include "ZRCoreExport.h"
#include "ZRPreset.h"
#include "ZRString.h"

#include <CoreFoundation/CFDictionary.h>
#include <CoreFoundation/CFURL.h>

#include <stdint.h>
#include <vector>

// The store a manager keeps (the folder each one lies in comes from the product registry).
typedef int32_t ZRPresetManagerType;
enum : ZRPresetManagerType {
  kZRPresetManagerTypeNone = -1,      // built without a product
  kZRPresetManagerTypeUser = 0,       // the user's presets
  kZRPresetManagerTypeShared = 1,     // presets shared by all users
  kZRPresetManagerTypeFavorites = 2,  // favourites
  kZRPresetManagerTypeFactory = 3,    // factory presets
};

// Presets made by a factory while loading; each is the caller's until handed back with
// ZRPresetManager::releasePreset or releasePresetList.
typedef std::vector<ZRPreset*> ZRPresetList;

// Orders the preset names of a category: gets the list (which it may change) and gives
// the list to use in its place.
typedef ZRStringList (*ZRPresetSortCallback)(ZRStringList& names);

class ZRCORE_EXPORT ZRPresetManager : public CBaseCore {
 public:
  // No store: empty paths, type -1, exclusion flag set.
  ZRPresetManager();
  // The store of the type for the product (borrowed; see initialize).
  ZRPresetManager(__ZRProduct* product, ZRPresetManagerType type);
  // The user's presets (type 0) when `user` is true, the shared presets (type 1) otherwise.
  ZRPresetManager(__ZRProduct* product, bool user);
  // A store of the folder path / folder name whose files end with the extension (see
  // initialize).
  ZRPresetManager(const ZRString& moduleDataPath, const ZRString& presetFolderName, const ZRString& extension);
  ~ZRPresetManager() override;

  // Asks the product registry for the type's folder (not created here): type 0 the user's
  // presets folder, 1 the shared presets folder, 2 the shared favourites folder, 3 the
  // shared factory presets folder. Its parent becomes the module-data path, its last
  // component the folder name and the product's preset extension the extension; then the
  // initialization from paths follows. The favourites store also takes the user's product
  // folder as favourites root, creates "Favorites" in it and sets the process-wide
  // favourites category names to their translations. A folder that cannot be had (or a
  // type outside 0 to 3) is logged and leaves the manager without a store; a null product
  // logs 1005.
  void initialize(__ZRProduct* product, ZRPresetManagerType type);
  void initialize(__ZRProduct* product, bool user);

  // Takes the paths: the extension keeps its "." or gets one in front; the preview
  // extension becomes ".png"; the exclusion flag is set; the preset folder is created
  // when missing ("initialize: Could not create '%@' directory in '%@'" at level 0).
  void initialize(const ZRString& moduleDataPath, const ZRString& presetFolderName, const ZRString& extension);

  ZRString getModuleDataPath() const { return mModuleDataPath; }
  ZRString getPresetFolderName() const { return mPresetFolderName; }
  ZRString getFileExtension() const { return mFileExtension; }  // with its leading "."

  void setUseCategoryExclusionList(bool use) { mUseExclusionList = use; }
  bool useCategoryExclusionList() const { return mUseExclusionList; }
  // Replaces the process-wide sort callback (null removes it).
  static void setPresetSortCallback(ZRPresetSortCallback callback);

  // The category names: for the favourites store the user's favourites name, then the
  // maker's favourite-looks name while module-data path / "Favorites" holds a file; for
  // any other store the sub-folders of the preset folder in name order, less those
  // holding "__exclude" while the exclusion flag is set.
  ZRStringList getCategories();
  // The names of the category's preset files in name order (a file is a preset when its
  // last "."-piece equals that of the extension, case-sensitively; the name is what lies
  // before it), then passed through the sort callback when one is set.
  ZRStringList getPresets(const ZRString& category);
  // getPresets ordered by each file's top-level "sortOrder" (0 when absent), ascending,
  // equal orders keeping their place; names whose file cannot be read are left out.
  ZRStringList getPresetsByCustomSortOrder(const ZRString& category);
  bool categoryExists(const ZRString& category);
  bool presetExists(const ZRString& category, const ZRString& name);
  // +1: the preset file's URL (favourites redirected), whether or not it exists; null
  // for a refused name.
  CFURLRef copyPresetURL(const ZRString& category, const ZRString& name);
  // +1: the preview file's URL (preset folder / category / name ".png").
  CFURLRef getCategoryImagePath(const ZRString& category, const ZRString& name);
  // The favourites become the names of the preset files lying directly in the preset
  // folder (no sort callback).
  void loadFavorites();
  // Whether a favourite has the name (canonically equivalent, case-sensitive).
  bool checkFavorites(const ZRString& name) const;
  // Shows the preset folder in the desktop's file browser: 0, or the failure (no folder, no
  // opener on this system).
  int32_t launchFileBrowser();
  // The preset folder path (module-data path and folder name joined by one "/"), which
  // launchFileBrowser shows; empty without a store.
  ZRString presetFolderPath() const;

  // Creates the category folder (with missing parents).
  bool addCategory(const ZRString& category);
  // Deletes the files the category folder lists, then the folder with what is left; the
  // result is that of removing the folder.
  bool deleteCategory(const ZRString& category);
  // Deletes the preset file; true also when there was none. The preview stays.
  bool deletePreset(const ZRString& category, const ZRString& name);
  // Writes the preset's presetData() (borrowed preset) as the file named after the
  // preset, replacing a file of that name. The bytes go to a temporary file in the same
  // folder that then replaces the file, so a failed save never damages the old file.
  // True only when the file was written.
  bool savePreset(const ZRString& category, ZRPreset* preset);
  // Loads the preset (borrowed factory), saves it under the new name, reads the new file
  // back as a preset and only then deletes the old file: a rename that cannot write the
  // new file keeps the old one. Renaming to the same name changes nothing and is true.
  bool renamePreset(const ZRString& category, const ZRString& oldName, const ZRString& newName,
                    ZRPresetFactory* factory);

  // The preset made by the factory (borrowed) and loaded from its file, or null when the
  // file is missing, is no plain file or is not a property-list dictionary. The caller
  // owns the result.
  ZRPreset* loadPreset(const ZRString& category, ZRPresetFactory* factory, const ZRString& name);
  // Every preset of getPresets(category) in that order; presets that fail are logged and
  // left out.
  ZRPresetList loadCategory(ZRPresetFactory* factory, const ZRString& category);
  // loadCategory ordered by each preset's customSortOrder(), equal orders keeping their
  // place.
  ZRPresetList loadCategoryByCustomSortOrder(ZRPresetFactory* factory, const ZRString& category);
  // Hands a loaded preset back (its deletePreset()); null is ignored.
  void releasePreset(ZRPreset* preset);
  // Hands every preset back and empties the list.
  void releasePresetList(ZRPresetList& presets);

 private:
  // The folder of a category: the preset folder, or with `redirect` the favourites
  // store's reading place. False (logged) for a refused category or without a store.
  bool categoryFolderPath(const ZRString& category, bool redirect, ZRString& path) const;
  // The path of a file of a category: its folder, then name and extension. False
  // (logged) for a refused category or name, or without a store.
  bool presetFilePath(const ZRString& category, const ZRString& name, const ZRString& extension, bool redirect,
                      ZRString& path) const;
  // The preset names of the files in a folder (no sort callback).
  ZRStringList presetNamesInFolder(const ZRString& folder) const;
  // The preset the factory makes, loaded from the file at `path`; null (logged) when the
  // file is not a property-list dictionary or the factory gives nothing.
  ZRPreset* loadPresetFile(const ZRString& path, ZRPresetFactory* factory);
  // The shared body of the two loadCategory forms; `prefix` opens each failure line.
  ZRPresetList loadPresetsOf(ZRPresetFactory* factory, const ZRString& category, CFStringRef prefix);

  ZRPresetManagerType mType = kZRPresetManagerTypeNone;
  ZRString mModuleDataPath;   // the folder that holds the preset folder
  ZRString mFavoritesRoot;    // favourites store only: where the user's favourites lie
  ZRString mPresetFolderName;
  ZRString mFileExtension;    // with a leading "."
  ZRString mPreviewExtension;  // ".png" once initialized
  ZRStringList mFavorites;    // filled by loadFavorites
  bool mUseExclusionList = true;
};
