/*
 * Passes each call on to the store, with photo paths as text, and turns the store's failed
 * background or direct writes into a Qt signal. The store's hook points back at this object, so
 * the store must end first.
 */
#include <ZRQtPreview/ZRImageCache.h>

#include "ImageCacheStore.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

ZRImageCache::ZRImageCache(ZRImageCacheParams* params, std::unique_ptr<imagecache::ImageCacheStore> store)
    : mParams(params), mStore(std::move(store)) {
  mParams->AddRef();
  // Set before any write can start, as the hook is read without a lock.
  mStore->setWriteErrorHook([this](int32_t code) { reportWriteError(code); });
}

ZRImageCache::~ZRImageCache() {
  // Ends the store's threads while this object is still whole: writes still queued run now, and
  // one that fails calls reportWriteError through the captured pointer.
  mStore.reset();
  mParams->Release();
}

// Runs on the writing thread, so by default a receiver living in another thread gets the signal
// through its event loop.
void ZRImageCache::reportWriteError(int32_t code) { emit writeError(code); }

int32_t ZRImageCache::write(const ZRQtPath& path, __ZRImage* image, int32_t kind, int32_t level, bool inBackground,
                            const QString& settingsId, __ZRProgress*) {
  // A list of one takes the same path as several pictures; the progress is not used.
  return mStore->write(path.text(), {ZRImageCachePicture{image, kind, level}}, settingsId, inBackground);
}

int32_t ZRImageCache::write(const ZRQtPath& path, const QList<ZRImageCachePicture>& pictures, bool inBackground,
                            const QString& settingsId) {
  return mStore->write(path.text(), pictures, settingsId, inBackground);
}

int32_t ZRImageCache::read(const ZRQtPath& path, int32_t kind, int32_t level, __ZRProgress*, __ZRImage*& image,
                           int32_t& foundLevel) {
  return mStore->readAtLevel(path.text(), kind, level, image, foundLevel);
}

int32_t ZRImageCache::read(const ZRQtPath& path, int32_t kind, const QString& settingsId, __ZRProgress*,
                           __ZRImage*& image, int32_t& foundLevel) {
  return mStore->readVariant(path.text(), kind, settingsId, image, foundLevel);
}

int32_t ZRImageCache::remove(const ZRQtPath& path) { return mStore->remove(path.text(), false); }

// With pictures under the empty variant and under one uuid, true drops only the latter, while
// remove() passes false and drops both.
int32_t ZRImageCache::removeAllUserRefs(const ZRQtPath& path) { return mStore->remove(path.text(), true); }

bool ZRImageCache::entryExists(const ZRQtPath& path, int32_t level, const QString& settingsId) {
  return mStore->entryExists(path.text(), level, settingsId);
}

bool ZRImageCache::sizeExists(const ZRQtPath& path, const ZRSize& size, int32_t kind, int32_t& level,
                              const QString& settingsId) {
  return mStore->sizeExists(path.text(), size, kind, level, settingsId);
}

int32_t ZRImageCache::sync() { return mStore->sync(); }

int32_t ZRImageCache::moveLocation(const ZRQtPath& folder, __ZRProgress* progress) {
  return mStore->moveLocation(folder, progress);
}

int32_t ZRImageCache::updatePath(const ZRQtPath& from, const ZRQtPath& to) {
  return mStore->updatePath(from.text(), to.text());
}

int32_t ZRImageCache::purge(__ZRProgress* progress) { return mStore->purge(progress); }

QString ZRImageCache::dumpToString() { return mStore->dump(); }

// A copy, which a later moveLocation leaves out of date.
ZRQtPath ZRImageCache::cacheFolder() const { return mStore->folder(); }

int64_t ZRImageCache::totalBytes() { return mStore->totalBytes(); }
