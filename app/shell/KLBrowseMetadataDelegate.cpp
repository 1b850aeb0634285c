/*
 * Copies a photo's catalogue metadata into a browser item on request, and turns catalogue change
 * messages into item refreshes. Changes arrive in message, which queues their keys to this
 * object's thread, where refresh passes each key to the registered browsers. The browser list is
 * shared between threads and is touched only under mLock.
 */
#include "KLBrowseMetadataDelegate.h"

#include <ZRCore/ZRErrors.h>
#include <ZRQtExplore/ZRExploreBaseItem.h>
#include <ZRQtExplore/ZRExploreMetadataLocker.h>
#include <ZRQtExplore/ZRExploreMetadataProperties.h>
#include <ZRQtExplore/ZRExplorePhoto.h>
#include <ZRQtExplore/ZRExploreService.h>
#include <ZRWidgets/BItemMetadataParams.h>
#include <ZRWidgets/MavrelBrowserController.h>

#include <QCoreApplication>
#include <QMutexLocker>

KLBrowseMetadataDelegate::KLBrowseMetadataDelegate(KLServiceAsk<ZRExploreService*> catalogue, Predicate hasSettings)
    : mCatalogue(std::move(catalogue)), mHasSettings(std::move(hasSettings)) {
  // Refreshes run in the main thread's event loop whatever thread made the delegate.
  if (QCoreApplication::instance() != nullptr) moveToThread(QCoreApplication::instance()->thread());
}

// Tests bits, not equality, and liked wins: 6 has both bits set and gives liked, 2 gives disliked,
// 0 or 1 gives none.
int32_t KLBrowseMetadataDelegate::convertUserFlag(int32_t catalogueFlags) {
  if (catalogueFlags & 4) return kBrowserItemUserFlagLiked;
  if (catalogueFlags & 2) return kBrowserItemUserFlagDisliked;
  return kBrowserItemUserFlagNone;
}

// Returns 0 with params untouched when the item is not a photo or has no metadata properties, so
// callers should set their defaults first.
int32_t KLBrowseMetadataDelegate::get(const ZRExploreKey& key, BItemMetadataParams& params) {
  ZRExploreService* service = mCatalogue();
  if (service == nullptr) return kZRObjectNotObtainedErr;
  ZRExploreBaseItem* item = nullptr;
  const int32_t result = service->readCopy(key, 0, item);
  if (result != 0) return result;
  if (item == nullptr) return 1030;
  if (auto* photo = dynamic_cast<ZRExplorePhoto*>(item)) {
    params.isPhotoshopDocument = photo->path().isPhotoshop();
    if (ZRExploreMetadataProperties* properties = photo->getMetadataProperties()) {
      {
        // The inner scope ends the locker before the properties it refers to are released. The
        // mHasSettings predicate runs while the locker is held.
        ZRExploreMetadataLocker locker(properties);
        bool present = false;
        const int32_t rating = properties->rating(&present);
        params.rating = present ? rating : ZRExploreMetadataProperties::kInvalidRating;
        params.colorLabel = properties->label();
        params.userFlag = static_cast<BrowserItemUserFlag>(convertUserFlag(properties->userFlag()));
        if (mHasSettings) params.hasSettings = mHasSettings(key) ? 1 : 0;
      }
      properties->Release();
    }
  }
  item->Release();
  return 0;
}

void KLBrowseMetadataDelegate::registerForUpdates(MavrelBrowserController* browser) {
  QMutexLocker locker(&mLock);
  mBrowsers.append(browser);
}

void KLBrowseMetadataDelegate::unregisterForUpdates(MavrelBrowserController* browser) {
  QMutexLocker locker(&mLock);
  // Removes every entry for this browser, so one call undoes repeated registrations.
  mBrowsers.removeAll(QPointer<MavrelBrowserController>(browser));
}

void KLBrowseMetadataDelegate::message(const QList<ZRExploreServiceChange>& changes) {
  QList<ZRExploreKey> keys;
  for (const ZRExploreServiceChange& change : changes) keys.append(change.key());
  // The browsers are widgets of the main thread.
  AddRef();
  // The reference taken above keeps the delegate alive until the queued call has run, and the
  // lambda drops it as its last act. The keys are captured by value because the change list
  // belongs to the caller.
  QMetaObject::invokeMethod(
      this,
      [this, keys] {
        refresh(keys);
        Release();
      },
      Qt::QueuedConnection);
}

void KLBrowseMetadataDelegate::refresh(const QList<ZRExploreKey>& keys) {
  QList<QPointer<MavrelBrowserController>> browsers;
  {
    // Works on a copy so that the lock is free during the updates: mLock is not recursive, and a
    // browser that registered or unregistered from within its update would otherwise deadlock.
    QMutexLocker locker(&mLock);
    browsers = mBrowsers;
  }
  for (const QPointer<MavrelBrowserController>& browser : browsers) {
    // The pointer turns null when a browser is destroyed without unregistering.
    if (!browser) continue;
    for (const ZRExploreKey& key : keys) browser->updateItemMetaData(key);
  }
}
