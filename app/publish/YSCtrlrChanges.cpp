// The controller's half that keeps the publish store in step with the catalogue: change
// handling, marking photos, recording the publish work's progress, and the collections
// sent to the metadata server.
#include "YSCtrlr.h"

#include "YSConfig.h"
#include "YSDatabase.h"
#include "YSExploreItem.h"
#include "YSPhoto.h"
#include "ZRCloud.h"

#include <ZRCore/CBaseTaskQueue.h>
#include <ZRCore/ZRLog.h>
#include <ZRQtExplore/ZRExploreMetadataLocker.h>
#include <ZRQtExplore/ZRExploreService.h>
#include <ZRQtNd/ZRNDService.h>

#include <leveldb/write_batch.h>


namespace {

// Codes 0 and 1007 pass in silence; any other code is logged under this source file's name with
// the line the caller hands in, so callers must pass __LINE__ themselves.
void logFailure(int32_t code, int line) {
  if (code != 0 && code != 1007) ZRLogEvent(code, __FILE__, line);
}

bool logAt(int32_t level, const QString& text) { return ZRQtLog::log(YSDefs::sLogParams(), level, text); }

// Folder parents deeper than this are not followed (a loop in the catalogue's parent links).
constexpr int kMaxParentWalk = 256;

// The catalogue id the publish items use: an album's and a folder's key text, a smart
// album's guid.
QString itemCatalogueId(const ZRExploreServiceChange& change) {
  return change.itemType() == kExploreItemTypeSmartAlbum ? change.guid() : change.key().show();
}

}  // namespace

// Both message() handlers ask this before they take the mutex. A batch that arrives while it
// answers false is dropped whole, not kept for later, so changes made during a service switch
// leave no transaction here.
bool YSCtrlr::handlesChanges() { return mConfig != nullptr && mConfig->allowPublish() && !mSwitchingServices.load(); }

void YSCtrlr::resumeExploreServiceListener() {
  std::lock_guard<std::mutex> guard(mListenerLock);
  if (mListening) return;
  mListening = true;
  if (ZRExploreService* explore = mServices.explore())
    explore->addListener(static_cast<YSExploreChangeListener*>(this), 1000);
  // This accessor hands over a reference that has to be released once the listener is added, while
  // the pointer from explore() is used without a release.
  if (ZRNDService* settings = mServices.photoSettingsAddRef()) {
    settings->addListener(static_cast<YSSettingsMsgListener*>(this));
    settings->Release();
  }
}

void YSCtrlr::suspendExploreServiceListener() {
  std::lock_guard<std::mutex> guard(mListenerLock);
  if (!mListening) return;
  mListening = false;
  if (ZRExploreService* explore = mServices.explore())
    explore->removeListener(static_cast<YSExploreChangeListener*>(this));
  if (ZRNDService* settings = mServices.photoSettingsAddRef()) {
    settings->removeListener(static_cast<YSSettingsMsgListener*>(this));
    settings->Release();
  }
}

// Rewrites one album-level membership update as one update per photo. An empty result means either
// that the change is not about membership or that no photo could be resolved; message() then
// handles the change as an ordinary item change.
QList<ZRExploreServiceChange> YSCtrlr::membershipAsPhotoChanges(const ZRExploreServiceChange& change) {
  QList<ZRExploreServiceChange> out;
  const ZRExploreHints hints = change.flags();
  if (change.kind() != kExploreMessageUpdate || !(hints & (kExploreHintAddToAlbum | kExploreHintRemoveFromAlbum)))
    return out;
  // When both membership flags are set, the addition wins and the removal is ignored.
  const ZRExploreHints hint = (hints & kExploreHintAddToAlbum) ? kExploreHintAddToAlbum : kExploreHintRemoveFromAlbum;
  QList<ZRExploreKey> keys = change.keys();
  // A change about a single photo may carry its key only as the hint key, so that one stands in
  // for an empty key list.
  if (keys.isEmpty() && change.hintKey().isValid()) keys.append(change.hintKey());
  QStringList guids;
  // With one key and the photo's guid at hand, a smart album needs no catalogue lookup. In the
  // other cases the guids are asked for by key.
  if (change.itemType() == kExploreItemTypeSmartAlbum && keys.size() == 1 && !change.hintGuid().isEmpty()) {
    guids.append(change.hintGuid());
  } else if (ZRExploreService* explore = mServices.explore()) {
    if (explore->guidsForKeys(keys, guids) != 0) return out;
  }
  // Guids and keys are paired by position, so the walk ends with the shorter list, and a photo
  // without a guid is skipped. Three keys with the guids "a", "" and "c" give two photo changes,
  // for the first and the third key.
  for (int i = 0; i < guids.size() && i < keys.size(); ++i) {
    if (guids.at(i).isEmpty()) continue;
    ZRExploreServiceChange photo(kExploreMessageUpdate, kExploreItemTypePhoto, keys.at(i));
    photo.setGuid(guids.at(i));
    photo.setFlags(hint);
    // The hint fields now name the album instead of the photo. processPhotoChange() looks the
    // owner up by the hint guid first and by the hint key's text second, so both must identify the
    // album.
    photo.setHintKey(change.key());
    photo.setHintGuid(itemCatalogueId(change));
    out.append(photo);
  }
  return out;
}

void YSCtrlr::message(const QList<ZRExploreServiceChange>& changes) {
  if (!handlesChanges()) return;
  StMutexLocker lock(mMutex);
  // The store is dropped under this mutex, so the test counts only once the lock is held. The
  // process... helpers called from here rely on it and use mStore without testing it again.
  if (mStore == nullptr) return;
  for (const ZRExploreServiceChange& original : changes) {
    const ZRExploreServiceChange change = original;
    switch (change.itemType()) {
      case kExploreItemTypeFolder:
      case kExploreItemTypeAlbum:
      case kExploreItemTypeSmartAlbum: {
        // The catalogue announces album membership on the album; publishing hears it as
        // the photos' changes.
        const QList<ZRExploreServiceChange> photos = membershipAsPhotoChanges(change);
        if (!photos.isEmpty()) {
          for (const ZRExploreServiceChange& photo : photos) processPhotoChange(photo);
        } else {
          // Reached for membership updates that gave no photos as well as for real changes of the
          // item itself.
          processItemChange(change);
        }
        break;
      }
      case kExploreItemTypePhoto:
        processPhotoChange(change);
        break;
      default:
        break;
    }
  }
}

void YSCtrlr::message(const QList<ZRNDServiceMsg>& messages) {
  if (!handlesChanges()) return;
  StMutexLocker lock(mMutex);
  if (mStore == nullptr) return;
  for (const ZRNDServiceMsg& msg : messages) {
    if (msg.kind() != kZRNDMsgSettingsChanged) continue;
    logFailure(markPhotoNeedPublishing(msg.photoID(), true, kYSOwnerAdjustNone, {}), __LINE__);
  }
}

// Catalogue types that have no published counterpart, a photo for instance, give 0.
YSPublishedItemType YSCtrlr::exploreTypeToPublishType(ExploreItemType type) {
  switch (type) {
    case kExploreItemTypeFolder:
      return kYSPublishedItemTypeFolder;
    case kExploreItemTypeAlbum:
      return kYSPublishedItemTypeAlbum;
    case kExploreItemTypeSmartAlbum:
      return kYSPublishedItemTypeSmartAlbum;
    default:
      return 0;
  }
}

void YSCtrlr::processItemChange(const ZRExploreServiceChange& change) {
  switch (change.kind()) {
    case kExploreMessageAdd:
      processItemChangeAdd(change);
      break;
    case kExploreMessageUpdate:
      processItemChangeUpdate(change);
      break;
    case kExploreMessageRemove:
      processItemChangeRemove(change);
      break;
    default:
      break;
  }
}

// Publishing or unpublishing something ends a stored pause. The zero is written before resume() is
// called, and nothing happens when no pause is stored or it is already 0. The caller must hold the
// mutex and have checked mStore.
void YSCtrlr::clearPauseAndResume() {
  unsigned pause = 0;
  if (mStore->pause(pause) && pause != 0) {
    logFailure(mStore->addPause(0), __LINE__);
    resume();
  }
}

void YSCtrlr::processItemChangeAdd(const ZRExploreServiceChange& change) {
  const QString id = itemCatalogueId(change);
  YSPublishedItem* item = mPublishedItems->itemWithExploreID(id);
  YSExploreItem exploreItem(mServices.explore);
  if (exploreItem.initialize(id, exploreTypeToPublishType(change.itemType())) != 0) return;
  if (exploreItem.publish()) {
    // Inside this branch the item is to be published, so the comparison is true just for an
    // inactive item. One that is already active is left alone, which spares marking all its photos
    // again.
    if (item == nullptr || item->isActive() != exploreItem.publish()) logFailure(updatePublishedState(exploreItem), __LINE__);
  } else if (item != nullptr) {
    // The catalogue no longer wants this item published although a published item exists for it:
    // it is made inactive and its photos lose it as an owner.
    const int32_t result = updatePublishedState(exploreItem);
    logFailure(result, __LINE__);
    if (result == 0) clearPauseAndResume();
  }
}

void YSCtrlr::processItemChangeUpdate(const ZRExploreServiceChange& change) {
  const QString id = itemCatalogueId(change);
  if (YSDefs::sLogParams().level >= 4) logAt(4, QStringLiteral("YSCtrlr::processItemChangeUpdate() for %1").arg(id));
  const bool publishChange = (change.flags() & kExploreHintPublishChange) != 0;
  YSPublishedItem* item = mPublishedItems->itemWithExploreID(id);
  // A folder hears an update for every photo added to it: unless it is published or its
  // publishing changes, there is nothing to do, and nothing is read.
  if (item == nullptr && !publishChange) return;
  // Only publishing it needs what the item holds; a rename needs its own fields alone.
  YSExploreItem exploreItem(mServices.explore);
  if (exploreItem.initialize(id, exploreTypeToPublishType(change.itemType()),
                             publishChange ? YSExploreItem::kWithContents : YSExploreItem::kOwnFieldsOnly) != 0)
    return;
  // The item is used again for the rename after updatePublishedState() and clearPauseAndResume()
  // have run, so it is held across them. An item first created by that update is not seen here; it
  // got its name when it was created.
  if (item) item->AddRef();
  if (publishChange) {
    const int32_t result = updatePublishedState(exploreItem);
    if (result != 0) {
      logFailure(result, __LINE__);
      if (item) item->Release();
      return;
    }
    clearPauseAndResume();
  }
  // Only the local display name is changed and stored here. The collection keeps its old name
  // until updatePublishedItems() finds the two different and sends the new one, so renaming "Trip"
  // to "Trip 2" needs no photo marked.
  if (item != nullptr && !(change.flags() & kExploreHintWatchChange) && exploreItem.name() != item->displayName()) {
    item->setDisplayName(exploreItem.name());
    if (mStore->addPublishedItem(nullptr, *item) != 0)
      logAt(1, QStringLiteral("Failed to write published item %1").arg(item->displayName()));
  }
  if (item) item->Release();
}

void YSCtrlr::processItemChangeRemove(const ZRExploreServiceChange& change) {
  if (YSPublishedItem* item = mPublishedItems->itemWithExploreID(itemCatalogueId(change))) removePublishedItem(item);
}

// Makes the item inactive and takes it away as an owner from every photo that has it, but leaves
// it in the list and the store. updatePublishedItems() still needs its unique id to find the
// collection to remove on the server, and drops the item itself afterwards.
void YSCtrlr::removePublishedItem(YSPublishedItem* item) {
  StMutexLocker lock(mMutex);
  if (mStore == nullptr) return;
  item->setActive(false);
  logFailure(mStore->addPublishedItem(nullptr, *item), __LINE__);
  const QString owner = item->uniqueId();
  // Marking writes the store: collect first, mark after the walk.
  QList<YSPhoto*> owned;
  mStore->iterateAllPhotos([&](YSPhoto* photo) {
    if (photo->hasOwner(owner)) {
      // The reference carries the photo past the end of the callback; the marking loop below gives
      // it back.
      photo->AddRef();
      owned.append(photo);
    }
    return true;
  });
  int32_t result = 0;
  for (YSPhoto* photo : owned) {
    // After the first failure no further photo is marked, but the loop runs on so that every
    // collected reference is released. Photos marked before it stay marked, since each one commits
    // its own batch.
    if (result == 0) result = markPhotoNeedPublishing(photo, kYSOwnerAdjustRemove, owner);
    photo->Release();
  }
  logFailure(result, __LINE__);
}

// Brings the published item into line with the catalogue item and then marks the photos it holds.
// The item is stored before any photo is marked, so an owner id given to a photo belongs to an
// item already on record. It needs an exploreItem loaded with its contents, because the children
// are read from it.
int32_t YSCtrlr::updatePublishedState(YSExploreItem& exploreItem) {
  StMutexLocker lock(mMutex);
  if (mStore == nullptr) return -1;
  const bool publish = exploreItem.publish();
  YSPublishedItem* item = mPublishedItems->itemWithExploreID(exploreItem.exploreId());
  if (item != nullptr) {
    item->setActive(publish);
    const int32_t result = mStore->addPublishedItem(nullptr, *item);
    if (result != 0) return result;
  } else {
    // Nothing was published under this id and nothing is to be, so there are no photos to mark
    // either.
    if (!publish) return 0;
    item = YSPublishedItem::createFromType(exploreItem.type());
    if (item == nullptr) return -1;
    int32_t result = item->initialize(exploreItem.exploreId());
    item->setActive(true);
    item->setDisplayName(exploreItem.name());
    // The result of initialize() is tested only here: a failure skips the write and leads to the
    // release below, before the item can reach the list.
    if (result == 0) result = mStore->addPublishedItem(nullptr, *item);
    if (result != 0) {
      item->Release();
      return result;
    }
    {
      // Other threads read the list under this lock alone, so it is held just for the insertion
      // and not for the store's work.
      std::lock_guard<std::mutex> list(mItemsLock);
      mPublishedItems->addItem(item);
    }
    // Gives up the creator's reference. The item is still used for its unique id below, which
    // relies on the list keeping it alive.
    item->Release();
  }
  QStringList children;
  const int32_t result = exploreItem.children(children);
  if (result != 0) return result;
  return setItemsPublished(children, item->uniqueId(), publish);
}

// Each photo is marked in a batch of its own, so there is no rollback: if the third of five ids
// fails, the first two stay marked, the last two are not tried, and the code is returned.
int32_t YSCtrlr::setItemsPublished(const QStringList& photoIds, const QString& ownerId, bool publish) {
  StMutexLocker lock(mMutex);
  for (const QString& id : photoIds) {
    const int32_t result =
        markPhotoNeedPublishing(id, true, publish ? kYSOwnerAdjustAdd : kYSOwnerAdjustRemove, {ownerId});
    if (result != 0) return result;
  }
  return 0;
}

// Turns one photo change into at most one marking. The hints are tested in order and the first
// match decides, so a change flagged both as added to an album and as added to a folder is handled
// as the album case alone.
void YSCtrlr::processPhotoChange(const ZRExploreServiceChange& change) {
  const QString photoId = change.guid();
  if (change.kind() == kExploreMessageRemove) {
    logFailure(processPhotoChangeRemove(change), __LINE__);
    return;
  }
  if (change.kind() != kExploreMessageAdd && change.kind() != kExploreMessageUpdate) return;
  // Smart albums are known by guid, albums and folders by key text, so the hint guid is tried
  // first and the text of the hint key second.
  YSPublishedItem* item = mPublishedItems->itemWithExploreID(change.hintGuid());
  if (item == nullptr && change.hintKey().isValid()) item = mPublishedItems->itemWithExploreID(change.hintKey().show());
  const ZRExploreHints hints = change.flags();
  if (hints & kExploreHintAddToAlbum) {
    if (item != nullptr) {
      logFailure(markPhotoNeedPublishing(photoId, true, kYSOwnerAdjustAdd, {item->uniqueId()}), __LINE__);
      if (YSDefs::sLogParams().level >= 3)
        logAt(3, QStringLiteral("kExploreHintAddToAlbum - Marking photo to be published %1 for album %2")
                     .arg(change.hintKey().show(), item->displayName()));
    } else if (YSDefs::sLogParams().level >= 3) {
      YSExploreItem album(mServices.explore);
      const QString name = album.initialize(change.hintKey().show(), kYSPublishedItemTypeAlbum) == 0 ? album.name() : QString();
      logAt(3, QStringLiteral("kExploreHintAddToAlbum - Not Marking photo to be published %1 for album %2")
                   .arg(change.hintKey().show(), name));
    }
  } else if (hints & kExploreHintRemoveFromAlbum) {
    // An inactive item was already taken away from its photos when it was made inactive. For an
    // active one, create is false because a photo without a record has no owner to lose.
    if (item != nullptr && item->isActive())
      logFailure(markPhotoNeedPublishing(photoId, false, kYSOwnerAdjustRemove, {item->uniqueId()}), __LINE__);
  } else if (hints & kExploreHintAddToFolder) {
    logFailure(processPhotoChangeAddFolder(change), __LINE__);
  } else if (hints & kExploreHintGuidChange) {
    // Here the change's own guid is the old id and the hint guid the new one.
    logFailure(processChangePhotoGuid(photoId, change.hintGuid()), __LINE__);
  } else if (hints & kExploreHintRemoveFromFolder) {
    // Leaving a folder is followed by the photo's removal or its arrival elsewhere.
  } else {
    // Any other update, such as edited metadata, concerns photos that already have a record. With
    // create false the rest of the catalogue's photos pass through without leaving one.
    logFailure(markPhotoNeedPublishing(photoId, false, kYSOwnerAdjustNone, {}), __LINE__);
  }
}

int32_t YSCtrlr::processPhotoChangeAddFolder(const ZRExploreServiceChange& change) {
  QStringList owners;
  const int32_t result = favoriteFolders(change.hintKey(), owners);
  // Without a published folder above the photo, no record is created for it.
  if (result != 0 || owners.isEmpty()) return result;
  return markPhotoNeedPublishing(change.guid(), true, kYSOwnerAdjustAdd, owners);
}

// Collects as owners the active published folders from the given one up to the root, nearest
// first. For a photo added to C, which lies in B, which lies in A, with A and C published, owners
// becomes C's id followed by A's.
int32_t YSCtrlr::favoriteFolders(const ZRExploreKey& folderKey, QStringList& owners) {
  ZRExploreService* explore = mServices.explore();
  // Every photo the cataloguer adds asks this: without a published folder there is no owner
  // to find, and the catalogue is not read at all.
  if (explore == nullptr || !hasActivePublishedFolder()) return 0;
  ZRExploreKey key = folderKey;
  for (int depth = 0; key.isValid() && depth < kMaxParentWalk; ++depth) {
    // The folder's own record is enough to walk up; its children (as many as the folder
    // holds) are not read for each photo added to it.
    ZRExploreBaseItem* read = nullptr;
    const int32_t result = explore->readCopy(key, kExploreReadItemOnly, read);
    // An error makes the caller give up, so owners found lower down are not used in that case.
    if (result != 0) return result;
    auto* folder = dynamic_cast<ZRExploreFolder*>(read);
    // A missing record or one that is not a folder ends the walk without an error, and the owners
    // found so far still count.
    if (folder == nullptr) {
      if (read) read->Release();
      return 0;
    }
    YSPublishedItem* item = mPublishedItems->itemWithExploreID(folder->key().show());
    if (item != nullptr && item->isActive()) owners.append(item->uniqueId());
    const ZRExploreKey parent = folder->parent();
    folder->Release();
    // A folder that names itself as its parent is taken as the top.
    if (parent == key) break;
    key = parent;
  }
  return 0;
}

int32_t YSCtrlr::processPhotoChangeRemove(const ZRExploreServiceChange& change) {
  // With every owner gone the transaction gets owner count 0, which makes it an unpublish.
  return markPhotoNeedPublishing(change.guid(), true, kYSOwnerAdjustRemoveAll, {});
}

// Gives a photo's record its new catalogue id. The record's own global id stays, so transactions
// already queued under it still find the photo. The caller holds the mutex and has checked mStore.
int32_t YSCtrlr::processChangePhotoGuid(const QString& oldId, const QString& newId) {
  if (oldId.isEmpty() || newId.isEmpty() || oldId == newId) return 0;
  // Published items are named by key text (smart albums by their own guid), which a
  // photo's guid change leaves alone.
  auto* photo = new YSPhoto();
  int32_t result = 0;
  if (mStore->photoWithExploreGlobalID(oldId, *photo)) {
    // The explore-id index entry moves with the id in the same batch, so the old id does
    // not keep pointing at the record and the new one finds it.
    leveldb::WriteBatch batch;
    // Marking takes a photo without owners out of the index, so just a photo with owners has an
    // entry to move. The detach has to run while the photo still carries the old id, and the
    // attach after the new one is set.
    const bool indexed = photo->numOwners() > 0;
    if (indexed) result = mStore->detachPhoto(&batch, *photo);
    photo->mExploreGlobalId = newId;
    if (result == 0 && indexed) result = mStore->attachPhoto(&batch, *photo);
    if (result == 0) result = mStore->addPhoto(&batch, *photo);
    if (result == 0) result = mStore->commit(&batch);
    logFailure(result, __LINE__);
  }
  photo->Release();
  return result;
}

// The way in for changes known by catalogue id. It finds or creates the photo's record, adjusts
// its owners, decides whether this is publish work, and writes record, index and transaction in
// one batch, so that a failure part way leaves the store as it was.
int32_t YSCtrlr::markPhotoNeedPublishing(const QString& photoId, bool create, YSOwnerAdjust adjust,
                                         const QStringList& owners) {
  StMutexLocker lock(mMutex);
  if (mStore == nullptr || photoId.isEmpty()) return 0;
  auto* photo = new YSPhoto();
  leveldb::WriteBatch batch;
  int32_t result = 0;
  if (!mStore->photoWithExploreGlobalID(photoId, *photo)) {
    // For changes that matter only to photos already recorded, an unknown photo is a success with
    // nothing to do.
    if (!create) {
      photo->Release();
      return 0;
    }
    // The record gets an id of its own, apart from the catalogue's, and transactions are filed
    // under that one, so they survive a change of the catalogue id.
    photo->mGlobalId = YSDefs::MakeUniqueID();
    photo->mExploreGlobalId = photoId;
    result = mStore->attachPhoto(&batch, *photo);
    if (result != 0) {
      photo->Release();
      return result;
    }
  }
  // Read now because the field is cleared further down, before it is known whether the write
  // succeeds.
  const QDateTime applyTime = photo->mApplyTime;
  bool needs = true;
  // Only a change that leaves the owners alone can be an echo; adding or removing an owner is
  // publish work whatever the dates say. An apply time of second 0 counts as unset.
  if (adjust == kYSOwnerAdjustNone && applyTime.isValid() && applyTime.toSecsSinceEpoch() != 0) {
    ZRExploreService* explore = mServices.explore();
    ZRExplorePhoto* catalogued = nullptr;
    if (explore && explore->readPhotoCopy(photoId, catalogued) == 0 && catalogued != nullptr) {
      ZRExploreMetadataProperties* properties = catalogued->getMetadataProperties();
      if (properties != nullptr) {
        {
          // The inner block ends the lock before the properties are released. The dates are
          // compared in whole seconds: an apply time of 12:00:05.200 and a metadata date of
          // 12:00:05.900 match, so nothing is published.
          ZRExploreMetadataLocker locker(properties);
          // An echo of the rating or flag the publish job itself applied.
          if (properties->metadataDate().toSecsSinceEpoch() == applyTime.toSecsSinceEpoch()) needs = false;
        }
        properties->Release();
      }
      catalogued->Release();
    }
  }
  // Clearing the apply time lets it excuse one change at most. The next edit finds second 0 here
  // and is treated as real work, even if its date falls in the same second.
  photo->mApplyTime = QDateTime::fromSecsSinceEpoch(0, Qt::UTC);
  switch (adjust) {
    case kYSOwnerAdjustAdd:
      photo->addOwners(owners);
      break;
    case kYSOwnerAdjustRemove:
      photo->removeOwners(owners);
      break;
    case kYSOwnerAdjustRemoveAll:
      photo->removeAllOwners();
      break;
    default:
      break;
  }
  if (needs) {
    // Only real publish work stops the running job: the echo of a rating the job itself
    // applied must not.
    if (mTaskQueue) mTaskQueue->SignalAllTasksStop();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    photo->setNeedsPublishing(now);
    YSTransaction transaction;
    transaction.mId = photo->mGlobalId;
    // Counted after the adjustment. A photo owned by A and B that loses A is queued with count 1
    // and stays published; when it loses B as well, the count is 0, which queues an unpublish and
    // takes it out of the index.
    transaction.mOwnerCount = photo->numOwners();
    transaction.mTimestamp = now;
    result = mStore->addTransaction(&batch, transaction);
    if (result == 0 && photo->numOwners() == 0) result = mStore->detachPhoto(&batch, *photo);
    setLastChangeTime(now);
  }
  // Written for an echo too, because the cleared apply time has to reach the store.
  if (result == 0) result = mStore->addPhoto(&batch, *photo);
  if (result == 0) result = mStore->commit(&batch);
  photo->Release();
  return result;
}

// For a record the caller has already loaded. There is no echo test here: a call means publish
// work. Only Add and Remove change the owners, and the last change time moves only after the
// commit has succeeded.
int32_t YSCtrlr::markPhotoNeedPublishing(YSPhoto* photo, YSOwnerAdjust adjust, const QString& ownerId) {
  StMutexLocker lock(mMutex);
  if (mStore == nullptr) return -1;
  if (mTaskQueue) mTaskQueue->SignalAllTasksStop();
  if (adjust == kYSOwnerAdjustAdd) photo->addOwners({ownerId});
  if (adjust == kYSOwnerAdjustRemove) photo->removeOwners({ownerId});
  const QDateTime now = QDateTime::currentDateTimeUtc();
  photo->setNeedsPublishing(now);
  leveldb::WriteBatch batch;
  YSTransaction transaction;
  transaction.mId = photo->mGlobalId;
  transaction.mOwnerCount = photo->numOwners();
  transaction.mTimestamp = now;
  int32_t result = mStore->addTransaction(&batch, transaction);
  if (result == 0 && photo->numOwners() == 0) result = mStore->detachPhoto(&batch, *photo);
  if (result == 0) result = mStore->addPhoto(&batch, *photo);
  if (result == 0) result = mStore->commit(&batch);
  if (result == 0) setLastChangeTime(now);
  return result;
}

// Closes a photo's publishing unless it changed in the meantime. The needs-publishing date serves
// as a version: the job's copy has the date it started with, the stored record the date of the
// latest marking.
int32_t YSCtrlr::markPhotoPublished(leveldb::WriteBatch* batch, YSPhoto* photo) {
  StMutexLocker lock(mMutex);
  if (mStore == nullptr) return -1;
  auto* stored = new YSPhoto();
  // The record was removed while the job ran. Writing the job's copy would bring it back, so
  // nothing is written.
  if (!mStore->photoWithID(photo->mGlobalId, *stored)) {
    stored->Release();
    return 0;
  }
  int32_t result = 0;
  // Say the job loaded the photo with 10:00:00. If the store still has 10:00:00, the work is done
  // and the transaction goes. If a change at 10:00:07 moved the stored date, the transaction
  // stays, the later date is kept, and the photo is published again.
  if (stored->mNeedsPublishingDate == photo->mNeedsPublishingDate) {
    photo->setNeedsPublishing(QDateTime::currentDateTimeUtc());
    result = mStore->removeTransaction(batch, photo->mGlobalId);
  } else {
    photo->setNeedsPublishing(stored->mNeedsPublishingDate);
  }
  stored->Release();
  photo->mPublished = true;
  if (result == 0) result = mStore->addPhoto(batch, *photo);
  // This commits whatever the caller had put into the batch before as well, so those entries must
  // be ready to be written.
  if (result == 0 && batch != nullptr) result = mStore->commit(batch);
  return result;
}

// Saves the job's progress on a photo without ending its publishing; the transaction is left
// alone.
int32_t YSCtrlr::updatePhotoMidPublish(YSPhoto* photo) {
  StMutexLocker lock(mMutex);
  if (mStore == nullptr) return -1;
  auto* stored = new YSPhoto();
  if (!mStore->photoWithID(photo->mGlobalId, *stored)) {
    stored->Release();
    return 0;
  }
  const QDateTime own = photo->mNeedsPublishingDate;
  // The copy is written with the store's date, so that saving progress does not hide a marking
  // made since the job began.
  if (stored->mNeedsPublishingDate != own) photo->setNeedsPublishing(stored->mNeedsPublishingDate);
  const int32_t result = mStore->addPhoto(nullptr, *photo);
  // The job's copy must get its own date back. If it kept the later 10:00:07, markPhotoPublished()
  // would find the dates equal and remove the transaction of a change that was not published.
  photo->setNeedsPublishing(own);
  stored->Release();
  return result;
}

// Removes transaction, index entry and record in one batch that is committed only if all three
// steps succeed, so no transaction is left pointing at a missing photo.
int32_t YSCtrlr::removePhotoFromPublisher(YSPhoto* photo) {
  StMutexLocker lock(mMutex);
  if (mStore == nullptr) return -1;
  leveldb::WriteBatch batch;
  int32_t result = mStore->removeTransaction(&batch, photo->mGlobalId);
  if (result == 0) result = mStore->detachPhoto(&batch, *photo);
  if (result == 0) result = mStore->removePhotoWithID(&batch, photo->mGlobalId);
  if (result == 0) result = mStore->commit(&batch);
  return result;
}

// The photo is only tested for null, to choose between dropping the transaction and rewriting it
// with count 0; its record is neither read nor changed.
int32_t YSCtrlr::settleOrphanTransaction(const QString& photoGlobalId, YSPhoto* photoOrNull) {
  StMutexLocker lock(mMutex);
  if (mStore == nullptr) return -1;
  if (photoOrNull == nullptr) {
    leveldb::WriteBatch batch;
    int32_t result = mStore->removeTransaction(&batch, photoGlobalId);
    if (result == 0) result = mStore->commit(&batch);
    return result;
  }
  YSTransaction transaction;
  transaction.mId = photoGlobalId;
  transaction.mOwnerCount = 0;
  transaction.mTimestamp = QDateTime::currentDateTimeUtc();
  leveldb::WriteBatch batch;
  int32_t result = mStore->addTransaction(&batch, transaction);
  if (result == 0) result = mStore->commit(&batch);
  return result;
}

// Brings the server's collections into line with the published items: renames for active albums,
// removals for inactive ones, all sent in one merge. Store changes for albums wait in the batch
// until the server has accepted them, and list entries are removed only after the walk, because
// removing during it would shift the indexes.
void YSCtrlr::updatePublishedItems(ZRCloud* cloud) {
  StMutexLocker lock(mMutex);
  if (mStore == nullptr || cloud == nullptr) return;
  const QDateTime now = QDateTime::currentDateTimeUtc();
  auto* update = new ZRCloudUpdate();
  leveldb::WriteBatch batch;
  QList<YSPublishedItem*> unpublishedCollections, unpublishedFolders;
  for (int i = 0; i < mPublishedItems->count(); ++i) {
    YSPublishedItem* item = mPublishedItems->itemAtIndex(i);
    if (item->type() == kYSPublishedItemTypeAlbum || item->type() == kYSPublishedItemTypeSmartAlbum) {
      auto* collection = new YSPubCollection();
      if (mStore->pubCollectionStartsWithID(item->uniqueId(), *collection)) {
        if (item->isActive()) {
          // An unchanged name adds nothing, so a pass without renames or removals sends no
          // request.
          if (collection->name() != item->displayName()) {
            collection->setName(item->displayName(), now);
            update->addItem(YSDefs::kClassPubCollections, collection->createJson());
            logFailure(mStore->addPubCollection(&batch, *collection), __LINE__);
          }
        } else {
          update->addOperation(YSOperation(kYSOperationRemove, YSDefs::kClassPubCollections, collection->id(), now));
          unpublishedCollections.append(item);
          logFailure(mStore->removePubCollectionWithID(&batch, collection->id()), __LINE__);
          logFailure(mStore->removePublishedItem(&batch, *item), __LINE__);
          if (YSDefs::sLogParams().level >= 3) logAt(3, QStringLiteral("Unpublishing album %1").arg(item->displayName()));
        }
      }
      collection->Release();
    } else if (item->type() == kYSPublishedItemTypeFolder && !item->isActive()) {
      // A folder has no collection on the server, so it is removed from the store at once and
      // leaves the list below even if the merge fails.
      unpublishedFolders.append(item);
      logFailure(mStore->removePublishedItem(nullptr, *item), __LINE__);
      if (YSDefs::sLogParams().level >= 3) logAt(3, QStringLiteral("Unpublishing favorite %1").arg(item->displayName()));
    }
  }
  if (update->hasItems()) {
    const QByteArray json = update->createJson();
    if (YSDefs::sLogParams().level >= 3)
      logAt(3, QStringLiteral("Sending unpublish collections to metadata server %1").arg(QString::fromUtf8(json)));
    ZRHttpResult result;
    // If the merge fails, the batch is discarded and the albums stay in store and list, so the
    // next call finds the same differences and sends them again.
    if (cloud->databaseMerge(json, result)) {
      logFailure(mStore->commit(&batch), __LINE__);
      // Taken only after the request has returned, so that questions from other threads about the
      // published items do not wait for the network.
      std::lock_guard<std::mutex> list(mItemsLock);
      for (YSPublishedItem* item : unpublishedCollections) mPublishedItems->removePublishedItem(item);
    } else if (YSDefs::sLogParams().level >= 3) {
      logAt(3, QStringLiteral("Sending unpublish collections to metadata server %1 failed").arg(QString::fromUtf8(json)));
    }
  }
  {
    std::lock_guard<std::mutex> list(mItemsLock);
    for (YSPublishedItem* item : unpublishedFolders) mPublishedItems->removePublishedItem(item);
  }
  if (unpublishedCollections.isEmpty() && unpublishedFolders.isEmpty() && YSDefs::sLogParams().level >= 3)
    logAt(3, QStringLiteral("****** No albums to unpublish ******"));
  update->Release();
}

// Adds the removal of every album's collection, active or not, to the caller's update and batch.
// It sends and commits nothing itself and leaves the published items in the list. Store failures
// are logged and do not change the result of 0.
int32_t YSCtrlr::unpublishAlbums(const QDateTime& time, ZRCloudUpdate& update, leveldb::WriteBatch& batch) {
  StMutexLocker lock(mMutex);
  if (mStore == nullptr) return -1;
  for (int i = 0; i < mPublishedItems->count(); ++i) {
    YSPublishedItem* item = mPublishedItems->itemAtIndex(i);
    if (item->type() == kYSPublishedItemTypeFolder) continue;
    auto* collection = new YSPubCollection();
    if (mStore->pubCollectionStartsWithID(item->uniqueId(), *collection)) {
      update.addOperation(YSOperation(kYSOperationRemove, YSDefs::kClassPubCollections, collection->id(), time));
      logFailure(mStore->removePubCollectionWithID(&batch, collection->id()), __LINE__);
    }
    collection->Release();
  }
  return 0;
}

QString YSCtrlr::changeToString(const ZRExploreServiceChange& change) {
  static const char* const kMessages[] = {"Unknown", "Add", "Update", "Remove", "StartProcessingWatchedFolder",
                                          "ProcessingWatchedFolder", "StopProcessingWatchedFolder"};
  static const char* const kTypes[] = {"Unknown", "Folder", "Photo", "Album", "File"};
  // Matches the whole flag value, not single bits: 4 gives "AddToAlbum", but 4 and 64 together
  // make 68 and give an empty text, as does any value not listed.
  auto hintName = [](ZRExploreHints hint) -> QString {
    switch (hint) {
      case 0: return QStringLiteral("None");
      case 2: return QStringLiteral("MetadataChange");
      case 4: return QStringLiteral("AddToAlbum");
      case 8: return QStringLiteral("RemoveFromAlbum");
      case 16: return QStringLiteral("AddToFolder");
      case 32: return QStringLiteral("RemoveFromFolder");
      case 64: return QStringLiteral("PublishChange");
      case 128: return QStringLiteral("WatchChange");
      default: return QString();
    }
  };
  auto keyText = [](const ZRExploreKey& key) { return key.isValid() ? key.show() : QStringLiteral("None"); };
  const int kind = change.kind();
  const int type = change.itemType();
  // Kinds outside 0 to 6 and types outside 0 to 4 give an empty text instead of reading past the
  // tables. All texts go into a single arg() call, so a percent sign inside a key is not taken for
  // a placeholder.
  return QStringLiteral("Msg:%1 Type:%2 Key:%3 PreviousKey:%4 Hint:%5 HintKey:%6")
      .arg(kind >= 0 && kind < 7 ? QString::fromLatin1(kMessages[kind]) : QString(),
           type >= 0 && type < 5 ? QString::fromLatin1(kTypes[type]) : QString(), change.key().show(),
           keyText(change.previousKey()), hintName(change.flags()), keyText(change.hintKey()));
}
