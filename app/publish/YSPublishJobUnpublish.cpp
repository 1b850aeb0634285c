/*
 * Takes photos off the service in batches: unpublish() cuts ids from mIds, unpublishPhotos() turns
 * a batch into one server update, one list of drive files and one leveldb batch. While the photos
 * are walked, the use counts of their cameras, lenses, volumes and keywords are lowered in
 * per-batch caches, which the save methods then empty into the update and the leveldb batch. The
 * server is told first, the drive second, and the store is committed last, so a failure at either
 * remote step leaves the local records in place. Once the ids are used up, a service switch can
 * follow.
 */
#include "YSPublishJobUnpublish.h"

#include "YSDatabase.h"
#include "YSDeleteMgr.h"
#include "YSPhoto.h"
#include "ZRCloud.h"

#include <ZRQtRemote/ZRAuthorize.h>
#include <ZRQtRemote/ZRRemoteDrive.h>

#include <leveldb/write_batch.h>

#include <functional>

namespace {

bool logAt(int32_t level, const QString& text) { return ZRQtLog::log(YSDefs::sLogParams(), level, text); }

// Lowers the use count of the record with the id, loading it into the cache first.
template <typename Record>
void lowerCount(QMap<QString, Record*>& cache, const QString& id, const std::function<bool(Record&)>& load) {
  // The cache makes photos that share a record lower the same object. Reading it from the store
  // again would return the old count, because leveldb does not show a pending WriteBatch to
  // readers. With a count of 5 and three photos in the batch, the first loads it and leaves 4, the
  // others leave 3 and 2. An id that fails to load is not cached, so the next photo naming it
  // tries the store again.
  if (id.isEmpty()) return;
  auto it = cache.find(id);
  if (it != cache.end()) {
    it.value()->ysRelease();
    return;
  }
  auto* record = new Record();
  if (!load(*record)) {
    record->Release();
    return;
  }
  record->ysRelease();
  cache.insert(id, record);
}

// Writes the lowered counts back, or removes a record no stored photo uses any more.
template <typename Record>
void saveCache(QMap<QString, Record*>& cache, const QString& className, const QDateTime& batchTime,
               ZRCloudUpdate& update, const std::function<void(Record&)>& write,
               const std::function<void(Record&)>& remove) {
  for (auto it = cache.begin(); it != cache.end(); ++it) {
    Record* record = it.value();
    // ysRefCount() is the number of uses kept in the record, apart from the object reference that
    // Release() gives up. A record lowered to 2 is only rewritten locally; one lowered to 0 is
    // also removed on the metadata server.
    if (record->ysRefCount() != 0) {
      write(*record);
    } else {
      update.addOperation(YSOperation(kYSOperationRemove, className, record->id(), batchTime));
      remove(*record);
    }
    // Gives up the reference the cache has held since lowerCount() created the record. The map
    // must be cleared right after the loop, or the destructor would release the same objects
    // again.
    record->Release();
  }
  cache.clear();
}

}  // namespace

YSPublishJobUnpublish::YSPublishJobUnpublish(const YSServices& services) : YSPublishJob(services) { mJobType = kYSPublishJobTypeUnpublish; }

YSPublishJobUnpublish::~YSPublishJobUnpublish() {
  for (YSVolume* r : mVolumes) r->Release();
  for (YSKeyword* r : mKeywords) r->Release();
  for (YSCamera* r : mCameras) r->Release();
  for (YSLens* r : mLenses) r->Release();
}

int32_t YSPublishJobUnpublish::Run() {
  // With no cloud to talk to, the job ends with 0 and mRunResult keeps its earlier value.
  if (!canTalkToCloud()) return 0;
  const int32_t result = unpublish();
  mRunResult.store(result);
  return result;
}

void YSPublishJobUnpublish::TaskComplete() { mServices.publisher().complete(this); }

int32_t YSPublishJobUnpublish::unpublish() {
  logAt(3, QStringLiteral("****** Begin unpublish photos *******"));
  int32_t result = 0;
  // The total is taken before the loop because mIds shrinks with every batch. For 250 ids the
  // progress reads 100, 200 and 250 of 250.
  const int32_t total = static_cast<int32_t>(mIds.size());
  int32_t done = 0;
  while (!mIds.isEmpty() && !GetStop()) {
    const QStringList ids = getPhotoIdsToUnpublish(kBatchSize);
    done += static_cast<int32_t>(ids.size());
    mServices.publisher().setPublishRange(kYSPublishJobTypeUnpublish, done, total);
    result = unpublishPhotos(ids);
    if (result != 0) break;
  }
  // Runs after the loop so that photo batches go ahead of the catalogue. A failed batch, or a stop
  // that leaves ids waiting, holds it back. Its result is kept in mServiceSwitchResult and does
  // not change what this method returns.
  if (result == 0 && mServiceSwitchAuth != nullptr && mIds.isEmpty()) {
    mRanServiceSwitch = true;
    mServiceSwitchResult = serviceSwitch();
  }
  logAt(3, QStringLiteral("****** End unpublish photos *******"));
  return result;
}

// Removes the ids from mIds as it hands them out, so a batch that fails is not offered again by
// this job. Near the end it returns fewer than n, and an empty list when none are left.
QStringList YSPublishJobUnpublish::getPhotoIdsToUnpublish(int n) {
  const QStringList taken = mIds.mid(0, n);
  mIds = mIds.mid(taken.size());
  return taken;
}

int32_t YSPublishJobUnpublish::unpublishPhotos(const QStringList& ids) {
  leveldb::WriteBatch batch;
  auto* update = new ZRCloudUpdate();
  QStringList remoteFileIds;
  // One time stamp serves all removals of the batch, those of the photos as well as those from the
  // save methods.
  mBatchTime = QDateTime::currentDateTimeUtc();
  auto finish = [&](int32_t result) {
    update->Release();
    return result;
  };
  for (const QString& id : ids) {
    unpublishPhoto(id, batch, *update, remoteFileIds);
    if (GetStop()) {
      // Nothing of the batch is kept: the caches are dropped without writing.
      for (YSVolume* r : mVolumes) r->Release();
      for (YSKeyword* r : mKeywords) r->Release();
      for (YSCamera* r : mCameras) r->Release();
      for (YSLens* r : mLenses) r->Release();
      mVolumes.clear();
      mKeywords.clear();
      mCameras.clear();
      mLenses.clear();
      return finish(0);
    }
  }
  // The caches can be saved only after the last photo, when the counts are final, and before
  // createJson(), since a count that reached zero adds a removal to the update.
  saveCameras(mBatchTime, batch, *update);
  saveLens(mBatchTime, batch, *update);
  saveKeywords(mBatchTime, batch, *update);
  saveVolumes(mBatchTime, batch, *update);
  const QByteArray json = update->createJson();
  if (update->hasItems()) {
    logAt(3, QStringLiteral("Sending unpublish to metadata server %1").arg(QString::fromUtf8(json)));
    ZRHttpResult result;
    if (!mCloud->databaseMerge(json, result)) {
      logAt(1, QStringLiteral("Unpublish to metadata server failed %1").arg(result.errorText));
      return finish(-1);
    }
  }
  // Drives that do not delete at once get their file ids queued through publishDeletes(), together
  // with the id of the account they belong to. If either way fails, the method returns before the
  // commit.
  if (!remoteFileIds.isEmpty()) {
    if (mDrive->immediateDelete()) {
      ZRRemoteDriveResult result;
      if (!mDrive->deleteItems(remoteFileIds, result)) return finish(-1);
    } else {
      const int32_t result =
          mServices.publishDeletes().addJobs(remoteFileIds, mDrive->auth() ? mDrive->auth()->id() : QString());
      if (result != 0) return finish(result);
    }
  }
  return finish(mDatabase->commit(&batch));
}

int32_t YSPublishJobUnpublish::unpublishPhoto(const QString& photoId, leveldb::WriteBatch& batch,
                                              ZRCloudUpdate& update, QStringList& remoteFileIds) {
  auto* photo = new YSPhoto();
  // The -1 does not stop the batch: unpublishPhotos() goes on with the next id, and the dropped
  // transaction is committed with the rest.
  if (!mDatabase->photoWithID(photoId, *photo)) {
    photo->Release();
    // The transaction of a record that is gone would come back at every sync.
    mDatabase->removeTransaction(&batch, photoId);
    return -1;
  }
  if (photo->mPublished) {
    YSPhotoKeywords* links = photo->keywords();
    for (const QString& linkId : links->ids()) {
      YSPhotoKeyword* link = links->itemWithID(linkId);
      if (link != nullptr) {
        update.addOperation(YSOperation(kYSOperationRemove, YSDefs::kClassPhotoKeywords, link->mId, mBatchTime));
        unpublishKeyword(link->mKeywordId);
      } else {
        logAt(3, QStringLiteral("Keyword with id - %1 not found").arg(linkId));
      }
    }
    YSPhotoPubCollections* memberships = photo->collections();
    for (const QString& id : memberships->ids()) {
      YSPhotoPubCollection* membership = memberships->itemWithID(id);
      if (membership != nullptr)
        update.addOperation(
            YSOperation(kYSOperationRemove, YSDefs::kClassPhotosPubCollections, membership->id(), mBatchTime));
      else
        logAt(3, QStringLiteral("Collection with id - %1 not found").arg(id));
    }
  }
  unpublishCamera(photo->text(YSPhoto::kCameraModel));
  unpublishLens(photo->text(YSPhoto::kCameraLens));
  unpublishVolume(photo->text(YSPhoto::kVolumeUuid));
  int32_t result = mDatabase->removePhotoWithID(&batch, photoId);
  if (result == 0) result = mDatabase->removeTransaction(&batch, photoId);
  if (result != 0) {
    photo->Release();
    return result;
  }
  if (photo->mPublished)
    update.addOperation(YSOperation(kYSOperationRemove, YSDefs::kClassPhotos, photo->mId, mBatchTime));
  // Collected whatever mPublished says: YSPublishPhoto stores the file id on the photo before it
  // merges with the metadata server, so an upload can exist for a photo not yet marked published.
  const QString fileId = photo->text(YSPhoto::kGDFileId);
  if (!fileId.isEmpty()) remoteFileIds.append(fileId);
  photo->Release();
  return 0;
}

int32_t YSPublishJobUnpublish::unpublishCamera(const QString& id) {
  lowerCount<YSCamera>(mCameras, id, [&](YSCamera& record) {
    // Counted inside the loader, so a camera already in the cache adds nothing, while a failed
    // load does count.
    ++mCameraLoads;
    return mDatabase->cameraWithID(id, record);
  });
  return 0;
}

int32_t YSPublishJobUnpublish::unpublishKeyword(const QString& id) {
  lowerCount<YSKeyword>(mKeywords, id, [&](YSKeyword& record) { return mDatabase->keywordWithID(id, record); });
  return 0;
}

int32_t YSPublishJobUnpublish::unpublishLens(const QString& id) {
  lowerCount<YSLens>(mLenses, id, [&](YSLens& record) { return mDatabase->lensWithID(id, record); });
  return 0;
}

int32_t YSPublishJobUnpublish::unpublishVolume(const QString& id) {
  // A photo names its volume by the volume's uuid (its identifier), the key of the store.
  lowerCount<YSVolume>(mVolumes, id, [&](YSVolume& record) { return mDatabase->volumeWithVolumeID(id, record); });
  return 0;
}

int32_t YSPublishJobUnpublish::saveCameras(const QDateTime& batchTime, leveldb::WriteBatch& batch,
                                           ZRCloudUpdate& update) {
  // The false is what YSPublishPhoto passes for a camera it found in the store; a newly made one
  // gets true there.
  saveCache<YSCamera>(mCameras, YSDefs::kClassCameras, batchTime, update,
                      [&](YSCamera& r) { mDatabase->addCamera(&batch, r, false); },
                      [&](YSCamera& r) { mDatabase->removeCamera(&batch, r); });
  return 0;
}

int32_t YSPublishJobUnpublish::saveLens(const QDateTime& batchTime, leveldb::WriteBatch& batch, ZRCloudUpdate& update) {
  saveCache<YSLens>(mLenses, YSDefs::kClassLenses, batchTime, update,
                    [&](YSLens& r) { mDatabase->addLens(&batch, r, false); },
                    [&](YSLens& r) { mDatabase->removeLens(&batch, r); });
  return 0;
}

int32_t YSPublishJobUnpublish::saveKeywords(const QDateTime& batchTime, leveldb::WriteBatch& batch,
                                            ZRCloudUpdate& update) {
  saveCache<YSKeyword>(mKeywords, YSDefs::kClassKeywords, batchTime, update,
                       [&](YSKeyword& r) { mDatabase->addKeyword(&batch, r, false); },
                       [&](YSKeyword& r) { mDatabase->removeKeyword(&batch, r); });
  return 0;
}

int32_t YSPublishJobUnpublish::saveVolumes(const QDateTime& batchTime, leveldb::WriteBatch& batch,
                                           ZRCloudUpdate& update) {
  // mVolumes is keyed by the volume's uuid, but the removal sent to the server names the record's
  // own id.
  saveCache<YSVolume>(mVolumes, YSDefs::kClassVolumes, batchTime, update,
                      [&](YSVolume& r) { mDatabase->addVolume(&batch, r); },
                      [&](YSVolume& r) { mDatabase->removeVolume(&batch, r); });
  return 0;
}

// Albums and catalogue go in one update and one leveldb batch, so the store drops them together.
// The commit waits for the server's consent; if the merge fails, the batch is discarded and -1 is
// returned.
int32_t YSPublishJobUnpublish::serviceSwitch() {
  const QDateTime now = QDateTime::currentDateTimeUtc();
  auto* update = new ZRCloudUpdate();
  leveldb::WriteBatch batch;
  int32_t result = mServices.publisher().unpublishAlbums(now, *update, batch);
  if (result != 0) {
    update->Release();
    return result;
  }
  update->addOperation(YSOperation(kYSOperationRemove, YSDefs::kClassCatalogs, mCatalogInfo ? mCatalogInfo->id() : QString(), now));
  mDatabase->removeCatalog(&batch);
  const QByteArray json = update->createJson();
  logAt(3, QStringLiteral("Sending unpublish collections and catalog to metadata server %1").arg(QString::fromUtf8(json)));
  ZRHttpResult http;
  if (mCloud->databaseMerge(json, http)) {
    result = mDatabase->commit(&batch);
  } else {
    logAt(3, QStringLiteral("Sending unpublish collections and catalog to metadata server %1 failed")
                 .arg(QString::fromUtf8(json)));
    result = -1;
  }
  update->Release();
  return result;
}
