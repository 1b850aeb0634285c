/*
 * Settles where purged tiles go on disk and removes those folders again, leaving the tile I/O to a
 * derived class. The cache folder is fixed on first need, from SetCachePath or the default, and
 * the store folder's path is built from it; both are kept as URL and as text under mMutex. The
 * folder itself is made by the derived Open, which sets mFolderMade, and while that flag is set a
 * new cache path does not move the store.
 */
#include "CTileStore.h"

#include "CBaseCoreFile.h"
#include "CImageTile.h"
#include "CTileStoreFolders.h"
#include "ZRErrors.h"
#include "ZRLog.h"
#include "ZRMutex.h"

#include <cerrno>
#include <cstdint>
#include <sys/statvfs.h>
#include <unistd.h>
#include <vector>

CTileStore::CTileStore() : mMutex(ZRMutexCreate()) {}

CTileStore::~CTileStore() {
  if (mStorePath) CFRelease(mStorePath);
  if (mCachePath) CFRelease(mCachePath);
  ZRMutexRelease(mMutex);
}

int32_t CTileStore::SaveTiles(CFArrayRef tiles) {
  if (!tiles) return kZRBadArgumentErr;
  const CFIndex count = CFArrayGetCount(tiles);
  std::vector<CImageTile*> list;
  list.reserve(static_cast<size_t>(count));
  for (CFIndex index = 0; index < count; ++index)
    list.push_back(static_cast<CImageTile*>(const_cast<void*>(CFArrayGetValueAtIndex(tiles, index))));
  return list.empty() ? 0 : SaveTiles(list.data(), static_cast<int32_t>(list.size()));
}

void CTileStore::SetCachePath(CFURLRef url) {
  StMutexLocker lock(mMutex);
  // Retained before the old URL is released, so passing the URL already held cannot free it in
  // between. A null url clears both forms, and the next CacheFolderLocked falls back to the
  // default.
  if (url) CFRetain(url);
  if (mCachePath) CFRelease(mCachePath);
  mCachePath = url;
  mCacheFolder = CTileStoreFolders::PathOf(url);
  if (!mFolderMade && mStorePath) {
    // Nothing is stored yet: the store folder follows the new cache folder.
    CFRelease(mStorePath);
    mStorePath = nullptr;
    mStoreFolder.clear();
  }
}

const std::string& CTileStore::CacheFolderLocked() {
  if (!mCachePath) {
    mCacheFolder = CTileStoreFolders::DefaultCacheFolder();
    if (!mCacheFolder.empty()) mCachePath = CTileStoreFolders::CreateURL(mCacheFolder, true);
  }
  return mCacheFolder;
}

int64_t CTileStore::GetFreeBytes() {
  std::string folder;
  {
    StMutexLocker lock(mMutex);
    folder = CacheFolderLocked();
  }
  // The cache folder may not exist yet: what it would be made in counts.
  while (!folder.empty()) {
    struct statvfs info;
    if (::statvfs(folder.c_str(), &info) == 0) {
      // Both factors can be 64 bits wide, so the product is formed in 128 bits and capped at
      // INT64_MAX.
      const unsigned __int128 bytes = static_cast<unsigned __int128>(info.f_bavail) * info.f_frsize;
      return bytes > static_cast<unsigned __int128>(INT64_MAX) ? INT64_MAX : static_cast<int64_t>(bytes);
    }
    if (errno != ENOENT && errno != ENOTDIR) return 0;
    const size_t slash = folder.find_last_of('/');
    if (slash == std::string::npos) return 0;
    // Steps up one level: /home/u/.cache gives /home/u, then /home, then /. A failure on / itself
    // gives the empty string, which ends the loop with 0.
    folder = slash == 0 ? (folder.size() > 1 ? "/" : "") : folder.substr(0, slash);
  }
  return 0;
}

CFURLRef CTileStore::GetCachePath() {
  StMutexLocker lock(mMutex);
  CacheFolderLocked();
  return mCachePath;
}

const std::string& CTileStore::StoreFolderLocked() {
  if (!mStorePath) {
    const std::string& parent = CacheFolderLocked();
    if (!parent.empty()) {
      mStoreFolder = parent + "/" + CTileStoreFolders::StoreFolderName(::getpid());
      mStorePath = CTileStoreFolders::CreateURL(mStoreFolder, true);
    }
  }
  return mStoreFolder;
}

CFURLRef CTileStore::GetStorePath(bool) {
  StMutexLocker lock(mMutex);
  StoreFolderLocked();
  return mStorePath;
}

void CTileStore::Cleanup() {
  std::string folder;
  {
    StMutexLocker lock(mMutex);
    folder = CacheFolderLocked();
  }
  if (!folder.empty()) CTileStoreFolders::SweepDeadProcessFolders(folder);
}

int32_t CTileStore::Shutdown() {
  Cleanup();
  int32_t result = Close();
  StMutexLocker lock(mMutex);
  if (mStorePath) {
    result = CBaseCoreFile::DeleteFolder(mStorePath);
    if (result == ENOENT) result = 0;  // never made, or already gone
    if (result != 0) ZR_LOG_EVENT(result);
    // Cleared even when the deletion failed, so that the next Open makes the folder afresh instead
    // of returning early.
    mFolderMade = false;
  }
  return result;
}
