/*
 * Keeps one bookmark for each path, holding a reference to each, and a separate set of entitled
 * paths, both under one mutex. Checking out a path creates its bookmark on first use; checking it
 * in only lowers the bookmark's count and leaves it in the table.
 */
#include <ZRQtBase/ZRBookmarkManager.h>
#include <ZRQtBase/ZRServiceDoor.h>

ZRBookmarkManager* ZRBookmarkManager::sharedInstance() {
  ZRServiceDoor::reached("bookmarks");
  static ZRBookmarkManager* const sInstance = new ZRBookmarkManager();
  return sInstance;
}

ZRBookmarkManager::~ZRBookmarkManager() {
  for (ZRBookmark* bookmark : mBookmarks) bookmark->Release();
}

int32_t ZRBookmarkManager::addBookmark(const ZRQtPath& path, bool replace) {
  QMutexLocker lock(&mMutex);
  ZRBookmark* existing = mBookmarks.value(path);
  if (existing && !replace) return 0;
  ZRBookmark* bookmark = nullptr;
  // The replacement is created before the old bookmark is released, so a refused path keeps the
  // old one. Check-outs of the old one are not carried over.
  const int32_t result = ZRBookmark::create(path.text(), path.isFolder(), bookmark);
  if (result != 0) return result;
  if (existing) existing->Release();
  mBookmarks.insert(path, bookmark);
  return 0;
}

ZRBookmark* ZRBookmarkManager::bookmarkForPath(const ZRQtPath& path) const {
  QMutexLocker lock(&mMutex);
  return mBookmarks.value(path);
}

int32_t ZRBookmarkManager::checkOutPath(const ZRQtPath& path) {
  // addBookmark takes the lock itself, so it runs before the lock below. Entries are replaced but
  // not removed, so the lookup then finds a bookmark.
  const int32_t result = addBookmark(path, false);
  if (result != 0) return result;
  QMutexLocker lock(&mMutex);
  return mBookmarks.value(path)->checkout();
}

int32_t ZRBookmarkManager::checkInPath(const ZRQtPath& path) {
  QMutexLocker lock(&mMutex);
  ZRBookmark* bookmark = mBookmarks.value(path);
  return bookmark ? bookmark->checkin() : 0;
}

bool ZRBookmarkManager::hasSandboxAccess(const ZRQtPath&, CFDataRef* data) const {
  if (data) *data = nullptr;
  return true;
}

int32_t ZRBookmarkManager::createSecurityToken(const ZRQtPath&, CFDataRef& data) {
  data = nullptr;
  return 0;
}

void ZRBookmarkManager::addEntitledPath(const ZRQtPath& path) {
  if (path.isEmpty()) return;
  QMutexLocker lock(&mMutex);
  mEntitled.insert(path);
}

bool ZRBookmarkManager::isEntitledPath(const ZRQtPath& path) const {
  QMutexLocker lock(&mMutex);
  for (const ZRQtPath& entitled : mEntitled) {
    if (path.startsWith(entitled)) return true;
  }
  return false;
}
