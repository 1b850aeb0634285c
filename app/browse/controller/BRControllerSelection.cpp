// BRController: the grid selection (as the album commands set it too) and the selection
// queries the commands use.
#include "BRController.h"

#include "BRGridController.h"
#include "BRModelAdaptor.h"
#include "BRPreview.h"
#include "KLPluginMgr.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>
#include <ZRQtExplore/ZRExploreService.h>
#include <ZRWidgets/EZRSelectionState.h>

void BRController::selectAll() {
  if (mGridController != nullptr) mGridController->selectAll();
}

void BRController::selectNone() {
  if (mGridController != nullptr) mGridController->selectNone();
}

QList<ZRExploreKey> BRController::getSelectedKeys(bool allItems) const {
  if (mGridController == nullptr) return {};
  return allItems ? mGridController->selectionKeys() : mGridController->supportedSelectionKeys();
}

QList<ZRExploreKey> BRController::getSelectedKeysForView(bool allItems) const {
  return mViews->shownKeys([this, allItems] { return getSelectedKeys(allItems); });
}

int32_t BRController::getSelectedGuidsForView(bool allItems, QList<QString>& guids) const {
  guids.clear();
  ZRExploreService* service = mServices.explore();
  if (service == nullptr) return kZRObjectNotObtainedErr;
  for (const ZRExploreKey& key : getSelectedKeysForView(allItems)) {
    QString guid;
    const int32_t result = service->guidForKey(key, guid);
    if (result != 0) return result;
    if (!guid.isEmpty()) guids.append(guid);
  }
  return 0;
}

void BRController::setSelection(const QList<ZRExploreKey>& keys, EZRSelectionState state, bool clearFirst) {
  if (mGridController == nullptr) return;
  if (clearFirst) mGridController->clearBrowserItemSelection();
  mGridController->setBrowserItemSelectedByKey(keys, state);
}

bool BRController::advanceSelectionAfterItemRemoval(const QList<ZRExploreKey>& keys) {
  return mGridController != nullptr && mGridController->advanceSelectionAfterItemRemoval(keys);
}

void BRController::onSelectionChanged() {
  mViews->followSelection();
  // The module buttons follow the most selected item: none, a container, or a photo.
  if (mGridController != nullptr) {
    const ZRExploreKey most = mGridController->mostSelectedKey();
    const int state = !most.isValid() ? -1 : mGridController->isContainer(most) ? 0 : 1;
    mServices.pluginMgr().setPluginsEnabled(true, state);
  }
  mPresetThumbTimer->start();
  // The central widget shows the new item count and navigation.
  if (mBrowsePreview != nullptr) mBrowsePreview->onSelectionChanged();
  // The metadata pane shows the selection's merged metadata, the info tab the photo the
  // view points at.
  if (mActive) {
    updateMetadataEditPane();
    mInfoNavigator->loadInfoNavigatorForView();
  }
  emit browseSelectionChanged();
}

void BRController::onGridViewItemsInitialzied() {
  mViews->onGridItemsInitialized();
  updateNumberOfItems();
  updateNavigationButtonStates();
  // A new source (a folder handed over, the album shown deleted) comes with a selection of
  // its own, often none, and without a selection change: the Info tab names what the view
  // points at now, not the photo of the source before.
  if (mActive) mInfoNavigator->loadInfoNavigatorForView();
}

void BRController::ensureGridSelectedItemVisible() {
  if (!isGridView() || mGridController == nullptr) return;
  const QList<ZRExploreKey> selected = mGridController->sortedSelectionKeys();
  if (!selected.isEmpty()) mGridController->ensureItemVisible(selected.first());
}

