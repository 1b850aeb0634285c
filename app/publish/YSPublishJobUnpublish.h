// YSPublishJobUnpublish: takes photos that no published item owns any more off the
// companion service, in batches of 100: their records and dependent records leave the
// store, the metadata server is told to remove the same records, and their preview files
// are deleted from the remote drive. At the end of a storage-service switch it also
// removes the catalogue and its published collections.
//
// A transaction whose photo record is gone is dropped with the batch, so it does not come
// back at every sync.
#pragma once

#include "YSPublishJob.h"

#include <QMap>

namespace leveldb {
class WriteBatch;
}

class ZRCloudUpdate;
class YSVolume;
class YSKeyword;
class YSCamera;
class YSLens;

class YSPublishJobUnpublish : public YSPublishJob {
 public:
  static constexpr int kBatchSize = 100;

  explicit YSPublishJobUnpublish(const YSServices& services);
  ~YSPublishJobUnpublish() override;

  int32_t Run() override;
  void TaskComplete() override;

  int32_t unpublish();
  QStringList getPhotoIdsToUnpublish(int n);
  int32_t unpublishPhotos(const QStringList& ids);
  int32_t unpublishPhoto(const QString& photoId, leveldb::WriteBatch& batch, ZRCloudUpdate& update,
                         QStringList& remoteFileIds);
  int32_t unpublishCamera(const QString& id);
  int32_t unpublishKeyword(const QString& id);
  int32_t unpublishLens(const QString& id);
  int32_t unpublishVolume(const QString& id);
  int32_t saveCameras(const QDateTime& batchTime, leveldb::WriteBatch& batch, ZRCloudUpdate& update);
  int32_t saveLens(const QDateTime& batchTime, leveldb::WriteBatch& batch, ZRCloudUpdate& update);
  int32_t saveKeywords(const QDateTime& batchTime, leveldb::WriteBatch& batch, ZRCloudUpdate& update);
  int32_t saveVolumes(const QDateTime& batchTime, leveldb::WriteBatch& batch, ZRCloudUpdate& update);
  int32_t serviceSwitch();

  // Store loads per record kind during the job (tests: a shared record is loaded once).
  int32_t cameraLoads() const { return mCameraLoads; }
  // Whether the catalogue removal of a service switch ran, and its result.
  bool ranServiceSwitch() const { return mRanServiceSwitch; }
  int32_t serviceSwitchResult() const { return mServiceSwitchResult; }

 private:
  QMap<QString, YSVolume*> mVolumes;    // retained
  QMap<QString, YSKeyword*> mKeywords;  // retained
  QMap<QString, YSCamera*> mCameras;    // retained
  QMap<QString, YSLens*> mLenses;       // retained
  QDateTime mBatchTime;
  int32_t mCameraLoads = 0;
  bool mRanServiceSwitch = false;
  int32_t mServiceSwitchResult = 0;
};
