// YSPublishJob: base of every task of the publish queue "YSPublish": the publish store,
// the remote drive, the metadata client, the configuration and the catalogue information
// a job needs, set up from the current authorization, and whether the remote services can
// be reached. YSPublishJobPublish: one synchronisation pass (prune when asked, remote
// rating and flag changes applied to the catalogue, the waiting photos published, the
// published items refreshed).
#pragma once

#include "YSCtrlr.h"
#include "YSSmallRecords.h"

#include <ZRCore/CBaseTask.h>
#include <ZRCore/ZRProgress.h>

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

#include <mutex>

class YSConfig;
class YSDatabase;
class YSPruneJob;
class YSPublishPhoto;
class ZRAuthorize;
class ZRCloud;
class ZRRemoteDrive;

class YSPublishJob : public CBaseTask {
 public:
  // The services are those of the controller that makes the job; the job asks them for the
  // controller and the catalogue as it runs.
  explicit YSPublishJob(const YSServices& services);
  ~YSPublishJob() override;

  // -1 without catalogue information in the store; 0 otherwise (an unauthorised record
  // leaves the job without drive and client).
  int32_t initialize(YSDatabase* database, YSConfig* config, ZRAuthorize* authorization);
  bool canTalkToCloud();

  void setDatabase(YSDatabase* database);
  void setRemoteDrive(ZRRemoteDrive* drive);
  void setCloud(ZRCloud* cloud);
  void setConfig(YSConfig* config);
  void setCatalogInfo(YSCatalogInfo* info);
  void setServiceSwitchAuth(ZRAuthorize* authorization);
  void setProgress(__ZRProgress* progress);
  void setIds(const QStringList& ids) { mIds = ids; }

  YSDatabase* database() const { return mDatabase; }
  ZRRemoteDrive* remoteDrive() const { return mDrive; }
  ZRCloud* cloud() const { return mCloud; }
  YSConfig* config() const { return mConfig; }
  YSCatalogInfo* catalogInfo() const { return mCatalogInfo; }
  ZRAuthorize* serviceSwitchAuth() const { return mServiceSwitchAuth; }
  YSPublishJobType jobType() const { return mJobType; }
  QStringList ids() const { return mIds; }
  bool announced() const { return mAnnounced; }
  void setAnnounced(bool announced) { mAnnounced = announced; }
  // The result of the last Run (read by the controller after the job ended).
  int32_t runResult() const { return mRunResult.load(); }
  // Why the last Run did not reach the services or publish every photo, in words for the
  // user; empty when it did.
  QString failureText() const;

 protected:
  void setFailureText(const QString& text);

 private:
  mutable std::mutex mFailureLock;
  QString mFailureText;

 protected:
  const YSServices mServices;
  YSDatabase* mDatabase = nullptr;
  ZRRemoteDrive* mDrive = nullptr;
  ZRCloud* mCloud = nullptr;
  YSConfig* mConfig = nullptr;
  YSCatalogInfo* mCatalogInfo = nullptr;
  YSPublishJobType mJobType = 0;
  __ZRProgress* mProgress = nullptr;
  QStringList mIds;
  ZRAuthorize* mServiceSwitchAuth = nullptr;
  bool mAnnounced = false;
  std::atomic<int32_t> mRunResult{0};
};

class YSPublishJobPublish : public YSPublishJob {
 public:
  explicit YSPublishJobPublish(const YSServices& services);
  ~YSPublishJobPublish() override;

  int32_t Run() override;
  void SetStop(bool stop) override;
  void TaskComplete() override;

  void setPruneRequested(bool prune) { mPruneRequested = prune; }
  bool pruneRequested() const { return mPruneRequested; }

  int32_t publish();
  int32_t publishPhoto(const QString& id);
  int32_t applyToPhotos();
  // The changes of a diff reply of the metadata server (its update count and updates):
  // each rating or flag of a photo the store knows applied to the catalogue. True when
  // every one was applied.
  bool applyDiff(int32_t count, const QJsonArray& changes);
  int32_t applyToPhoto(const QString& globalId, const QJsonObject& change);
  int32_t removeServiceChange();
  void runPrune();
  void setCurrent(YSPublishPhoto* worker);
  void signalCurrent();
  // Whether the last pass refreshed the published items (skipped when stopped).
  bool refreshedItems() const { return mRefreshed; }

 private:
  bool mPruneRequested = false;
  YSPruneJob* mPruneJob = nullptr;  // retained
  std::mutex mCurrentLock;           // guards mCurrent and mPruneJob
  YSPublishPhoto* mCurrent = nullptr;  // retained
  bool mRefreshed = false;
};
