#include <ZRQtPreview/ZRImageCacheMgr.h>

#include "ImageCacheFiles.h"
#include "ImageCacheStore.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

#include <QCoreApplication>
#include <QHash>
#include <QStandardPaths>

#include <cerrno>
#include <mutex>

namespace {

// The caches of the process by index database file. The manager holds one reference of
// each, so a cache asked for again is the same object while anybody might hold it.
std::mutex gRegistryLock;
QHash<QString, ZRImageCache*>& registry() {
  static QHash<QString, ZRImageCache*> caches;
  return caches;
}

// The folder of the files: the parameters' folder, or its namesake under the default root
// when the root it lies in is missing or not the user's own (never a folder made on a
// volume that is not mounted, nor one another user controls).
int32_t resolveFolder(const ZRQtPath& wanted, ZRQtPath& folder) {
  int32_t result = ENOENT;
  if (wanted.pathOnly().exists()) {
    result = imagecache::makePrivateFolder(wanted);
    if (result == 0) {
      folder = wanted;
      return 0;
    }
  }
  ZRLogUTF8("Image cache: the folder %s cannot be used (%d); the default location serves instead.\n",
            wanted.text().left(300).toUtf8().constData(), result);
  folder = ZRImageCacheMgr::defaultCacheRoot();
  if (!folder.append(wanted.filename(), true)) return kZRBadArgumentErr;
  return imagecache::makePrivateFolder(folder);
}

}  // namespace

ZRQtPath ZRImageCacheMgr::defaultCacheRoot() {
  ZRQtPath root(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation), true);
  root.append(QStringLiteral("Mavrel"), true);
  root.append(QStringLiteral("KestinBrowseCache"), true);
  return root;
}

int32_t ZRImageCacheMgr::getCacheCopy(ZRImageCacheParams* params, ZRImageCache*& cache) {
  cache = nullptr;
  if (!params || params->databaseFile().isEmpty() || params->cacheFolder().isEmpty() ||
      params->cacheFolder().filename().isEmpty()) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  // Qt Sql loads its SQLite driver as a plug-in, which needs the application object.
  if (!QCoreApplication::instance()) {
    ZR_LOG_EVENT(kZRObjectNotObtainedErr);
    return kZRObjectNotObtainedErr;
  }
  std::lock_guard<std::mutex> lock(gRegistryLock);
  const QString name = params->databaseFile().text();
  if (ZRImageCache* existing = registry().value(name)) {
    existing->AddRef();
    cache = existing;
    return 0;
  }
  ZRQtPath folder;
  int32_t result = resolveFolder(params->cacheFolder(), folder);
  if (result != 0) {
    ZR_LOG_EVENT(result);
    return result;
  }
  std::unique_ptr<imagecache::ImageCacheStore> store;
  result = imagecache::ImageCacheStore::open(params->databaseFile(), folder, params->maxSize(), store);
  if (result != 0) return result;
  auto* made = new ZRImageCache(params, std::move(store));
  registry().insert(name, made);
  made->AddRef();
  cache = made;
  return 0;
}

void ZRImageCacheMgr::closeUnused() {
  std::lock_guard<std::mutex> lock(gRegistryLock);
  for (auto it = registry().begin(); it != registry().end();) {
    // Only the manager's reference left, and nobody can take another while the lock is held.
    if (it.value()->GetRefCount() == 1) {
      it.value()->Release();
      it = registry().erase(it);
    } else {
      ++it;
    }
  }
}
