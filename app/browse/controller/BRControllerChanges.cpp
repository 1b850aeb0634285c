// BRController: the service listeners hand their messages to the change handler; the
// preview service's priorities and memory for the photos in view.
#include "BRController.h"
#include "BRChangeHandler.h"
#include "BRPreviewGeneratorBridge.h"

#include "BRDetailViewIterator.h"
#include "BRGridController.h"
#include "BRModelAdaptor.h"
#include "BRViewSwitcher.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>
#include <ZRQtExplore/ZRExploreBaseItem.h>
#include <ZRQtExplore/ZRExploreService.h>
#include <ZRQtPreview/ZRPreviewSvc.h>

// The rule itself lives in the change handler. This forward lets callers that know only the
// controller ask it, and it reads no controller state.
bool BRController::locationLostWithItem(const ZRQtPath& location, const ZRQtPath& item) {
  return BRChangeHandler::locationLostWithItem(location, item);
}

// ---- Service messages ----------------------------------------------------------------------------------

void BRController::message(const QList<ZRExploreServiceChange>& changes) {
  // Once shutdown has begun, a batch is dropped whole, before the change handler is reached. The
  // settings overload below keeps the same rule.
  if (mShuttingDown) return;
  mChanges->catalogueChanges(changes);
}

// Takes one change instead of a batch and makes no shutdown test of its own, unlike the two
// message() overloads.
void BRController::onExploreServiceDataChanged(const ZRExploreServiceChange& change) {
  mChanges->onExploreServiceDataChanged(change);
}

void BRController::message(const QList<ZRNDServiceMsg>& messages) {
  if (mShuttingDown) return;
  mChanges->settingsMessages(messages);
}

void BRController::previewReady(const ZRPreviewSvcInfo& info) { mChanges->previewReady(info); }

void BRController::previewError(const ZRPreviewSvcInfo& info) { mChanges->previewError(info); }

// The three overloads differ only in how the photo is named: by object, by id string or by
// catalogue key. Each hands back the handler's result unchanged, so logging or ignoring an error
// is up to the caller.
int32_t BRController::invalidatePreview(ZRExplorePhoto* photo, bool removeAll, bool notifyService) {
  return mChanges->invalidatePreview(photo, removeAll, notifyService);
}

int32_t BRController::invalidatePreview(const QString& id, bool removeAll, bool notifyService) {
  return mChanges->invalidatePreview(id, removeAll, notifyService);
}

int32_t BRController::invalidatePreview(const ZRExploreKey& key, bool removeAll, bool notifyService) {
  return mChanges->invalidatePreview(key, removeAll, notifyService);
}

// Returns at once. The catalogue lookup and the refresh of the views run later, from the event
// loop of the controller's own thread, so the caller may be on another thread and learns nothing
// of the outcome.
void BRController::photoFileChanged(const ZRQtPath& path) {
  QPointer<BRController> self(this);
  QMetaObject::invokeMethod(
      this,
      [self, path] {
        // Tested when the call is delivered, not when it is posted: the controller may have begun
        // to shut down while the call waited in the queue.
        if (self == nullptr || self->mShuttingDown.load()) return;
        ZRExploreService* service = self->mServices.explore();
        ZRExploreKey key;
        // A file the catalogue can't give a valid key for is no photo the views could show, so the
        // change is dropped without a log entry.
        if (service == nullptr || service->keyFromPath(path, key) != 0 || !key.isValid()) return;
        self->mViews->photoFileChanged(key);
      },
      Qt::QueuedConnection);
}

void BRController::addToReprocessList(const QString& id) { mChanges->addToReprocessList(id); }

void BRController::addToSkipReprocessList(const QString& id) { mChanges->addToSkipReprocessList(id); }

void BRController::reprocessPhotoPreviews() { mChanges->reprocessPhotoPreviews(); }

void BRController::startResolvingSidecarConflicts() { mChanges->startResolvingSidecarConflicts(); }

void BRController::clearSidecarConflicts() { mChanges->clearSidecarConflicts(); }

void BRController::onResolveSidecarConflicts() { mChanges->resolveSidecarConflicts(); }

void BRController::kickStartCatalog() { mChanges->kickStartCatalog(); }

void BRController::onKickStartCatalog() { mChanges->resumeCatalogWatchers(); }

int32_t BRController::resetProcessingErrors(const QList<QString>& ids) { return mChanges->resetProcessingErrors(ids); }

// ---- The preview service and the photos in view --------------------------------------------------------

void BRController::pauseFavoritePreviewGeneration(bool pause) {
  // The count moves only when the service reports success, so it matches the pauses really in
  // force. Two pauses make it 2 and one resume leaves 1; a resume at 0 never reaches the service.
  if (mPreviewSvc == nullptr || mPreviewBridge == nullptr) return;
  // Activation resumes and leaving pauses, but the first activation comes before any
  // pause: only pauses this controller made are resumed.
  if (pause) {
    if (mPreviewSvc->pauseByClient(mPreviewBridge->clientID()) == 0) ++mFavoritePreviewPauses;
  } else if (mFavoritePreviewPauses > 0) {
    if (mPreviewSvc->resumeByClient(mPreviewBridge->clientID()) == 0) --mFavoritePreviewPauses;
  }
}

void BRController::reprioritizeProcessingForViewChange(const QList<ZRExploreKey>& keys) {
  if (mPreviewSvc == nullptr) return;
  mPreviewSvc->clearProcessingByClient(mPreviewClientID, keys);
  // A model whose client id is negative is passed over; its priority is left as it is.
  if (mModel != nullptr && mModel->clientID() >= 0) mPreviewSvc->setPriorityByClientID(mModel->clientID(), 0);
}

void BRController::clearPreviewServiceEntries() {
  if (mPreviewSvc == nullptr || mGridController == nullptr) return;
  // The photos a user sees: the compare view shows the selection, the grid its visible
  // cells, and the detail view its photo over them.
  const QList<ZRExploreKey> keys = mViews->keysInView(mGridController->visibleKeys());
  // The service is needed to turn keys into paths, because the memory cache is emptied by path.
  ZRExploreService* service = mServices.explore();
  if (service == nullptr) return;
  QList<ZRQtPath> paths;
  for (const ZRExploreKey& key : keys) {
    ZRExploreBaseItem* item = nullptr;
    const int32_t result = service->readCopy(key, kExploreReadItemOnly, item);
    // One failed read doesn't end the loop: the error is logged, unless it is a cancellation, and
    // the other photos still get their turn.
    if (result != 0 && result != kUserCancelledErr)
      ZRLogUTF8("BRController::clearPreviewServiceEntries failed: %d\n", result);
    // The item is tested, not the result, so a copy handed over together with an error code is
    // still released below.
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
  // The cache is emptied before the grid is updated; in the other order the update could still
  // draw from the old images.
  if (mModel != nullptr) mModel->clearCache();
  ZRLogUTF8("Deleting the Browse RAM cache.\n");
  if (mGridController != nullptr) mGridController->updateGrid(false);
}
