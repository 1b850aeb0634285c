// BRController: the sort, the preview mode, and the views after a file rename.
#include "BRController.h"
#include "BRDetailViewIterator.h"

#include "BRGridController.h"
#include "BRModelAdaptor.h"
#include "KLSettings.h"

#include <HBX/HBXHost.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>
#include <ZRImaging/ZRPreviewUtils.h>
#include <ZRQtExplore/ZRExploreSearchNode.h>
#include <ZRQtExplore/ZRExploreService.h>
#include <ZRQtPreview/ZRPreviewSvc.h>
#include <ZRQtBase/ZRQtSignalBlocker.h>
#include <ZRWidgets/MavrelBrowseOptionsBar.h>
#include <ZRWidgets/MavrelViewModeWidget.h>
#include <ZRWidgets/MavrelProgressMgr.h>
#include <ZRWidgets/MavrelSortComboBox.h>

#include <QComboBox>
#include <QSlider>

#include <algorithm>

namespace {

// The stored sort type, when it is one the sort menus offer.
bool isStoredSortType(int32_t type) { return type == 0 || (type >= 2 && type <= 7); }

}  // namespace

// ---- Sorting ------------------------------------------------------------------------------------------

ZRExploreSortParams BRController::sortParams() const {
  // Without a model the default params are returned, so callers need no null test.
  return mModel != nullptr ? mModel->sortParams() : ZRExploreSortParams();
}

// Stores the order in the model and in the settings but does not touch the grid. Callers follow it
// with onSortChanged.
void BRController::setSortParams(const ZRExploreSortParams& params) {
  if (mModel != nullptr) mModel->setSortParams(params);
  KLSettings* settings = &mServices.settings();
  settings->setBrowseSortType(params.sortType());
  settings->setBrowseSortAscending(params.ascending());
}

// The menu sends a direction as if it were a sort type, so one call changes either the type or the
// direction and keeps the other. From rating descending, the ascending command gives rating
// ascending, and the colour label type gives colour label descending.
void BRController::setSortType(ZRExploreSortParams::SortType type) {
  ZRExploreSortParams params = sortParams();
  if (type == ZRExploreSortParams::kSortAscendingCommand || type == ZRExploreSortParams::kSortDescendingCommand) {
    const bool ascending = type == ZRExploreSortParams::kSortAscendingCommand;
    // Nothing to change: the settings are not written and the grid is not sorted again.
    if (params.ascending() == ascending) return;
    params.setAscending(ascending);
  } else {
    // Only the types the menus offer are stored; anything else would reach the settings.
    if (!isStoredSortType(type) || params.sortType() == type) return;
    params.setSortType(type);
  }
  // Set on both ways through, whatever the params held before.
  params.setContainersFirst(true);
  setSortParams(params);
  // A menu command changed the order: the tool bar's sort control shows it too.
  if (MavrelSortComboBox* sort = mHost != nullptr ? mHost->sortComboBox() : nullptr) sort->setSortParams(params);
  onSortChanged();
}

// Takes type and direction together, unlike setSortType, and does not write the result back to the
// tool bar's sort control.
void BRController::sortOptionsClicked(const ZRExploreSortParams& chosen) {
  ZRExploreSortParams params = sortParams();
  if (chosen.sortType() == params.sortType() && chosen.ascending() == params.ascending()) return;
  // A type that is not stored refuses the whole choice, the direction included. Types 1 and 8 fail
  // here, for example, while 0 and 2 to 7 pass.
  if (!isStoredSortType(chosen.sortType())) return;
  params.setSortType(chosen.sortType());
  params.setAscending(chosen.ascending());
  params.setContainersFirst(true);
  setSortParams(params);
  onSortChanged();
}

// Applies the order already stored in the model to the grid, so setSortParams has to come first.
void BRController::onSortChanged() {
  if (mGridController == nullptr) return;
  const ZRExploreSortParams params = sortParams();
  // Sorts by values the catalogue reads from the files (capture date, rating, label) need
  // the folder shown catalogued first.
  const int32_t type = params.sortType();
  const bool needsMetadata = type == ZRExploreSortParams::kSortDateCaptured ||
                             type == ZRExploreSortParams::kSortRating || type == ZRExploreSortParams::kSortColorLabel;
  ZRExploreService* service = mServices.explore();
  const ZRExploreKey key = currentViewKey();
  // Other views, such as an album or an overview, are sorted without this step, as are sorts that
  // need no metadata.
  if (needsMetadata && service != nullptr && key.isValid() && currentViewStrategyType() == kBRViewStrategyFolder) {
    // The call is synchronous: the grid is sorted after the cataloguing has ended, and the
    // progress object is passed for the time between.
    const int32_t result = service->catalogFolderSync({key}, 12, mServices.progress().progress());
    // After a failure or a cancel the grid is not sorted, since the values to sort by may be
    // incomplete. A cancel is not logged.
    if (result != 0) {
      if (result != kUserCancelledErr) ZRLogEvent(result, "BRController", __LINE__);
      return;
    }
  }
  mGridController->changeSortAndUpdateView(params, false);
}

// ---- Resort and refresh after an edit -------------------------------------------------------------------

bool BRController::requiresResort(BREditMetaDataType type) const {
  // An edit can move an item just when the grid is sorted by the edited value. A new rating counts
  // under the rating sort but not under the capture date sort.
  const int32_t sortType = sortParams().sortType();
  return (type == kBREditLabel && sortType == ZRExploreSortParams::kSortColorLabel) ||
         (type == kBREditRating && sortType == ZRExploreSortParams::kSortRating);
}

// The same question for a set of edits, where a negative rating or a null label means that the
// value is not being edited. A rating of 0 is thus an edit and calls for a new sort under the
// rating order.
bool BRController::requiresResort(const BItemMetadataParams& params, const ZRExploreSortParams& sort) const {
  return (sort.sortType() == ZRExploreSortParams::kSortRating && params.rating >= 0) ||
         (sort.sortType() == ZRExploreSortParams::kSortColorLabel && !params.colorLabel.isNull());
}

// Tells whether an edit may bring items into or out of the listed set: that is so when the node
// filters by the edited value. Under a criterion for labels, a label edit gives true and a rating
// edit false. Without a node nothing is filtered.
bool BRController::requiresReinit(BREditMetaDataType type, ZRExploreSearchNode* node) const {
  if (node == nullptr) return false;
  const ZRExploreSearchParams& criteria = node->params();
  switch (type) {
    case kBREditRating: return criteria.ratingInUse();
    case kBREditLabel: return !criteria.labels().isEmpty();
    case kBREditUserFlag: return !criteria.userFlags().isEmpty();
    default: return false;
  }
}

bool BRController::requiresReinit(BREditMetaDataType type) const {
  if (mModel == nullptr) return false;
  // The search node when it carries criteria, else the filter node.
  ZRExploreSearchNode* node = mModel->searchNode();
  // Once the search node has criteria it alone decides, and the filter node is not asked.
  if (node != nullptr && !node->isUserCriteriaEmpty()) return requiresReinit(type, node);
  return requiresReinit(type, mModel->filterNode());
}

// True means that a refresh of the grid was scheduled, not that it has been done. A key other than
// the current view's is refused, since the grid shows something else.
bool BRController::reinitThumbGrid(const ZRExploreKey& key) {
  if (mGridController == nullptr || !(currentViewKey() == key)) return false;
  mGridController->scheduleRefreshGrid(500);
  return true;
}

// ---- Preview mode ---------------------------------------------------------------------------------------

void BRController::onPreviewModeIndexChanged(int index) {
  QComboBox* modes = mHost != nullptr ? mHost->previewModeComboBox() : nullptr;
  // Qt reports index -1 when a combo box has no current entry, so the index is checked before its
  // data is read.
  if (modes == nullptr || index < 0 || index >= modes->count()) return;
  // The mode is the entry's data and not its position, so entries can be reordered without
  // changing what is stored. An entry without data gives 0 and is turned away by the next test.
  const int mode = modes->itemData(index).toInt();
  if (mode != 1 && mode != 2) return;
  mServices.settings().mBrowsePreviewMode = mode;
  // The setting is stored and the signal sent even without a preview service; just the switch
  // itself is left out.
  if (mPreviewSvc != nullptr) {
    if (mode == 2)
      mPreviewSvc->changeFSM(QStringLiteral("fast"), QStringLiteral("accurate"), true);
    else
      mPreviewSvc->changeFSM(QStringLiteral("accurate"), QStringLiteral("fast"), false);
  }
  emit updatePreviewMode(mode);
}

void BRController::setPreviewModeVisible(bool visible) {
  // The widget may be missing. The setting is written regardless, and isPreviewModeVisible reads
  // the setting and not the widget.
  if (QWidget* widget = mHost != nullptr ? mHost->previewModeWidget() : nullptr) widget->setVisible(visible);
  mServices.settings().mBrowsePreviewModeVisible = visible;
}

bool BRController::isPreviewModeVisible() const { return mServices.settings().mBrowsePreviewModeVisible; }

// ---- After a rename -------------------------------------------------------------------------------------

void BRController::updateViewAfterFileRename(const ZRQtPath& oldPath, const ZRQtPath& newPath) {
  if (mModel == nullptr) return;
  // The two keys come by different ways: the new one from the model, the old one from the service,
  // where it may stay invalid. Without a new key there is nothing to move the views to, so the
  // method ends before it changes them.
  const ZRExploreKey newKey = mModel->getObjectIDByPath(newPath);
  ZRExploreKey oldKey;
  if (ZRExploreService* service = mServices.explore()) service->keyFromPath(oldPath, oldKey);
  if (!newKey.isValid()) return;
  // Has to be worked out before rekey, which replaces the old key in the views; afterwards the
  // comparison with detailKey() could no longer find it.
  const bool shown = oldKey.isValid() && (oldKey == mViews->detailKey() || oldKey == mInfoKey);
  mViews->rekey(oldKey, newKey);
  if (isDetailView()) {
    // The crumb of the photo names it anew.
    rebuildBreadcrumbs();
  }
  // The photo whose metadata shows is read again under its new name.
  if (shown || newKey == mInfoKey) emit scheduleMetadataUpdate(QList<ZRExploreKey>{newKey});
}

void BRController::setShowCellID(bool show) {
  if (mGridController != nullptr) mGridController->setShowCellIdentifier(show);
}
