// Helpers shared by the files of ZRPresetManager: the check that keeps category and
// preset names inside the store, path joining, and the process-wide state. Not part of
// the library's interface.
#pragma once

#include "ZRPresetManager.h"
#include "ZRString.h"

#include <CoreFoundation/CFString.h>

namespace presetmanager_internal {

// The log source of every message of the preset manager.
inline CFStringRef Source() { return CFSTR("ZRPresetManager"); }

// Whether the name can be one path component inside a store folder: not "." or "..",
// without "/" or NUL; empty only with `allowEmpty`. A refused name logs 1005.
bool CheckStoreName(const ZRString& name, bool allowEmpty);

// The two paths joined with one "/" between them when both are non-empty.
ZRString JoinPath(const ZRString& folder, const ZRString& part);

// The process-wide sort callback; null when none is set.
ZRPresetSortCallback GetSortCallback();
void SetSortCallback(ZRPresetSortCallback callback);

// The favourites store's two category names: the user's favourites and the maker's
// favourite looks ("Favorites" and "Mavrel Favorite Looks" until a favourites store sets
// their translations).
ZRString GetUserFavoritesName();
ZRString GetMakerFavoritesName();
void SetFavoritesNames(const ZRString& user, const ZRString& maker);

}  // namespace presetmanager_internal
