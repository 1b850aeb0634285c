// BRGridController: grid items. Captions, the rotate control (photos other than
// Photoshop documents), and keeping the grid consistent with the active filter when a
// photo's metadata changes in the catalogue.
#include "BRGridController.h"

#include "BRController.h"
#include "BRExploreFilter.h"
#include "BRModelAdaptor.h"
#include "BRViewLocation.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>
#include <ZRQtCore/ZRExploreMetadataProperties.h>
#include <ZRQtCore/ZRExplorePhoto.h>
#include <ZRQtCore/ZRExploreSearchNode.h>
#include <ZRQtCore/ZRExploreSearchParams.h>
#include <ZRQtCore/ZRExploreService.h>
#include <ZRWidgets/BrowserItem.h>

#include <QMutexLocker>

namespace {

// Success and the user's own cancelling stay out of the log.
void logUnlessCancelled(int32_t code, int32_t line) {
  if (code != 0 && code != kUserCancelledErr) ZRLogEvent(code, "BRGridController", line);
}

}  // namespace

void BRGridController::finishItemInit(BrowserItem* item, const ZRExploreKey& key) {
  if (item == nullptr) return;
  MavrelBrowserController::finishItemInit(item, key);
}

void BRGridController::configureBrowserItem(BrowserItem* item) {
  MavrelBrowserController::configureBrowserItem(item);
  // While the grid scrolls fast, items wait for updateItemState: no catalogue reads per item.
  if (item == nullptr || mModel == nullptr || !slowScrolling()) return;
  const ZRExploreKey key = item->getCacheKey();
  const ZRQtPath path = mModel->getObjectPathByID(key);
  if (mModel->getTypeByID(key) == kExploreItemTypePhoto) {
    setBrowserItemMetaData(item);
    // Both branches set the control, so it is right for this key whatever the item showed before.
    item->setShowRotateControl(!path.isPhotoshop());
  } else {
    item->setShowRotateControl(false);
  }
}

// Catches up on what configureBrowserItem skipped during fast scrolling, for the visible keys
// only. It does nothing while positions are being updated or the controller shuts down.
void BRGridController::updateItemState() {
  if (isUpdatingPositions() || mModel == nullptr) return;
  if (mController != nullptr && mController->isShuttingDown()) return;
  for (const ZRExploreKey& key : visibleKeys()) {
    BrowserItem* item = getBrowserItemByID(key);
    // A visible key need not have an item yet.
    if (item == nullptr) continue;
    const ZRQtPath path = mModel->getObjectPathByID(key);
    const bool photo = mModel->getTypeByID(key) == kExploreItemTypePhoto;
    if (photo) setBrowserItemMetaData(item);
    item->setShowRotateControl(photo && !path.isPhotoshop());
  }
}

void BRGridController::updateCellText(BrowserItem* item) {
  if (!mActive || item == nullptr) return;
  // Never while the grid is re-laid.
  QMutexLocker locker(&mItemMutex);
  item->updateText();
}

// Tests a fresh copy of the photo against the rule of the current view: the search node in a
// search, the named album in a smart album, the filter node elsewhere. A failed read is returned
// to the caller; a failed test is only logged.
int32_t BRGridController::updateBrowserItemFilter(const ZRExploreKey& key) {
  ZRExploreService* service = ZRExploreService::sharedInstance();
  if (service == nullptr) return 1063;
  ZRExplorePhoto* photo = nullptr;
  int32_t result = service->readPhotoCopy(key, photo);
  if (result != 0) {
    logUnlessCancelled(result, __LINE__);
    return result;
  }
  if (photo == nullptr || mModel == nullptr) {
    // The copy is the caller's to release, also when there is no model to test it with.
    if (photo != nullptr) photo->Release();
    return 0;
  }
  ZRExploreMetadataProperties* properties = photo->getMetadataProperties();
  if (properties != nullptr) {
    const BRViewStrategyType type = mController != nullptr ? mController->currentViewStrategyType()
                                                           : kBRViewStrategyNone;
    // Starting from true keeps the photo in view unless a test says otherwise.
    bool match = true;
    bool tested = true;
    if (type == kBRViewStrategySearch) {
      result = BRExploreFilter::matchAdvanced(mModel->searchNode(), photo, match);
    } else if (type == kBRViewStrategySmartAlbum) {
      const BRViewLocation* where = mController != nullptr ? mController->location() : nullptr;
      ZRExploreSearchParams* album =
          where != nullptr && !where->smartAlbumName().isEmpty() ? service->getSmartAlbumByNameCopy(where->smartAlbumName())
                                                                 : nullptr;
      // Without an album of that name nothing was tested, and the photo stays.
      tested = album != nullptr;
      if (album != nullptr) {
        result = BRExploreFilter::matches(*album, photo, match);
        album->Release();
      }
    } else {
      result = BRExploreFilter::matchAdvanced(mModel->filterNode(), photo, match);
    }
    logUnlessCancelled(result, __LINE__);
    // Removal needs a test that ran, succeeded and said no. With a nonzero result, match is not
    // trusted even when it is false.
    if (tested && result == 0 && !match) removeKeysFromView({key});
    properties->Release();
  }
  photo->Release();
  return 0;
}
