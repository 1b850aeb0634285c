// BRController: the sort, the small/big slider (grid columns, detail and compare
// magnification), the preview mode, the view-mode buttons and the item-count text.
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

constexpr int kGridMinColumns = 3;
constexpr int kGridMaxColumns = 12;

// The stored sort type, when it is one the sort menus offer.
bool isStoredSortType(int32_t type) { return type == 0 || (type >= 2 && type <= 7); }

}  // namespace

// ---- Sorting ------------------------------------------------------------------------------------------

ZRExploreSortParams BRController::sortParams() const {
  return mModel != nullptr ? mModel->sortParams() : ZRExploreSortParams();
}

void BRController::setSortParams(const ZRExploreSortParams& params) {
  if (mModel != nullptr) mModel->setSortParams(params);
  KLSettings* settings = &mServices.settings();
  settings->setBrowseSortType(params.sortType());
  settings->setBrowseSortAscending(params.ascending());
}

void BRController::setSortType(ZRExploreSortParams::SortType type) {
  ZRExploreSortParams params = sortParams();
  if (type == ZRExploreSortParams::kSortAscendingCommand || type == ZRExploreSortParams::kSortDescendingCommand) {
    const bool ascending = type == ZRExploreSortParams::kSortAscendingCommand;
    if (params.ascending() == ascending) return;
    params.setAscending(ascending);
  } else {
    // Only the types the menus offer are stored; anything else would reach the settings.
    if (!isStoredSortType(type) || params.sortType() == type) return;
    params.setSortType(type);
  }
  params.setContainersFirst(true);
  setSortParams(params);
  // A menu command changed the order: the tool bar's sort control shows it too.
  if (MavrelSortComboBox* sort = mHost != nullptr ? mHost->sortComboBox() : nullptr) sort->setSortParams(params);
  onSortChanged();
}

void BRController::sortOptionsClicked(const ZRExploreSortParams& chosen) {
  ZRExploreSortParams params = sortParams();
  if (chosen.sortType() == params.sortType() && chosen.ascending() == params.ascending()) return;
  if (!isStoredSortType(chosen.sortType())) return;
  params.setSortType(chosen.sortType());
  params.setAscending(chosen.ascending());
  params.setContainersFirst(true);
  setSortParams(params);
  onSortChanged();
}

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
  if (needsMetadata && service != nullptr && key.isValid() && currentViewStrategyType() == kBRViewStrategyFolder) {
    const int32_t result = service->catalogFolderSync({key}, 12, mServices.progress().progress());
    if (result != 0) {
      if (result != kUserCancelledErr) ZRLogEvent(result, "BRController", __LINE__);
      return;
    }
  }
  mGridController->changeSortAndUpdateView(params, false);
}

// ---- Resort and refresh after an edit -------------------------------------------------------------------

bool BRController::requiresResort(BREditMetaDataType type) const {
  const int32_t sortType = sortParams().sortType();
  return (type == kBREditLabel && sortType == ZRExploreSortParams::kSortColorLabel) ||
         (type == kBREditRating && sortType == ZRExploreSortParams::kSortRating);
}

bool BRController::requiresResort(const BItemMetadataParams& params, const ZRExploreSortParams& sort) const {
  return (sort.sortType() == ZRExploreSortParams::kSortRating && params.rating >= 0) ||
         (sort.sortType() == ZRExploreSortParams::kSortColorLabel && !params.colorLabel.isNull());
}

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
  if (node != nullptr && !node->isUserCriteriaEmpty()) return requiresReinit(type, node);
  return requiresReinit(type, mModel->filterNode());
}

bool BRController::reinitThumbGrid(const ZRExploreKey& key) {
  if (mGridController == nullptr || !(currentViewKey() == key)) return false;
  mGridController->scheduleRefreshGrid(500);
  return true;
}

// ---- Slider ---------------------------------------------------------------------------------------------

QSlider* BRController::zoomSlider() const { return mZoomSlider.data(); }

bool BRController::limitedMagnification() { return ZRPreviewIsIntelVideo(); }

int BRController::fitPercent() const { return mFitPercent ? mFitPercent() : 100; }

void BRController::initZoomSliderWidget() {
  QSlider* slider = zoomSlider();
  if (slider == nullptr) return;
  ZRQtSignalBlocker block(slider);
  KLSettings* settings = &mServices.settings();
  const int maximum = limitedMagnification() ? 200 : 400;
  if (isGridView()) {
    slider->setRange(kGridMinColumns, kGridMaxColumns);
    slider->setSingleStep(1);
    slider->setPageStep(10);
    slider->setInvertedAppearance(true);
    slider->setInvertedControls(true);
    slider->setToolTip(tr("Change the size of the thumbnails"));
    slider->setValue(std::clamp(settings->lastBrowseGridSetting(), kGridMinColumns, kGridMaxColumns));
    settings->setLastPreviewZoomSetting(0.0f);
    return;
  }
  const int fit = fitPercent();
  slider->setRange(std::min(fit, maximum), maximum);
  slider->setSingleStep(10);
  slider->setInvertedAppearance(false);
  slider->setInvertedControls(false);
  if (isDetailView()) {
    slider->setPageStep(25);
    slider->setToolTip(tr("Set the preview magnification"));
    const float stored = settings->lastPreviewZoomSetting();
    // A stored value at or below fit (the fit stored by an earlier view) or above the
    // maximum (a hand-edited or older store) shows fit, which then follows the window.
    const float mag = stored > fit && stored <= maximum ? stored / 100.0f : 0.0f;
    updateZoomSliderByMag(mag == 0.0f ? fit / 100.0f : mag);
    emit zoomRequested(1, mag);
  } else {
    slider->setPageStep(20);
    slider->setToolTip(tr("Set the compare magnification"));
    slider->setValue(fit);
  }
}

void BRController::onZoomSliderValueChanged(int value) { setZoomSliderValue(value); }

void BRController::setZoomSliderValue(int value) {
  QSlider* slider = zoomSlider();
  if (slider == nullptr) return;
  KLSettings* settings = &mServices.settings();
  if (isGridView()) {
    const int columns = std::clamp(value, kGridMinColumns, kGridMaxColumns);
    {
      ZRQtSignalBlocker block(slider);
      slider->setValue(columns);
    }
    settings->setLastBrowseGridSetting(columns);
    if (mGridController != nullptr) mGridController->setNumColumns(columns);
    return;
  }
  const int fit = fitPercent();
  const int maximum = limitedMagnification() ? 200 : 400;
  {
    ZRQtSignalBlocker block(slider);
    if (slider->minimum() != std::min(fit, maximum)) slider->setRange(std::min(fit, maximum), maximum);
    slider->setValue(value);
  }
  const int shown = slider->value();
  const float mag = value <= fit ? 0.0f : shown / 100.0f;
  if (isDetailView()) {
    // The minimum is "fit", stored as 0, so the view follows the window when it resizes.
    settings->setLastPreviewZoomSetting(value <= fit ? 0.0f : static_cast<float>(shown));
    emit zoomRequested(1, mag);
  } else if (isCompareView()) {
    emit zoomRequested(3, mag);
  }
}

void BRController::updateZoomSliderByMag(float mag) {
  QSlider* slider = zoomSlider();
  if (slider == nullptr || isGridView()) return;
  ZRQtSignalBlocker block(slider);
  const int fit = fitPercent();
  const int maximum = limitedMagnification() ? 200 : 400;
  if (slider->minimum() != std::min(fit, maximum)) slider->setRange(std::min(fit, maximum), maximum);
  const int percent = static_cast<int>(mag * 100.0f);
  slider->setValue(percent);
  if (isDetailView()) mServices.settings().setLastPreviewZoomSetting(static_cast<float>(percent));
}

void BRController::onBiggerGridViewThumbnails() {
  QSlider* slider = zoomSlider();
  if (slider == nullptr) return;
  // Bigger thumbnails are fewer columns in the grid and more magnification elsewhere.
  if (isGridView())
    slider->setValue(slider->value() - slider->singleStep());
  else
    slider->setValue(slider->value() + slider->singleStep());
}

void BRController::onSmallerGridViewThumbnails() {
  QSlider* slider = zoomSlider();
  if (slider == nullptr) return;
  if (isGridView())
    slider->setValue(slider->value() + slider->singleStep());
  else
    slider->setValue(slider->value() - slider->singleStep());
}

bool BRController::biggerGridViewThumbnailsPossible() const {
  QSlider* slider = zoomSlider();
  if (slider == nullptr) return false;
  return isGridView() ? slider->value() > slider->minimum() : slider->value() < slider->maximum();
}

bool BRController::smallerGridViewThumbnailsPossible() const {
  QSlider* slider = zoomSlider();
  if (slider == nullptr) return false;
  return isGridView() ? slider->value() < slider->maximum() : slider->value() > slider->minimum();
}

// ---- Preview mode and view-mode buttons ---------------------------------------------------------------

void BRController::onPreviewModeIndexChanged(int index) {
  QComboBox* modes = mHost != nullptr ? mHost->previewModeComboBox() : nullptr;
  if (modes == nullptr || index < 0 || index >= modes->count()) return;
  const int mode = modes->itemData(index).toInt();
  if (mode != 1 && mode != 2) return;
  mServices.settings().mBrowsePreviewMode = mode;
  if (mPreviewSvc != nullptr) {
    if (mode == 2)
      mPreviewSvc->changeFSM(QStringLiteral("fast"), QStringLiteral("accurate"), true);
    else
      mPreviewSvc->changeFSM(QStringLiteral("accurate"), QStringLiteral("fast"), false);
  }
  emit updatePreviewMode(mode);
}

void BRController::setPreviewModeVisible(bool visible) {
  if (QWidget* widget = mHost != nullptr ? mHost->previewModeWidget() : nullptr) widget->setVisible(visible);
  mServices.settings().mBrowsePreviewModeVisible = visible;
}

bool BRController::isPreviewModeVisible() const { return mServices.settings().mBrowsePreviewModeVisible; }

// ---- Item count -----------------------------------------------------------------------------------------

int32_t BRController::totalItemCount() const {
  if (mTotalItems >= 0) return mTotalItems;
  return mGridController != nullptr ? mGridController->gridKeysCount() : 0;
}

QString BRController::numberOfItemsText(const BRItemCounts& c) {
  if (c.selected == 0) return tr("%1 %2").arg(c.total).arg(c.total == 1 ? tr("Item") : tr("Items"));
  if (c.view == 0) return tr("%1 Selected - %2 Total").arg(c.selected).arg(c.total);
  if (c.selectionCount == 1 || c.selected == 1)
    return tr("%1 of %2").arg(c.currentPosition - c.setAside).arg(c.total - c.setAside);
  const int32_t index = !c.hasShown ? 0 : c.shownIndex >= 0 ? c.shownIndex + 1 : c.selected;
  return tr("%1 of %2 Selected - %3 Total").arg(index).arg(c.selected).arg(c.total);
}

void BRController::updateNumberOfItems() {
  BRGridController* grid = mGridController;
  BRItemCounts counts;
  counts.view = isDetailView() ? 1 : isCompareView() ? 3 : 0;
  counts.total = totalItemCount();
  if (grid != nullptr) {
    counts.selectionCount = grid->browserSelectionCount();
    counts.selected = counts.selectionCount;
    counts.setAside = counts.selectionCount - grid->supportedSelectionKeys().size();
    const ZRExploreKey current = grid->getCurrentItemKey();
    counts.currentPosition = current.isValid() ? grid->getGridItemPosition(current) + 1 : 0;
    const ZRExploreKey shown = isDetailView() ? mViews->detailKey() : isCompareView() ? grid->mostSelectedKey() : ZRExploreKey();
    counts.hasShown = shown.isValid();
    counts.shownIndex = counts.hasShown ? grid->sortedSelectionKeys().indexOf(shown) : -1;
  }
  mNumberOfItemsText = numberOfItemsText(counts);
  browseOptionsBar()->setNumberOfItemsText(mNumberOfItemsText);
}

void BRController::updateViewAfterFileRename(const ZRQtPath& oldPath, const ZRQtPath& newPath) {
  if (mModel == nullptr) return;
  const ZRExploreKey newKey = mModel->getObjectIDByPath(newPath);
  ZRExploreKey oldKey;
  if (ZRExploreService* service = mServices.explore()) service->keyFromPath(oldPath, oldKey);
  if (!newKey.isValid()) return;
  const bool shown = oldKey.isValid() && (oldKey == mViews->detailKey() || oldKey == mInfoNavigator->infoNavigatorKey());
  mViews->rekey(oldKey, newKey);
  if (isDetailView()) {
    // The crumb of the photo names it anew.
    rebuildBreadcrumbs();
  }
  // The photo whose metadata shows is read again under its new name.
  if (shown || newKey == mInfoNavigator->infoNavigatorKey()) emit scheduleMetadataUpdate(QList<ZRExploreKey>{newKey});
}

void BRController::updateNavigationButtonStates() {
  BRGridController* grid = mGridController;
  bool left = false;
  bool right = false;
  if (grid != nullptr) {
    const int32_t selected = grid->browserSelectionCount();
    const bool wholeOrNothing = selected == 0 || selected == grid->gridKeysCount();
    BRDetailViewIterator* iterator = mViews->detailViewIterator();
    if (isDetailView() && iterator != nullptr) {
      left = iterator->hasPrevious();
      right = iterator->hasNext();
    } else if (isCompareView() || !wholeOrNothing) {
      left = grid->previousSelectableItem().isValid();
      right = grid->nextSelectableItem().isValid();
    }
  }
  browseOptionsBar()->setArrowButtonsEnabled(left, right);
  // The views of one photo need a photo to show.
  updateViewModeButtons(grid != nullptr && grid->firstPhotoKey().isValid());
}

void BRController::updateViewModeButtons(bool enabled) {
  MavrelViewModeWidget* modes = mHost != nullptr ? mHost->viewModeWidget() : nullptr;
  if (modes == nullptr) return;
  // The thumbnails button always leads back to the grid.
  for (int mode : {1, 2, 3}) modes->setViewModeButtonEnabled(mode, enabled);
}

MavrelBrowseOptionsBar* BRController::browseOptionsBar() {
  if (mOptionsBar == nullptr) {
    mOptionsBar = new MavrelBrowseOptionsBar();
    mOwnsOptionsBar = true;
  }
  return mOptionsBar;
}

void BRController::setShowCellID(bool show) {
  if (mGridController != nullptr) mGridController->setShowCellIdentifier(show);
}
