// YSPublishPhoto: publishes one photo of a published album, smart album or folder: brings
// the records it refers to up to date, copies its metadata into its record, renders and
// uploads a JPEG preview when its digest changed, sends everything new or changed to the
// metadata server in one merge, and only then commits the store changes in one batch.
//
// Remote files: "Fotrel/Catalog - <id>/Volume - <id>/<volume>/<folder...>/<name>", where
// <name> is the base name (up to the last dot) with ".jpg" for a ".jpg" photo, and the
// whole file name with ".jpg" for any other, so two photos of one folder never share a
// remote file (IMG_1.CR2 and IMG_1.JPG both publish).
//
// Preview reports are taken only when they carry this object's own client id and the
// photo's path (and the job id once known). The digest is the file's time in UTC in the
// C locale, so a change of time zone or language does not re-upload everything.
#pragma once

#include "YSServices.h"

#include <ZRCore/CBaseCore.h>
#include <ZRCore/CBaseMutex.h>
#include <ZRCore/ZRImageTypes.h>
#include <ZRQtPreview/IPreviewSvcListener.h>
#include <ZRQtBase/ZRQtPath.h>

#include <leveldb/write_batch.h>

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>

class YSCamera;
class YSCatalogInfo;
class YSDatabase;
class YSLens;
class YSPhoto;
class YSPubCollection;
class YSVolume;
class ZRCloud;
class ZRCloudUpdate;
class ZRExploreMetadataProperties;
class ZRExplorePhoto;
class ZRRemoteDrive;

class YSPublishPhoto : public CBaseCore, public IPreviewSvcListener {
 public:
  static constexpr int kPreviewWaitMs = 240000;

  // The services are the publishing job's; the worker asks them for the controller, the
  // catalogue and the settings as it runs.
  explicit YSPublishPhoto(const YSServices& services);
  ~YSPublishPhoto() override;

  bool run();
  int32_t load();
  void signal();
  void previewReady(const ZRPreviewSvcInfo& info) override;
  void previewError(const ZRPreviewSvcInfo& info) override;

  void setDatabase(YSDatabase* store);
  void setCatalogInfo(YSCatalogInfo* info);  // borrowed from the job
  void setRemoteDrive(ZRRemoteDrive* drive);  // borrowed
  void setCloud(ZRCloud* cloud);              // borrowed
  void setPreviewImage(__ZRImage* image);
  QString displayPath() const;
  int32_t failureStage() const { return mFailureStage; }

  int32_t updateIDs();
  int32_t loadFileInfo();
  int32_t loadCollections();
  int32_t albumPubCollections(QList<YSPubCollection*>& list);
  int32_t loadMetaData();
  int32_t loadCameraModel();
  int32_t loadCameraLens();
  void loadShutterSpeed();
  void loadAperture();
  static QString flagValueFromMetaDataUsersFlags(int32_t flags);
  int32_t loadKeywords();
  QString createDigest() const;
  int32_t uploadImage(QString& fileId);
  bool authorize();
  bool createPathOnServer(const QString& parentId);
  bool upload(QString& fileId);
  int32_t createJpgPreviewForPath(const ZRQtPath& path, QByteArray& data);
  static int32_t createJpegWithImage(__ZRImage* image, QByteArray& data);
  bool addToRemote();

  static QString remoteNameForFile(const QString& fileName);
  // A display name as one remote folder name.
  static QString folderComponent(const QString& name);
  static QString shutterSpeedText(const QString& exposure);
  static QString apertureText(const QString& aperture);

  QString mPhotoId;

 private:
  const YSServices mServices;

  // A record the photo stops referring to loses the photo's count.
  template <typename Record>
  int32_t dropReference(const QString& className, Record* record, bool found);

  YSCatalogInfo* mCatalogInfo = nullptr;
  YSDatabase* mStore = nullptr;  // retained
  ZRRemoteDrive* mDrive = nullptr;
  ZRCloud* mCloud = nullptr;
  int32_t mPreviewClientId = -1;
  YSPhoto* mPhoto = nullptr;         // owned
  ZRCloudUpdate* mBatch = nullptr;   // owned
  QDateTime mPublishTime;
  QString mCatalogRecordId;
  ZRExplorePhoto* mExplorePhoto = nullptr;  // retained
  QString mSettingsId;
  ZRExploreMetadataProperties* mProperties = nullptr;  // retained
  leveldb::WriteBatch mStoreBatch;
  QStringList mPathComponents;
  int32_t mNextComponent = 0;
  QString mPathSoFar;
  QString mCurrentFolderId;
  __ZRImage* mPreviewImage = nullptr;  // retained
  int32_t mPreviewStatus = 0;
  bool mPreviewReported = false;
  int32_t mFailureStage = 0;
  bool mRemoveFromPublishing = false;
  std::atomic<bool> mCancelled{false};
  CBaseMutex* mLock;
  CBaseCondition* mWake;
  // The request being waited for: matched against reports.
  ZRQtPath mWaitPath;
  std::atomic<int32_t> mWaitJobId{-1};
};
