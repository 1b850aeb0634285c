/*
 * Answers from the photo catalogue which ID belongs to a path, where a photo is and where its
 * settings sidecar belongs. The lookups clear their outputs first and share the catalogue
 * reference taken at construction. When the catalogue read gives no photo, the result is still 0
 * and the output stays empty, so callers must check both. The sidecar path is formed afresh from
 * the photo's path on each call; the cache only serves to tell whether it differs from the last
 * answer.
 */
#include "KLNDSidecarPathResolver.h"

#include <ZRQtCore/ZRExplorePhoto.h>
#include <ZRQtCore/ZRExploreService.h>
#include <ZRQtCore/ZRNDService.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

namespace {

// A user cancel is passed on without a log entry; the code comes back unchanged, so the call can
// stand in a return statement.
int32_t logged(const char* where, int32_t result) {
  if (result != 0 && result != kUserCancelledErr) ZRLogUTF8("KLNDSidecarPathResolver::%s failed: %d\n", where, result);
  return result;
}

}  // namespace

KLNDSidecarPathResolver::KLNDSidecarPathResolver() : mCatalogue(ZRExploreService::sharedInstanceAddRef()) {}

KLNDSidecarPathResolver::~KLNDSidecarPathResolver() {
  if (mCatalogue != nullptr) mCatalogue->Release();
}

// Photos in one folder with equal base names get the same sidecar path. An empty result means
// there was no photo path or the name could not be appended.
ZRQtPath KLNDSidecarPathResolver::sidecarPathForPhoto(const ZRQtPath& photoPath) {
  if (photoPath.isEmpty()) return ZRQtPath();
  ZRQtPath sidecar = photoPath.pathOnly();
  if (!sidecar.append(photoPath.baseName() + ZRNDService::kSidecarExtension, false)) return ZRQtPath();
  return sidecar;
}

int32_t KLNDSidecarPathResolver::getSidecarPath(const QString& photoID, ZRQtPath& sidecarPath, bool& changed) {
  sidecarPath.clear();
  changed = false;
  if (photoID.isEmpty()) return logged("getSidecarPath", kZRBadArgumentErr);
  if (mCatalogue == nullptr) return logged("getSidecarPath", kZRObjectNotObtainedErr);

  ZRQtPath cached;
  {
    // The lock is dropped before the catalogue is read, so a slow read does not hold up other
    // threads. Two simultaneous lookups of one ID may therefore both report a change.
    QReadLocker lock(&mCacheLock);
    cached = mCache.value(photoID);
  }

  ZRExplorePhoto* photo = nullptr;
  const int32_t result = mCatalogue->readPhotoCopy(photoID, photo, nullptr);
  if (result != 0) return logged("getSidecarPath", result);
  if (photo == nullptr) return 0;  // not catalogued: no answer, the cache stays as it was

  const ZRQtPath formed = sidecarPathForPhoto(photo->path());
  photo->Release();
  // An ID not cached yet compares against an empty path, so its first formed path counts as
  // changed.
  changed = formed.text() != cached.text();
  {
    QWriteLocker lock(&mCacheLock);
    mCache.insert(photoID, formed);
  }
  sidecarPath = formed;
  return 0;
}

int32_t KLNDSidecarPathResolver::getPhotoGUID(const ZRQtPath& photoPath, QString& photoID) {
  photoID.clear();
  if (photoPath.isEmpty()) return logged("getPhotoGUID", kZRBadArgumentErr);
  if (mCatalogue == nullptr) return logged("getPhotoGUID", kZRObjectNotObtainedErr);
  ZRExploreKey key;
  int32_t result = mCatalogue->keyFromPath(photoPath, key);
  if (result != 0) return logged("getPhotoGUID", result);
  ZRExplorePhoto* photo = nullptr;
  result = mCatalogue->readPhotoCopy(key, photo, nullptr);
  if (result != 0) return logged("getPhotoGUID", result);
  if (photo == nullptr) return 0;
  photoID = photo->guid();
  photo->Release();
  return 0;
}

int32_t KLNDSidecarPathResolver::getPhotoPath(const QString& photoID, ZRQtPath& photoPath) {
  photoPath.clear();
  if (photoID.isEmpty()) return logged("getPhotoPath", kZRBadArgumentErr);
  if (mCatalogue == nullptr) return logged("getPhotoPath", kZRObjectNotObtainedErr);
  ZRExplorePhoto* photo = nullptr;
  const int32_t result = mCatalogue->readPhotoCopy(photoID, photo, nullptr);
  if (result != 0) return logged("getPhotoPath", result);
  if (photo == nullptr) return 0;
  photoPath = photo->path();
  photo->Release();
  return 0;
}
