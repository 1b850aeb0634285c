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

CTileStore::CTileStore() : mutex(ZRMutexCreate()) {}

CTileStore::~CTileStore() {
  if (storePath) CFRelease(storePath);
  if (cachePath) CFRelease(cachePath);
  ZRMutexRelease(mutex);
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
  StMutexLocker lock(mutex);
  if (url) CFRetain(url);
  if (cachePath) CFRelease(cachePath);
  cachePath = url;
  cacheFolder = CTileStoreFolders::PathOf(url);
  if (!folderMade && storePath) {
    // Nothing is stored yet: the store folder follows the new cache folder.
    CFRelease(storePath);
    storePath = nullptr;
    storeFolder.clear();
  }
}

const std::string& CTileStore::CacheFolderLocked() {
  if (!cachePath) {
    cacheFolder = CTileStoreFolders::DefaultCacheFolder();
    if (!cacheFolder.empty()) cachePath = CTileStoreFolders::CreateURL(cacheFolder, true);
  }
  return cacheFolder;
}

int64_t CTileStore::GetFreeBytes() {
  std::string folder;
  {
    StMutexLocker lock(mutex);
    folder = CacheFolderLocked();
  }
  // The cache folder may not exist yet: what it would be made in counts.
  while (!folder.empty()) {
    struct statvfs info;
    if (::statvfs(folder.c_str(), &info) == 0) {
      const unsigned __int128 bytes = static_cast<unsigned __int128>(info.f_bavail) * info.f_frsize;
      return bytes > static_cast<unsigned __int128>(INT64_MAX) ? INT64_MAX : static_cast<int64_t>(bytes);
    }
    if (errno != ENOENT && errno != ENOTDIR) return 0;
    const size_t slash = folder.find_last_of('/');
    if (slash == std::string::npos) return 0;
    folder = slash == 0 ? (folder.size() > 1 ? "/" : "") : folder.substr(0, slash);
  }
  return 0;
}

CFURLRef CTileStore::GetCachePath() {
  StMutexLocker lock(mutex);
  CacheFolderLocked();
  return cachePath;
}

const std::string& CTileStore::StoreFolderLocked() {
  if (!storePath) {
    const std::string& parent = CacheFolderLocked();
    if (!parent.empty()) {
      storeFolder = parent + "/" + CTileStoreFolders::StoreFolderName(::getpid());
      storePath = CTileStoreFolders::CreateURL(storeFolder, true);
    }
  }
  return storeFolder;
}

CFURLRef CTileStore::GetStorePath(bool) {
  StMutexLocker lock(mutex);
  StoreFolderLocked();
  return storePath;
}

void CTileStore::Cleanup() {
  std::string folder;
  {
    StMutexLocker lock(mutex);
    folder = CacheFolderLocked();
  }
  if (!folder.empty()) CTileStoreFolders::SweepDeadProcessFolders(folder);
}

int32_t CTileStore::Shutdown() {
  Cleanup();
  int32_t result = Close();
  StMutexLocker lock(mutex);
  if (storePath) {
    result = CBaseCoreFile::DeleteFolder(storePath);
    if (result == ENOENT) result = 0;  // never made, or already gone
    if (result != 0) ZR_LOG_EVENT(result);
    folderMade = false;
  }
  return result;
}
