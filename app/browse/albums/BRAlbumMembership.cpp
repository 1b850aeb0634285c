/*
 * Puts photos in or out of an album on both sides: the album's item list and each photo's own
 * membership record. Each photo is stored as it is changed, the album once at the end by
 * changeAndStore(). When a step fails, the photos already done are changed back, so that the two
 * sides keep agreeing.
 */
#include "BRAlbumMembership.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>
#include <ZRQtExplore/ZRExploreAlbum.h>
#include <ZRQtExplore/ZRExploreItemLocker.h>
#include <ZRQtExplore/ZRExplorePhoto.h>
#include <ZRQtExplore/ZRExploreService.h>

namespace {

void logEvent(int32_t code, int line) {
  if (code != 0 && code != kUserCancelledErr) ZRLogEvent(code, "BRAlbumMembership", line);
}

// One photo in or out: 0 and `done` when it changed, 0 when there is no photo of the key.
int32_t changeOne(ZRExploreService* service, ZRExploreAlbum* album, const ZRExploreKey& key, bool add, bool& done) {
  done = false;
  ZRExplorePhoto* photo = nullptr;
  int32_t result = service->readPhotoCopy(key, photo);
  // With result 0 and no photo, change() carries on with the next key and leaves this one out of
  // `changed`, so a later revert does not touch it.
  if (result != 0 || photo == nullptr) {
    if (photo != nullptr) photo->Release();
    return result;
  }
  if (add) {
    album->addItem(key, photo->guid());
  } else {
    album->removeItem(key, photo->guid());
    if (album->previewKey() == key) album->setPreviewKey(ZRExploreKey());
  }
  {
    // The photo is locked just for the membership change and is free again before it is stored.
    ZRExploreItemLocker lock(photo);
    if (add)
      photo->addAlbumMembership(album->key(), album->guid());
    else
      photo->removeAlbumMembership(album->key(), album->guid());
  }
  QString error;
  result = service->update(photo, kExploreUpdateItem, nullptr, error);
  if (result == 0) {
    done = true;
  } else if (add) {
    // The album was changed before the store was tried, so its list is put back. The photo needs
    // no undoing, being a copy that is released below.
    album->removeItem(key, photo->guid());
  } else {
    album->addItem(key, photo->guid());
  }
  photo->Release();
  return result;
}

}  // namespace

int32_t BRAlbumMembership::change(ZRExploreService* service, ZRExploreAlbum* album, const QList<ZRExploreKey>& keys,
                                  bool add, QList<ZRExploreKey>& changed) {
  changed.clear();
  if (service == nullptr || album == nullptr) return kZRBadArgumentErr;
  ZRExploreItemLocker lock(album);
  for (const ZRExploreKey& key : keys) {
    bool done = false;
    const int32_t result = changeOne(service, album, key, add, done);
    if (result != 0) {
      logEvent(result, __LINE__);
      // If A and B went in and C fails, changeOne() has already undone C, and this takes out B,
      // then A. The album is still locked here and revert() locks it again, so the locker has to
      // allow that on one thread.
      revert(service, album, changed, add);
      changed.clear();
      return result;
    }
    if (done) changed.append(key);
  }
  return 0;
}

void BRAlbumMembership::revert(ZRExploreService* service, ZRExploreAlbum* album, const QList<ZRExploreKey>& changed,
                               bool added) {
  if (service == nullptr || album == nullptr) return;
  ZRExploreItemLocker lock(album);
  for (int i = changed.size() - 1; i >= 0; --i) {
    bool done = false;
    // A failure here is logged and the loop goes on, so one photo that cannot be changed back does
    // not keep the others from it.
    logEvent(changeOne(service, album, changed.at(i), !added, done), __LINE__);
  }
}

int32_t BRAlbumMembership::changeAndStore(ZRExploreService* service, ZRExploreAlbum* album,
                                          const QList<ZRExploreKey>& keys, bool add, QList<ZRExploreKey>& changed) {
  changed.clear();
  // Without keys the album is still stored below, which saves other changes made to it.
  int32_t result = keys.isEmpty() ? 0 : change(service, album, keys, add, changed);
  if (result != 0) return result;
  QString error;
  result = service->update(album, kExploreUpdateItem, nullptr, error);
  if (result != 0) {
    // The photos were stored one by one before the album, so they have to be changed back in the
    // catalogue as well as in memory.
    revert(service, album, changed, add);
    changed.clear();
  }
  return result;
}
