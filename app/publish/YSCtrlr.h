// YSCtrlr: the one publish and sync controller of the application. It owns the publish
// store, the publish queue "YSPublish" (one task at a time), the published-item list, the
// configuration and the sync-check timer; it turns catalogue and settings changes into
// transactions of the store, queues one job after 30 quiet seconds (unpublish first, else
// publish), hears when jobs end, signs in to, switches and resets the storage service,
// and tells the browse panes what happens through publishMsg.
//
// Threads: the object lives on the main thread (timer, slots, panes, dialogs). The
// catalogue and settings services call message() on their own threads and jobs call in
// from the worker pool; one recursive mutex serialises the change handling and the store's
// work. A delivery of catalogue changes holds that mutex for its whole batch, so what the
// main thread asks on its own (the pause, the progress text, the published items, the last
// change time, the sync tick) is answered without it; the sync tick only tries the mutex
// and comes back shortly when it is held. publishMsg is emitted on the sending thread and
// reaches the main thread queued.
//
// Listeners: both the catalogue and the settings registration are removed by a suspension
// of the listener and by shut-down, and a resume adds each once, so a settings message is
// handled once however often the listener was suspended.
#pragma once

#include "YSServices.h"
#include "YSDefs.h"
#include "YSPublishedItem.h"
#include "YSSmallRecords.h"

#include <ZRCore/CBaseMutex.h>
#include <ZRQtExplore/ZRExploreServiceChange.h>
#include <ZRQtBase/ZRMessageBus.h>
#include <ZRQtNd/ZRNDServiceMsg.h>
#include <ZRQtRemote/ZRRemoteTypes.h>

#include <QDateTime>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <functional>
#include <mutex>

namespace leveldb {
class WriteBatch;
}

class CBaseTaskQueue;
class QComboBox;
class QWidget;
class YSConfig;
class YSDatabase;
class YSExploreItem;
class YSPhoto;
class YSPublishJob;
class ZRAuthorize;
class ZRCloud;
class ZRCloudUpdate;
class ZRRemoteDrive;

typedef int32_t YSPublishJobType;
enum : int32_t {
  kYSPublishJobTypePublish = 1,
  kYSPublishJobTypeUnpublish = 2,
  kYSPublishJobTypeSwitchService = 3,
  kYSPublishJobTypeReset = 4
};

typedef int32_t YSPUblishJobResetError;

typedef int32_t YSOwnerAdjust;
enum : int32_t { kYSOwnerAdjustNone = 0, kYSOwnerAdjustAdd = 1, kYSOwnerAdjustRemove = 2, kYSOwnerAdjustRemoveAll = 3 };

enum : int32_t {
  kYSPublishMsgJobQueued = 1,
  kYSPublishMsgJobEnded = 2,
  kYSPublishMsgSuspended = 3,
  kYSPublishMsgResumed = 4,
  kYSPublishMsgReset = 5,
  kYSPublishMsgServerReset = 6
};

typedef IZRMessageBusListener<ZRExploreServiceChange> YSExploreChangeListener;
typedef IZRMessageBusListener<ZRNDServiceMsg> YSSettingsMsgListener;

class YSCtrlr : public QObject, public YSExploreChangeListener, public YSSettingsMsgListener {
  Q_OBJECT

 public:
  static constexpr int kSyncIntervalMs = 30000;
  // How soon the sync tick tries again when a delivery held the controller's mutex.
  static constexpr int kSyncRetryMs = 1000;
  static const QString kPublishServiceName;  // "Fotrel"

  // The controller in place, else the process's, which the application's services
  // (KLAppServices) own.
  static YSCtrlr* sharedInstance();
  // Tests put their own controller in place (borrowed; null returns to the process's).
  static void setSharedInstance(YSCtrlr* controller);
  // The controller put in place, or null.
  static YSCtrlr* inPlace();

  // The controller asks `services` (copied) at each use.
  explicit YSCtrlr(const YSServices& services);
  ~YSCtrlr() override;

  // ---- Life cycle ---------------------------------------------------------------------------
  int32_t initialize(QWidget* mainWindow);
  // The same with the store and "dev_server.plist" in `folder`, and the metadata server's
  // address and client key from the settings given.
  int32_t initializeInFolder(QWidget* mainWindow, const QString& folder, const QString& defaultServer,
                             const QString& clientKey);
  int32_t shutdown();
  void shutdownMainThread();
  void suspend();
  void resume();
  void setPause(bool pause);
  int32_t suspendCount() const;

  // ---- Sync -----------------------------------------------------------------------------------
  void complete(YSPublishJob* job);
  void checkServiceSwitchComplete();
  int32_t publishNeededItems(bool publish);
  void setPublishRange(YSPublishJobType type, int32_t index, int32_t total);
  void setPublishedItems(YSPublishedItems* items);
  int32_t removeTransactions();

  // ---- Questions ------------------------------------------------------------------------------
  YSPublishedItem* publishedItemAtIndex(int index);
  int countOfPublishedItems();
  YSPublishedItem* publishedItemWithExploreID(const QString& exploreId);
  bool publishStateWithExploreID(const QString& exploreId);
  bool allowPublish();
  bool isAuthorized();
  bool isSyncing();
  // Jobs pushed on the publish queue and jobs whose completion has run (equal when idle).
  int32_t jobsQueued() const { return mJobsQueued.load(); }
  int32_t jobsFinished() const { return mJobsFinished.load(); }
  YSConfig* config() const { return mConfig; }
  YSDatabase* database() const { return mStore; }
  // The controller's recursive lock, for work that must not interleave with change
  // handling (applying remote values to the catalogue).
  __ZRMutex* mutex() const { return mMutex; }
  bool detectSwitchingServices();
  bool isReachable() const { return mReachable.load(); }
  bool isSwitchingServices() const { return mSwitchingServices.load(); }
  // Without the controller's mutex: the sync tick asks it while deliveries hold that.
  QDateTime lastChangeTime() const;
  void setLastChangeTime(const QDateTime& time);

  // ---- Catalogue changes and publish state ----------------------------------------------------
  void message(const QList<ZRExploreServiceChange>& changes) override;
  void message(const QList<ZRNDServiceMsg>& messages) override;
  // Adding and removing the catalogue's and the settings' listeners. Neither holds the
  // controller's lock: a removal waits for a delivery in progress, and a delivery takes that
  // lock, so removing under it would wait for itself.
  void resumeExploreServiceListener();
  void suspendExploreServiceListener();

  int32_t markPhotoNeedPublishing(const QString& photoId, bool create, YSOwnerAdjust adjust, const QStringList& owners);
  int32_t markPhotoNeedPublishing(YSPhoto* photo, YSOwnerAdjust adjust, const QString& ownerId);
  int32_t setItemsPublished(const QStringList& photoIds, const QString& ownerId, bool publish);
  int32_t updatePublishedState(YSExploreItem& exploreItem);
  void removePublishedItem(YSPublishedItem* item);

  int32_t markPhotoPublished(leveldb::WriteBatch* batch, YSPhoto* photo);
  int32_t updatePhotoMidPublish(YSPhoto* photo);
  int32_t removePhotoFromPublisher(YSPhoto* photo);
  // A transaction whose photo record is gone is dropped; one whose record has no owners
  // becomes an unpublish (owner count 0).
  int32_t settleOrphanTransaction(const QString& photoGlobalId, YSPhoto* photoOrNull);

  void updatePublishedItems(ZRCloud* cloud);
  int32_t unpublishAlbums(const QDateTime& time, ZRCloudUpdate& update, leveldb::WriteBatch& batch);

  static QString changeToString(const ZRExploreServiceChange& change);
  static YSPublishedItemType exploreTypeToPublishType(ExploreItemType type);

  // ---- Storage service --------------------------------------------------------------------------
  ZRAuthorize* createNewAuthorizationForService(ZRRemoteServiceType type);
  ZRAuthorize* authorizationCopy(const QString& key);
  bool acquireUserAuthorization(QWidget* parent, ZRRemoteServiceType type);
  // The local-folder drive signs in by its folder: when none that exists is set, the user
  // is asked for one (a folder chooser over `parent`), and the choice is kept in the
  // settings. False when the user cancels.
  bool chooseLocalDriveRootIfNeeded(QWidget* parent, ZRRemoteServiceType type);
  ZRRemoteServiceType switchService(QWidget* parent);
  // The switch after the dialogs: stores the new authorization as the switch record, runs
  // the switch job and, when it failed, abandons the switch (the current service stays).
  ZRRemoteServiceType beginServiceSwitch(QWidget* parent, ZRAuthorize* current, ZRAuthorize* next);
  ZRRemoteServiceType getCurrentlyAuthorizedService();
  void loadServiceCombo(QComboBox* box);
  QString signedInMessage();
  ZRCloud* createCloudWithAuthorization(ZRAuthorize* authorization);
  bool resetService(QWidget* parent, bool ask);
  // The reset after the dialog (or without it): runs the reset job and reports its outcome.
  bool runReset(QWidget* parent, bool removeRemoteData, bool leaveAuthorization, bool leavePublishedItems,
                YSPUblishJobResetError* outcome = nullptr);
  int32_t reset(bool leaveAuthorization, bool leavePublishedItems);
  bool getMavrelFolder(ZRRemoteDrive* drive, bool create, QString& folderId);
  bool driveIDForPath(const QString& driveKey, const QString& path, QString& folderId);
  void addPathForDriveID(const QString& driveKey, const QString& path, const QString& folderId);
  void clearPathIDDriveMap();
  QString catalogDisplayName();
  void setCatalogDisplayName(const QString& name);

  // ---- Texts and warnings ---------------------------------------------------------------------
  QString publishText() const;
  QString contextMenuPublishText(bool published) const;
  void warnOperationCanNotBeDone();
  void warnOperationCanNotBeDoneNotReachable();
  void warnOperationCanNotBeDoneNotReachableWillCompleteLater();
  void warnResetError(YSPUblishJobResetError error);
  bool configureIfNotAuthorized();

  // Tests see the warnings here instead of modal boxes: (text, informative text).
  static std::function<void(const QString&, const QString&)> sWarningHook;

 public slots:
  void showPublishSettings();
  void syncNow();
  void dumpDB();
  void onReachabilityChanged(bool instate);

 signals:
  void publishMsg(YSPublishMsg inMsg);
  void serviceSwitchComplete();

 private slots:
  void onPublishMsg(YSPublishMsg inMsg);
  void onSyncCheckTimeout();

 private:
  void sendMsg(YSPublishMsgType type);
  bool handlesChanges();
  void processItemChange(const ZRExploreServiceChange& change);
  void processItemChangeAdd(const ZRExploreServiceChange& change);
  void processItemChangeUpdate(const ZRExploreServiceChange& change);
  void processItemChangeRemove(const ZRExploreServiceChange& change);
  void processPhotoChange(const ZRExploreServiceChange& change);
  int32_t processPhotoChangeAddFolder(const ZRExploreServiceChange& change);
  int32_t processPhotoChangeRemove(const ZRExploreServiceChange& change);
  int32_t processChangePhotoGuid(const QString& oldId, const QString& newId);
  int32_t favoriteFolders(const ZRExploreKey& folderKey, QStringList& owners);
  // Album membership announced on the album (the catalogue's form) as photo changes.
  QList<ZRExploreServiceChange> membershipAsPhotoChanges(const ZRExploreServiceChange& change);
  void clearPauseAndResume();
  void holdDeletes(bool hold);
  // Pushes a switch or reset job and waits for its end (the modal progress window with a
  // GUI application on the main thread, else a plain wait).
  void runJobAndWait(QWidget* parent, YSPublishJob* job);
  void warn(const QString& text, const QString& info, bool withCancel);
  // Tells the user (once per reason) why a publishing pass published nothing or not all.
  void reportPublishOutcome(const QString& failure);
  // Whether an active published folder exists: only such a folder can own a photo added to
  // the catalogue.
  bool hasActivePublishedFolder() const;
  // A reference to the store (released by the caller), or null; without the controller's
  // mutex, for questions the main thread asks.
  YSDatabase* storeCopy() const;
  // The body of syncNow, under the controller's mutex.
  void syncNowLocked();

  const YSServices mServices;
  YSDatabase* mStore = nullptr;  // set and dropped under mMutex and mStoreLock
  mutable std::mutex mStoreLock;
  QString mLastPublishFailure;  // under mMutex, as complete() runs
  CBaseTaskQueue* mTaskQueue = nullptr;
  std::atomic<bool> mInitialized{false};
  __ZRMutex* mMutex = nullptr;
  // Changed only under mMutex and mItemsLock together: the change handling reads it under
  // mMutex, the questions of other threads under mItemsLock alone.
  YSPublishedItems* mPublishedItems = nullptr;
  mutable std::mutex mItemsLock;
  YSConfig* mConfig = nullptr;
  QTimer mSyncCheckTimer;
  // Remote folder ids by (drive key, path).
  QMap<QPair<QString, QString>, QString> mPathMap;
  std::atomic<int32_t> mSuspendCount{0};
  std::atomic<qint64> mLastChangeTime{0};  // milliseconds since the epoch (UTC)
  // The sync tick's second try, when a delivery held the mutex at the first.
  QTimer mSyncRetryTimer;
  std::atomic<bool> mSwitchingServices{false};
  // The old service's catalogue is still to be removed from the metadata server.
  bool mSwitchCatalogPending = false;
  bool mPruneRequested = false;
  std::atomic<bool> mReachable{false};
  mutable std::mutex mProgressLock;  // guards the three below, and nothing else is done under it
  int32_t mCurrentIndex = 0;
  int32_t mTotal = 0;
  YSPublishJobType mRunningJobType = 0;

  QPointer<QWidget> mMainWindow;
  std::mutex mListenerLock;  // orders resume and suspend; never taken by a delivery
  bool mListening = false;   // under mListenerLock
  QString mFolder;
  QString mClientKey;
  // A switch or reset job waiting without a GUI.
  std::atomic<bool> mWaitedJobDone{false};
  bool mModalProgress = false;
  std::atomic<bool> mDeletesHeld{false};
  std::atomic<int32_t> mJobsQueued{0};
  std::atomic<int32_t> mJobsFinished{0};
};
