/*
 * Translates between photo guids, photo paths and settings sidecar paths by reading the photo's
 * catalogue record for each question. Guid questions go through readPhotoRecord and path questions
 * through readPhotoRecordAt; the asker copies what it needs out of the record and then releases
 * it. Sidecar answers also pass through answerSidecar, the one place that uses the cache and takes
 * its lock. A result of 0 with empty outputs means that no photo was found.
 */
#include "KLNDSidecarPathResolver.h"

#include <ZRQtExplore/ZRExplorePhoto.h>
#include <ZRQtExplore/ZRExploreService.h>
#include <ZRQtNd/ZRNDService.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

namespace {

// Returns the result unchanged, so a failing path can log and return in one statement. A user
// cancel is not logged.
int32_t logged(const char* where, int32_t result) {
  if (result != 0 && result != kUserCancelledErr) ZRLogUTF8("KLNDSidecarPathResolver::%s failed: %d\n", where, result);
  return result;
}

// The photo the item is, or null (the item released).
ZRExplorePhoto* narrowedToPhoto(ZRExploreBaseItem* item) {
  // The cast of a null item is null, so an empty read needs no check of its own. On success the
  // item's reference passes on to the caller as the photo's.
  auto* photo = dynamic_cast<ZRExplorePhoto*>(item);
  if (photo == nullptr && item != nullptr) item->Release();
  return photo;
}

}  // namespace

// Paths and guids are all the resolver reads: the photo's record without its metadata and
// albums, which every settings write would otherwise read again for nothing.
int32_t KLNDSidecarPathResolver::readPhotoRecord(const QString& photoID, ZRExplorePhoto*& photo) {
  // Uses mCatalogue without a check, so each caller must have ruled out null first.
  photo = nullptr;
  ZRExploreBaseItem* item = nullptr;
  const int32_t result = mCatalogue->readCopy(photoID, kExploreReadItemOnly, item, nullptr);
  photo = narrowedToPhoto(item);
  return result;
}

// The record of the photo at a path (null when the path is no catalogued photo); failures
// are logged under the asking operation's name.
int32_t KLNDSidecarPathResolver::readPhotoRecordAt(const ZRQtPath& photoPath, const char* where,
                                                   ZRExplorePhoto*& photo) {
  // Checks the path and the catalogue itself, unlike readPhotoRecord, so its callers can pass
  // their arguments straight through.
  photo = nullptr;
  if (photoPath.isEmpty()) return logged(where, kZRBadArgumentErr);
  if (mCatalogue == nullptr) return logged(where, kZRObjectNotObtainedErr);
  ZRExploreKey key;
  int32_t result = mCatalogue->keyFromPath(photoPath, key);
  if (result != 0) return logged(where, result);
  ZRExploreBaseItem* item = nullptr;
  result = mCatalogue->readCopy(key, kExploreReadItemOnly, item, nullptr);
  if (result != 0) return logged(where, result);
  photo = narrowedToPhoto(item);
  return 0;
}

KLNDSidecarPathResolver::KLNDSidecarPathResolver(ZRExploreService* catalogue) : mCatalogue(catalogue) {}

// Gives back the reference that the constructor took over without retaining it again.
KLNDSidecarPathResolver::~KLNDSidecarPathResolver() {
  if (mCatalogue != nullptr) mCatalogue->Release();
}

ZRQtPath KLNDSidecarPathResolver::sidecarPathForPhoto(const ZRQtPath& photoPath) {
  if (photoPath.isEmpty()) return ZRQtPath();
  ZRQtPath sidecar = photoPath.pathOnly();
  // A base name that cannot be appended gives the empty path, the same answer as for an empty
  // photo path.
  if (!sidecar.append(photoPath.baseName() + ZRNDService::kSidecarExtension, false)) return ZRQtPath();
  return sidecar;
}

// The outputs are reset before the first check, so every early return leaves an empty path and no
// reported change.
int32_t KLNDSidecarPathResolver::getSidecarPath(const QString& photoID, ZRQtPath& sidecarPath, bool& changed) {
  sidecarPath.clear();
  changed = false;
  if (photoID.isEmpty()) return logged("getSidecarPath", kZRBadArgumentErr);
  if (mCatalogue == nullptr) return logged("getSidecarPath", kZRObjectNotObtainedErr);

  // The record alone: its path is all a sidecar's place needs.
  ZRExplorePhoto* photo = nullptr;
  const int32_t result = readPhotoRecord(photoID, photo);
  if (result != 0) return logged("getSidecarPath", result);
  if (photo == nullptr) return 0;  // not catalogued: no answer, the cache stays as it was
  sidecarPath = answerSidecar(photoID, photo->path(), changed);
  photo->Release();
  return 0;
}

int32_t KLNDSidecarPathResolver::getSidecarAndPhotoPath(const QString& photoID, ZRQtPath& sidecarPath,
                                                        ZRQtPath& photoPath, bool& changed) {
  sidecarPath.clear();
  photoPath.clear();
  changed = false;
  if (photoID.isEmpty()) return logged("getSidecarAndPhotoPath", kZRBadArgumentErr);
  if (mCatalogue == nullptr) return logged("getSidecarAndPhotoPath", kZRObjectNotObtainedErr);
  // One read of the record answers both.
  ZRExplorePhoto* photo = nullptr;
  const int32_t result = readPhotoRecord(photoID, photo);
  if (result != 0) return logged("getSidecarAndPhotoPath", result);
  if (photo == nullptr) return 0;
  // The path is copied out before the photo is released, and the sidecar is formed from the same
  // copy, so both answers describe one state of the record.
  photoPath = photo->path();
  sidecarPath = answerSidecar(photoID, photoPath, changed);
  photo->Release();
  return 0;
}

// Example: the first answer for a guid at IMG_1.CR2 reports a change, and asking again does not.
// Once the record says IMG_2.CR2 the next answer reports a change, and the one after it does not.
// A record that moves from IMG_1.CR2 to IMG_1.JPG in the same folder reports none, as the sidecar
// path is equal.
ZRQtPath KLNDSidecarPathResolver::answerSidecar(const QString& photoID, const ZRQtPath& photoPath, bool& changed) {
  const ZRQtPath formed = sidecarPathForPhoto(photoPath);
  // The write lock spans the lookup and the store, as even a hit is written back. With a read lock
  // for the lookup, two threads could both miss the same guid and both report it as new.
  QWriteLocker lock(&mCacheLock);
  auto cached = mCache.find(photoID);
  if (cached == mCache.end()) {
    // A first answer counts as a change only when there is a path to tell; an empty one is stored
    // quietly.
    changed = !formed.text().isEmpty();
    mCache.insert(photoID, formed);
  } else {
    changed = formed.text() != cached.value().text();
    cached.value() = formed;
  }
  return formed;
}

// The cache entry is keyed by the record's guid, so it is the same one getSidecarPath uses: a
// change reported here is not reported again there.
int32_t KLNDSidecarPathResolver::getPhotoGUIDAndSidecarPath(const ZRQtPath& photoPath, QString& photoID,
                                                            ZRQtPath& sidecarPath, bool& changed) {
  photoID.clear();
  sidecarPath.clear();
  changed = false;
  ZRExplorePhoto* photo = nullptr;
  const int32_t result = readPhotoRecordAt(photoPath, "getPhotoGUIDAndSidecarPath", photo);
  // Failures were already logged under this method's name by the helper, so the result is passed
  // on as it is.
  if (result != 0 || photo == nullptr) return result;
  photoID = photo->guid();
  // The sidecar follows the record's path, as getSidecarPath of the guid would read it.
  sidecarPath = answerSidecar(photoID, photo->path(), changed);
  photo->Release();
  return 0;
}

// Leaves the cache alone, so asking for a guid never uses up a change that a later sidecar
// question should report.
int32_t KLNDSidecarPathResolver::getPhotoGUID(const ZRQtPath& photoPath, QString& photoID) {
  photoID.clear();
  ZRExplorePhoto* photo = nullptr;
  const int32_t result = readPhotoRecordAt(photoPath, "getPhotoGUID", photo);
  if (result != 0 || photo == nullptr) return result;
  photoID = photo->guid();
  photo->Release();
  return 0;
}

// Does not compare or remember the sidecar either; a moved photo is still reported as changed by
// the next sidecar question.
int32_t KLNDSidecarPathResolver::getPhotoPath(const QString& photoID, ZRQtPath& photoPath) {
  photoPath.clear();
  if (photoID.isEmpty()) return logged("getPhotoPath", kZRBadArgumentErr);
  if (mCatalogue == nullptr) return logged("getPhotoPath", kZRObjectNotObtainedErr);
  ZRExplorePhoto* photo = nullptr;
  const int32_t result = readPhotoRecord(photoID, photo);
  if (result != 0) return logged("getPhotoPath", result);
  if (photo == nullptr) return 0;
  photoPath = photo->path();
  photo->Release();
  return 0;
}
