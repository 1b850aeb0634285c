// BRController: catalogue changes, settings messages, finished previews, the reprocess and
// skip lists, sidecar conflicts and the catalogue kick-start.
//
// The lists are shared between service threads and main-thread timers. Each pass takes a
// copy under its lock and works unlocked: the catalogue, the caches and the views are
// never called with a lock held, so a service calling back into the controller from its
// own thread cannot wait on a lock that a main-thread pass holds while it waits on that
// service.
#include "BRController.h"
#include "BRPreviewGeneratorBridge.h"

#include "BRDetailViewIterator.h"
#include "BRGridController.h"
#include "BRModelAdaptor.h"
#include "BRPreview.h"
#include "BRViewLocation.h"
#include "KLBadFileTracker.h"
#include "KLSettings.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>
#include <ZRQtCore/ZRExploreBaseItem.h>
#include <ZRQtCore/ZRExplorePhoto.h>
#include <ZRQtCore/ZRExploreService.h>
#include <ZRQtCore/ZRImageCache.h>
#include <ZRQtCore/ZRPreviewSvc.h>
#include <ZRQtCore/ZRPreviewSvcInfo.h>

#include <QFileInfo>
#include <QMutexLocker>
#include <QPointer>
#include <QTimer>

namespace {

// A cancelled call is the user's choice and no failure, so it leaves no line in the log.
void logUnlessCancelled(const char* what, int32_t code) {
  if (code != 0 && code != kUserCancelledErr) ZRLogUTF8("BRController::%s failed: %d\n", what, code);
}

}  // namespace

// An empty path on either side answers false: an item or a location whose path is not known must
// not throw the user out of the place being browsed.
bool BRController::locationLostWithItem(const ZRQtPath& location, const ZRQtPath& item) {
  if (location.isEmpty() || item.isEmpty()) return false;
  // By whole components: removing "/a/b" takes "/a/b" and "/a/b/c" with it, not "/a/b2".
  return location.startsWith(item);
}

// ---- Catalogue changes ---------------------------------------------------------------------------------

void BRController::message(const QList<ZRExploreServiceChange>& changes) {
  if (mShuttingDown) return;
  if (onMainThread()) {
    handleExploreChanges(changes);
    return;
  }
  // The grid, the caches and the widgets are the main thread's.
  QPointer<BRController> self(this);
  // The list is captured by value because the caller's reference may be gone when the queued call
  // runs on the main thread.
  QMetaObject::invokeMethod(
      this, [self, changes] { if (self) self->handleExploreChanges(changes); }, Qt::QueuedConnection);
}

void BRController::handleExploreChanges(const QList<ZRExploreServiceChange>& changes) {
  // The shutdown flag is tested again here, since a queued call can arrive after the shutdown
  // began.
  if (mGridController == nullptr || mShuttingDown) return;
  for (const ZRExploreServiceChange& change : changes) {
    // Asked anew for each change, so a change is routed by what the grid holds after the earlier
    // ones in the batch were carried out.
    const bool held = mGridController->gridKeysContains(change.key());
    executeRoute(change, BRChangeRouting::route(change, held));
  }
}

// Runs the actions in the order the routing gave them. The grid controller is used without a test
// here, so callers must have checked it, as handleExploreChanges does.
void BRController::executeRoute(const ZRExploreServiceChange& change, const QList<BRChangeAction>& actions) {
  for (BRChangeAction action : actions) {
    switch (action) {
      case BRChangeAction::PassToViews:
        mGridController->onExploreServiceDataChanged(change);
        onExploreServiceDataChanged(change);
        if (mBrowsePreview != nullptr) mBrowsePreview->onExploreServiceDataChanged(change);
        break;
      case BRChangeAction::Rekey:
        // The old key comes first, the new one second; the grid needs both to find the item it
        // holds and rename it.
        mGridController->scheduleRekey(change.previousKey(), change.key());
        break;
      case BRChangeAction::InvalidateUserRefs:
        // The two flags choose the reach: false, true drops user references and tells the preview
        // service; true, true removes the whole cache entry and tells it; true, false removes the
        // entry without a word to the service or the grid.
        invalidatePreview(change.key(), false, true);
        break;
      case BRChangeAction::InvalidateAll:
        invalidatePreview(change.key(), true, true);
        break;
      case BRChangeAction::InvalidateAllQuietly:
        invalidatePreview(change.key(), true, false);
        break;
      case BRChangeAction::UpdatePresetOrientation:
        updatePresetBrowserOrientation();
        break;
      case BRChangeAction::AddToReprocess:
        addToReprocessList(change.guid());
        break;
      case BRChangeAction::AddSidecarConflict: {
        // The braces of this case end the lock, so the next action in the list runs without it.
        QMutexLocker locker(&mSidecarLock);
        mSidecarConflicts.insert(change.key());
        break;
      }
    }
  }
}

void BRController::onExploreServiceDataChanged(const ZRExploreServiceChange& change) {
  // A change of this kind is tested against the browsed location: if the item's path is the
  // location or one of its parents, the default source is selected instead. It returns here, so no
  // metadata update follows.
  if (change.kind() == 8) {
    if (!mLocation->key().isValid() || mModel == nullptr) return;
    const ZRQtPath item = mModel->getObjectPathByID(change.key());
    ZRQtPath location = mModel->getObjectPathByID(mLocation->key());
    // The catalogue may no longer give a path for the location's key; the folder path kept in the
    // location is then compared instead.
    if (location.isEmpty()) location = mLocation->folderPath();
    if (locationLostWithItem(location, item)) emit selectDefaultSourceSignal();
    return;
  }
  // The metadata pane is refreshed only when the changed item is the last selected one, is a
  // photo, and the flags include the metadata bit. Other changes would cost an update that shows
  // nothing new.
  if (mGridController != nullptr && mGridController->lastSelectedKey() == change.key() &&
      change.itemType() == kExploreItemTypePhoto && (change.flags() & BRChangeRouting::kMetadataChanged))
    emit scheduleMetadataUpdate({change.key()});
}

// ---- Settings messages ---------------------------------------------------------------------------------

void BRController::message(const QList<ZRNDServiceMsg>& messages) {
  if (mShuttingDown) return;
  // Only the lists change here, under their lock; the pass that uses them is the timer's.
  handleSettingsMessages(messages);
}

void BRController::handleSettingsMessages(const QList<ZRNDServiceMsg>& messages) {
  for (const ZRNDServiceMsg& message : messages) {
    switch (BRChangeRouting::route(message)) {
      case BRSettingsAction::EndSkip: {
        // The list is shared with reprocessPhotoPreviews, which uses up skips on its own; the id
        // may already be gone, and removeAll then does nothing.
        QMutexLocker locker(&mReprocessLock);
        mSkipList.removeAll(message.identifier());
        break;
      }
      case BRSettingsAction::AddToReprocess: {
        // addToReprocessList takes the reprocess lock itself, so it is called here with no lock
        // held.
        addToReprocessList(message.identifier());
        // The compare view draws the photo again at once; the widgets are the main thread's.
        QPointer<BRController> self(this);
        const QString guid = message.identifier();
        // The view is tested when the call runs, not when it is posted: the user may have left the
        // compare view in between.
        QMetaObject::invokeMethod(
            this, [self, guid] { if (self && self->isCompareView()) self->compareViewHintSettingsChanged(guid); },
            Qt::QueuedConnection);
        break;
      }
      case BRSettingsAction::None:
        break;
    }
  }
}

// ---- Previews --------------------------------------------------------------------------------------------

void BRController::previewReady(const ZRPreviewSvcInfo& info) {
  // Only the grid's own client and the state machines feed the grid.
  if (info.clientName() != QLatin1String("BrowseGridView") && info.clientName() != QLatin1String("FSM")) return;
  QPointer<BRController> self(this);
  QMetaObject::invokeMethod(
      this,
      [self, info] {
        // The grid controller is tested at delivery, because it may have gone between the posting
        // and this call.
        if (self && self->mGridController) self->mGridController->onNewImageReady(info);
      },
      Qt::QueuedConnection);
}

// Unlike previewReady, errors are passed on whatever client asked for the preview.
void BRController::previewError(const ZRPreviewSvcInfo& info) {
  QPointer<BRController> self(this);
  QMetaObject::invokeMethod(
      this,
      [self, info] {
        if (self && self->mGridController) self->mGridController->onPreviewError(info);
      },
      Qt::QueuedConnection);
}

// The two overloads below read a copy of the photo and end up here. The photo stays the caller's
// and is not released. A null photo is nothing to do and answers 0.
int32_t BRController::invalidatePreview(ZRExplorePhoto* photo, bool removeAll, bool notifyService) {
  if (photo == nullptr) return 0;
  const ZRQtPath path = photo->path();
  // Either cache may be absent, so each is tested; removeAll decides between dropping the path's
  // entry and dropping only its user references.
  for (ZRImageCache* cache : {mFastCache, mWatchedCache}) {
    if (cache == nullptr) continue;
    if (removeAll)
      cache->remove(path);
    else
      cache->removeAllUserRefs(path);
  }
  // The grid is told only together with the service, so without a preview service the grid's
  // preview stays as it is.
  if (notifyService && mPreviewSvc != nullptr) {
    mPreviewSvc->invalidatePreview(path, true);
    if (mGridController != nullptr) mGridController->invalidatePreview(photo->key());
  }
  return 0;
}

// Lookup by string identifier. It only invalidates; the retry of photos that failed before belongs
// to the overload that takes a key.
int32_t BRController::invalidatePreview(const QString& id, bool removeAll, bool notifyService) {
  ZRExploreService* service = ZRExploreService::sharedInstance();
  if (service == nullptr) return kZRObjectNotObtainedErr;
  ZRExplorePhoto* photo = nullptr;
  const int32_t result = service->readPhotoCopy(id, photo);
  if (result != 0) {
    logUnlessCancelled("invalidatePreview", result);
    return result;
  }
  // A read that succeeds without a photo is no error: there is nothing to invalidate.
  if (photo == nullptr) return 0;
  invalidatePreview(photo, removeAll, notifyService);
  // readPhotoCopy hands over a copy, which must be released once on each path that got one.
  photo->Release();
  return 0;
}

// Does what the overload by identifier does, and then looks whether a photo that could not be read
// deserves another try.
int32_t BRController::invalidatePreview(const ZRExploreKey& key, bool removeAll, bool notifyService) {
  ZRExploreService* service = ZRExploreService::sharedInstance();
  if (service == nullptr) return kZRObjectNotObtainedErr;
  ZRExplorePhoto* photo = nullptr;
  const int32_t result = service->readPhotoCopy(key, photo);
  if (result != 0) {
    logUnlessCancelled("invalidatePreview", result);
    return result;
  }
  if (photo == nullptr) return 0;
  invalidatePreview(photo, removeAll, notifyService);
  if (!photo->isReadable() || photo->corrupt() != 0) {
    // A photo that failed before is tried again once its file changed.
    const QDateTime modified = QFileInfo(photo->path().text()).lastModified();
    // Any difference counts, not only a later date. A photo processed with a file date of 10:00 is
    // tried again when the file now says 09:00, as happens when an older copy is put in its place.
    if (modified != photo->lastDateProcessed()) {
      addToReprocessList(photo->guid());
      // The entry in the bad file tracker has to go as well, or the file would stay listed as bad
      // while its photo waits to be processed again.
      if (KLBadFileTracker* tracker = KLBadFileTracker::sharedInstance()) tracker->removeBadFile(photo->path().text());
    }
  }
  photo->Release();
  return 0;
}

// Empty identifiers and duplicates are dropped, so a photo changed ten times between two passes is
// rendered once, at the place of its first request.
void BRController::addToReprocessList(const QString& id) {
  if (id.isEmpty()) return;
  QMutexLocker locker(&mReprocessLock);
  if (!mReprocessList.contains(id)) mReprocessList.append(id);
}

// A skip cancels the photo's next reprocess request. It lasts until a pass uses it up or an
// EndSkip message takes it away.
void BRController::addToSkipReprocessList(const QString& id) {
  if (id.isEmpty()) return;
  QMutexLocker locker(&mReprocessLock);
  if (!mSkipList.contains(id)) mSkipList.append(id);
}

// Answers a copy made under the lock, so the caller can walk it while other threads go on adding.
QStringList BRController::reprocessList() const {
  QMutexLocker locker(&mReprocessLock);
  return mReprocessList;
}

QStringList BRController::skipReprocessList() const {
  QMutexLocker locker(&mReprocessLock);
  return mSkipList;
}

// Renders again what the list asks for, less the skips. With A and B listed and B skipped, the
// work is A alone and B's skip is used up, so the next request for B renders. A skip for a photo
// that is not listed stays for later.
void BRController::reprocessPhotoPreviews() {
  QStringList work;
  {
    // The pass takes the list and settles the skips under the lock, then renders unlocked.
    QMutexLocker locker(&mReprocessLock);
    if (mReprocessList.isEmpty()) return;
    for (const QString& id : mReprocessList) {
      if (mSkipList.contains(id)) {
        mSkipList.removeAll(id);
        continue;
      }
      work.append(id);
    }
    // Cleared under the same lock that guarded the reading: an identifier added after this point
    // waits for the next pass and is not lost.
    mReprocessList.clear();
  }
  ZRExploreService* service = ZRExploreService::sharedInstance();
  if (service == nullptr) return;
  for (const QString& id : work) {
    ZRExplorePhoto* photo = nullptr;
    const int32_t result = service->readPhotoCopy(id, photo);
    if (result != 0) logUnlessCancelled("reprocessPhotoPreviews", result);
    // One photo that cannot be read is passed over, and the rest of the list still gets its turn.
    if (photo == nullptr) continue;
    // The caches let go of the old references before the grid and the views are told, so that what
    // they ask for next is not answered from those.
    for (ZRImageCache* cache : {mFastCache, mWatchedCache})
      if (cache != nullptr) cache->removeAllUserRefs(photo->path());
    if (mGridController != nullptr && mGridController->gridKeysContains(photo->key()))
      mGridController->invalidatePreview(photo->key());
    // Reaches the detail and compare views also when the grid does not hold the photo.
    photoSettingsChangedInViews(photo->key());
    photo->Release();
  }
}

QSet<ZRExploreKey> BRController::sidecarConflicts() const {
  QMutexLocker locker(&mSidecarLock);
  return mSidecarConflicts;
}

// The interval is in milliseconds, so the first pass comes one second after the call.
void BRController::startResolvingSidecarConflicts() { mSidecarTimer->start(1000); }

void BRController::clearSidecarConflicts() {
  QMutexLocker locker(&mSidecarLock);
  mSidecarConflicts.clear();
}

void BRController::onResolveSidecarConflicts() {
  ZRExploreService* service = ZRExploreService::sharedInstance();
  if (service == nullptr) return;
  QSet<ZRExploreKey> work;
  {
    QMutexLocker locker(&mSidecarLock);
    // A conflict reported while the pass runs is not in this copy. It stays in the set for the
    // next tick, since the pass removes only the keys it has handled.
    work = mSidecarConflicts;
  }
  for (const ZRExploreKey& key : work) {
    bool changed = false;
    const int32_t result = service->resolveSidecarConflict(key, changed);
    // Cancelled: the keys left wait for the next tick.
    if (result == kUserCancelledErr) return;
    // Any failure but a cancel is logged and the key is dropped all the same, so a conflict that
    // cannot be resolved does not come back at each tick.
    logUnlessCancelled("onResolveSidecarConflicts", result);
    // Taken anew for each key and only for the removal; the service call above runs unlocked.
    QMutexLocker locker(&mSidecarLock);
    mSidecarConflicts.remove(key);
  }
}

// Each call makes its own single-shot timer, which deletes itself after it fired. mKickStartTimer
// points at the latest one.
void BRController::kickStartCatalog() {
  auto* timer = new QTimer(this);
  timer->setSingleShot(true);
  connect(timer, &QTimer::timeout, this, &BRController::onKickStartCatalog);
  connect(timer, &QTimer::timeout, timer, &QObject::deleteLater);
  timer->start(KLSettings::sharedInstance()->mDelayBeforeCatalogStarts);
  mKickStartTimer = timer;
}

void BRController::onKickStartCatalog() {
  if (ZRExploreService* service = ZRExploreService::sharedInstance()) service->resumeFavoriteWatchers(true);
  // Forgotten only if the timer that fired is the one remembered; a newer kick start keeps its
  // own. The deletion is deferred, so the sender is still there to compare.
  if (mKickStartTimer == sender()) mKickStartTimer = nullptr;
}

void BRController::pauseFavoritePreviewGeneration(bool pause) {
  if (mPreviewSvc == nullptr || mPreviewBridge == nullptr) return;
  // Only the bridge's own client is paused or resumed; what other clients asked of the service
  // goes on.
  if (pause)
    mPreviewSvc->pauseByClient(mPreviewBridge->clientID());
  else
    mPreviewSvc->resumeByClient(mPreviewBridge->clientID());
}

void BRController::reprioritizeProcessingForViewChange(const QList<ZRExploreKey>& keys) {
  if (mPreviewSvc == nullptr) return;
  // Two clients are concerned: the controller's own has its processing cleared with the given
  // keys, and the model's gets priority 0. A negative client identifier means the model has none,
  // and nothing is set.
  mPreviewSvc->clearProcessingByClient(mPreviewClientID, keys);
  if (mModel != nullptr && mModel->clientID() >= 0) mPreviewSvc->setPriorityByClientID(mModel->clientID(), 0);
}

// A photo that cannot be read is passed over, but a failed or cancelled update ends the loop and
// is answered at once. Otherwise the answer is the result of the last read, and 0 for an empty
// list.
int32_t BRController::resetProcessingErrors(const QList<QString>& ids) {
  ZRExploreService* service = ZRExploreService::sharedInstance();
  if (service == nullptr) return kZRObjectNotObtainedErr;
  int32_t last = 0;
  for (const QString& id : ids) {
    ZRExplorePhoto* photo = nullptr;
    last = service->readPhotoCopy(id, photo);
    if (last != 0 || photo == nullptr) continue;
    // The photo is written back only if something was reset, so photos without errors cause no
    // catalogue update.
    bool changed = false;
    if (photo->processingErrors() > 0) {
      photo->clearProcessingErrors();
      changed = true;
    }
    // Only the unreadable mark is taken off; any other corrupt value stays.
    if (photo->corrupt() == ZRExplorePhoto::kCorruptUnreadable) {
      photo->setCorrupt(0);
      changed = true;
    }
    int32_t result = 0;
    QString errorText;
    if (changed) result = service->update(photo, 0, nullptr, errorText);
    // Released before the result is looked at, so the returns below cannot leak the copy.
    photo->Release();
    if (result == kUserCancelledErr) return result;
    if (result != 0) {
      logUnlessCancelled("resetProcessingErrors", result);
      return result;
    }
  }
  return last;
}

void BRController::clearPreviewServiceEntries() {
  if (mPreviewSvc == nullptr || mGridController == nullptr) return;
  // The photos a user sees: the compare view shows the selection, the grid its visible
  // cells, and the detail view its photo over them.
  QList<ZRExploreKey> keys;
  if (mCompareView) {
    keys = mGridController->selectionKeys();
  } else {
    keys = mGridController->visibleKeys();
    if (mDetailView && mDetailIterator != nullptr) {
      const ZRExploreKey current = mDetailIterator->current();
      // The photo shown may also be a visible cell; it is added only if missing, so its path is
      // not listed twice.
      if (current.isValid() && !keys.contains(current)) keys.append(current);
    }
  }
  ZRExploreService* service = ZRExploreService::sharedInstance();
  if (service == nullptr) return;
  QList<ZRQtPath> paths;
  for (const ZRExploreKey& key : keys) {
    ZRExploreBaseItem* item = nullptr;
    const int32_t result = service->readCopy(key, kExploreReadItemOnly, item);
    if (result != 0) logUnlessCancelled("clearPreviewServiceEntries", result);
    // Items that cannot be read or have no path are left out, and the others are still dropped
    // from memory.
    if (item == nullptr) continue;
    if (!item->path().isEmpty()) paths.append(item->path());
    item->Release();
  }
  // An empty list would empty the service's whole memory cache: with nothing in view
  // nothing is dropped.
  if (!paths.isEmpty()) mPreviewSvc->emptyMemoryCache(paths);
}

bool BRController::isPhotoInView(const ZRExploreKey& key) const {
  return mGridController != nullptr && mGridController->gridKeysContains(key);
}

void BRController::update(const ZRExploreKey& key) {
  if (mGridController != nullptr) mGridController->scheduleBrowserItemUpdate(key);
}

void BRController::removeFromLocalResizedImageCache(const ZRExploreKey& key) {
  if (mModel != nullptr) mModel->removeFromLocalResizedImageCache(key);
}

void BRController::onClearRamCache() {
  // The model's cache is emptied before the grid is updated, so that the grid does not draw from
  // the old entries.
  if (mModel != nullptr) mModel->clearCache();
  ZRLogUTF8("Deleting the Browse RAM cache.\n");
  if (mGridController != nullptr) mGridController->updateGrid(false);
}
