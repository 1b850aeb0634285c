/*
 * Collects, per model ID, the cache keys whose files are due for deletion, and passes service
 * messages on to one callback. scheduleRemove gathers keys; resolve later takes a model's whole
 * set and removes those the caller does not want kept. One mutex guards the product key, the
 * callback, the service pointer and the schedule, while file removal and the callback run after it
 * is released.
 */
#include <ZRQtNd/ZRPhotoSettingsCacheMgr.h>

#include <ZRQtStack/ZRCoreStackCachedItem.h>
#include <ZRQtNd/ZRNDService.h>

#include <ZRCore/ZRErrors.h>

#include <QMutexLocker>
#include <ZRQtBase/ZRServiceDoor.h>

ZRPhotoSettingsCacheMgr* ZRPhotoSettingsCacheMgr::sharedInstance() {
  ZRServiceDoor::reached("per-photo settings cache");
  static ZRPhotoSettingsCacheMgr* manager = new ZRPhotoSettingsCacheMgr();  // never freed: outlives every caller
  return manager;
}

ZRPhotoSettingsCacheMgr::~ZRPhotoSettingsCacheMgr() { detach(); }

int32_t ZRPhotoSettingsCacheMgr::init(const QString& productKey) {
  if (productKey.isEmpty()) return kZRBadArgumentErr;
  QMutexLocker lock(&mMutex);
  // Another product key drops the whole schedule; repeating init with the same key keeps it.
  if (mProductKey != productKey) mScheduled.clear();
  mProductKey = productKey;
  return kZRNoErr;
}

QString ZRPhotoSettingsCacheMgr::productKey() const {
  QMutexLocker lock(&mMutex);
  return mProductKey;
}

void ZRPhotoSettingsCacheMgr::setCallback(Callback callback) {
  QMutexLocker lock(&mMutex);
  mCallback = std::move(callback);
}

void ZRPhotoSettingsCacheMgr::attach(ZRNDService* service) {
  if (service == nullptr) return;
  // detach takes mMutex itself, so it runs before this method locks.
  detach();
  QMutexLocker lock(&mMutex);
  mService = service;
  mService->addListener(this);
}

void ZRPhotoSettingsCacheMgr::detach() {
  QMutexLocker lock(&mMutex);
  // A service shut down since attach took its listeners with it: only the running one is told.
  if (mService != nullptr && mService == ZRNDService::sharedInstance()) mService->removeListener(this);
  mService = nullptr;
}

void ZRPhotoSettingsCacheMgr::scheduleRemove(const QString& modelID, const QStringList& keys) {
  QMutexLocker lock(&mMutex);
  QSet<QString>& scheduled = mScheduled[modelID];
  for (const QString& key : keys)
    if (!key.isEmpty()) scheduled.insert(key);
  // The lookup above creates an entry even when no key is usable, so an empty set is taken out
  // again.
  if (scheduled.isEmpty()) mScheduled.remove(modelID);
}

void ZRPhotoSettingsCacheMgr::resolve(const QString& modelID, const QSet<QString>& keep) {
  QSet<QString> scheduled;
  {
    QMutexLocker lock(&mMutex);
    // take also forgets the keys the caller keeps: a second resolve finds nothing until more are
    // scheduled.
    scheduled = mScheduled.take(modelID);
  }
  // Files are deleted outside the lock: a slow disk must not hold up the next message.
  for (const QString& key : scheduled) {
    if (keep.contains(key)) continue;
    auto* item = new ZRCoreStackCachedItem(key);
    item->remove(modelID);
    item->Release();
  }
}

QSet<QString> ZRPhotoSettingsCacheMgr::scheduledKeys(const QString& modelID) const {
  QMutexLocker lock(&mMutex);
  return mScheduled.value(modelID);
}

void ZRPhotoSettingsCacheMgr::message(const QList<ZRNDServiceMsg>& messages) {
  Callback callback;
  {
    QMutexLocker lock(&mMutex);
    // The copy is called without the lock, so a callback may use this object's locking methods.
    callback = mCallback;
  }
  if (!callback) return;
  for (const ZRNDServiceMsg& message : messages) callback(this, message);
}
