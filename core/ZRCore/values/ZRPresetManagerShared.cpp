// The process-wide state of the preset managers and the name check they share.
#include "ZRPresetManagerInternal.h"

#include "CBaseCoreFileSupport.h"
#include "ZRErrors.h"
#include "ZRLog.h"

#include <atomic>
#include <mutex>

namespace presetmanager_internal {

namespace {

// Set by any thread through setPresetSortCallback, read by every listing.
std::atomic<ZRPresetSortCallback> sSortCallback{nullptr};

// The favourites category names. The lock is taken by whoever reads or replaces them
// (listings of favourites stores, the initialization of a favourites store) and guards
// only the two strings; nothing else is locked while it is held.
std::mutex& NamesLock() {
  static std::mutex lock;
  return lock;
}
ZRString& UserFavoritesName() {
  static ZRString name("Favorites");
  return name;
}
ZRString& MakerFavoritesName() {
  static ZRString name("Mavrel Favorite Looks");
  return name;
}

}  // namespace

bool CheckStoreName(const ZRString& name, bool allowEmpty) {
  CFStringRef text = name.toCFString();
  const bool good = text && (CFStringGetLength(text) == 0 ? allowEmpty : cbasefile_internal::IsOneComponent(text));
  if (!good) ZR_LOG_EVENT(kZRBadArgumentErr);
  return good;
}

ZRString JoinPath(const ZRString& folder, const ZRString& part) {
  ZRString joined(folder);
  if (!folder.isEmpty() && !part.isEmpty() && !folder.endsWith("/", true)) joined += "/";
  joined += part;
  return joined;
}

ZRPresetSortCallback GetSortCallback() { return sSortCallback.load(std::memory_order_acquire); }

void SetSortCallback(ZRPresetSortCallback callback) { sSortCallback.store(callback, std::memory_order_release); }

ZRString GetUserFavoritesName() {
  std::lock_guard<std::mutex> guard(NamesLock());
  return UserFavoritesName();
}

ZRString GetMakerFavoritesName() {
  std::lock_guard<std::mutex> guard(NamesLock());
  return MakerFavoritesName();
}

void SetFavoritesNames(const ZRString& user, const ZRString& maker) {
  std::lock_guard<std::mutex> guard(NamesLock());
  UserFavoritesName() = user;
  MakerFavoritesName() = maker;
}

}  // namespace presetmanager_internal
