// The browse controller's menu commands: the selection facts the menus read, the zoom and
// pane commands, Deselect in the detail and compare views and the clipping display.
#include "BRController.h"

#include "BRAlbumsPane.h"
#include "BRCompareController.h"
#include "BRDetailViewController.h"
#include "BRDetailViewIterator.h"
#include "BRFilterPane.h"
#include "BRFoldersPane.h"
#include "BRGridController.h"
#include "BRMetaDataPane.h"
#include "BRModelAdaptor.h"
#include "BRRecentPane.h"

#include <HBX/HBXHost.h>
#include <ZRQtPreview/ZRPreviewSvc.h>
#include <ZRQtPreview/ZRPreviewSvcEntry.h>

// Resets the context first, so a caller may reuse one; without a grid it stays at its defaults.
void BRController::createMenuContext(MenuSelectionContext& context) const {
  context = MenuSelectionContext();
  BRGridController* grid = gridController();
  if (grid == nullptr) return;
  const QList<ZRExploreKey> keys = grid->selectionKeys();
  context.selectionCount = grid->browserSelectionCount();
  context.supportedCount = grid->supportedSelectionKeys().size();
  if (context.selectionCount == 1 && !keys.isEmpty() && grid->isContainer(keys.first())) context.singleContainer = true;
  // Starts true for any selection, and the first container met in the loop turns it false. Two
  // photos and a folder give containerCount 1, itemsOnly false and allContainers false (1 against
  // 3).
  context.itemsOnly = context.selectionCount != 0;
  context.previewsUsable = true;
  ZRPreviewSvc* previews = mServices.previews();
  for (const ZRExploreKey& key : keys) {
    if (grid->isContainer(key)) {
      ++context.containerCount;
      context.itemsOnly = false;
      // A container has no preview to check and counts as usable.
      context.somePreviewUsable = true;
      continue;
    }
    // A photo with no cache entry counts as usable; only an entry that holds an error rules it
    // out.
    bool usable = true;
    // A photo whose preview could not be made cannot be exported or printed either.
    ZRPreviewSvcEntry* entry =
        previews != nullptr && mModel != nullptr ? previews->checkCacheCopy(mModel->getObjectPathByID(key)) : nullptr;
    if (entry != nullptr) {
      usable = entry->error() == 0;
      // The entry is a counted reference, so its error is read before this release.
      entry->Release();
    }
    // previewsUsable speaks for the whole selection, somePreviewUsable for at least one item: of
    // two photos with one failed preview, the first is false and the second true.
    if (!usable) context.previewsUsable = false;
    else context.somePreviewUsable = true;
  }
  // Also true for an empty selection (0 equals 0); selectionCount tells the two cases apart.
  context.allContainers = context.containerCount == context.selectionCount;
}

void BRController::zoomInAtCenter() { mViews->zoomInAtCenter(); }
void BRController::zoomOutAtCenter() { mViews->zoomOutAtCenter(); }
void BRController::zoomFit() { mViews->zoomFit(); }
void BRController::zoomActualPixels() { mViews->zoomActualPixels(); }

namespace {

// A pane that has not been made is passed over, so the menu commands need no check of their own.
void toggle(MavrelPaneControlsWidget* pane) {
  if (pane != nullptr) pane->setExpanded(!pane->isExpanded());
}

}  // namespace

void BRController::toggleFoldersPane() { toggle(foldersPane()); }
void BRController::toggleAlbumsPane() { toggle(albumsPane()); }
void BRController::toggleRecentPane() { toggle(recentPane()); }
void BRController::toggleFiltersPane() { toggle(filterPane()); }
void BRController::toggleMetaDataPane() { toggle(metaDataPane()); }

// Does nothing outside the detail view; the compare view has its own command below, and both end
// in the same deselectShown().
void BRController::deselectDetailedItem() {
  if (isDetailView()) mViews->deselectShown();
}

void BRController::deselectComparedItem() {
  if (isCompareView()) mViews->deselectShown();
}

void BRController::onToggleEnableClippingMask() {
  if (mHost == nullptr) return;
  // The present state is read from the host on each call and its opposite is handed to the views;
  // no copy is kept here.
  const bool enable = !mHost->isShowClippingEnabled();
  mViews->enableClippingMask(enable);
}
