/*
 * Keeps the options bar in step with the grid, detail and compare views. Both update methods ask
 * the views afresh through the Module functions, work out their values and push them to the bar;
 * browseOptionsBar() makes the bar on demand, so either update may be the one that creates it. The
 * arrow update finishes by setting the host's view-mode buttons.
 */
#include "BRItemCountStatus.h"

#include "BRDetailViewIterator.h"
#include "BRGridController.h"

#include <ZRWidgets/MavrelBrowseOptionsBar.h>
#include <ZRWidgets/MavrelViewModeWidget.h>

#include <QCoreApplication>

namespace {

// The texts keep the context they have always been looked up in.
QString tr(const char* text) { return QCoreApplication::translate("BRController", text); }

}  // namespace

BRItemCountStatus::BRItemCountStatus(Module module) : mModule(std::move(module)) {}

BRItemCountStatus::~BRItemCountStatus() { releaseOptionsBar(); }

MavrelBrowseOptionsBar* BRItemCountStatus::browseOptionsBar() {
  if (mOptionsBar == nullptr) {
    mOptionsBar = new MavrelBrowseOptionsBar();
    mOwnsOptionsBar = true;
  }
  return mOptionsBar;
}

// A bar with a parent is left to that parent. The guarded pointer turns null once the bar is
// deleted, so a second call, as from the destructor, does nothing.
void BRItemCountStatus::releaseOptionsBar() {
  if (mOwnsOptionsBar && mOptionsBar != nullptr && mOptionsBar->parent() == nullptr) delete mOptionsBar.data();
}

// A count set from outside wins, even 0; only a negative one falls back to the grid's keys.
int32_t BRItemCountStatus::totalItemCount() const {
  if (mTotalItems >= 0) return mTotalItems;
  BRGridController* grid = mModule.grid();
  return grid != nullptr ? grid->gridKeysCount() : 0;
}

QString BRItemCountStatus::numberOfItemsText(const BRItemCounts& c) {
  if (c.selected == 0) return tr("%1 %2").arg(c.total).arg(c.total == 1 ? tr("Item") : tr("Items"));
  if (c.view == 0) return tr("%1 Selected - %2 Total").arg(c.selected).arg(c.total);
  // One selected item: position 5 among 40 with nothing set aside reads "5 of 40".
  if (c.selectionCount == 1 || c.selected == 1)
    return tr("%1 of %2").arg(c.currentPosition - c.setAside).arg(c.total - c.setAside);
  // With 4 selected of 90 and the shown photo at index 1 the text reads "2 of 4 Selected - 90
  // Total"; a shown photo outside the selection counts as 4, none shown as 0.
  const int32_t index = !c.hasShown ? 0 : c.shownIndex >= 0 ? c.shownIndex + 1 : c.selected;
  return tr("%1 of %2 Selected - %3 Total").arg(index).arg(c.selected).arg(c.total);
}

void BRItemCountStatus::updateNumberOfItems() {
  BRGridController* grid = mModule.grid();
  BRItemCounts counts;
  counts.view = mModule.detailView() ? 1 : mModule.compareView() ? 3 : 0;
  counts.total = totalItemCount();
  if (grid != nullptr) {
    counts.selectionCount = grid->browserSelectionCount();
    counts.selected = counts.selectionCount;
    counts.setAside = counts.selectionCount - grid->supportedSelectionKeys().size();
    const ZRExploreKey current = grid->getCurrentItemKey();
    counts.currentPosition = current.isValid() ? grid->getGridItemPosition(current) + 1 : 0;
    const ZRExploreKey shown = mModule.detailView()    ? mModule.detailKey()
                               : mModule.compareView() ? grid->mostSelectedKey()
                                                       : ZRExploreKey();
    counts.hasShown = shown.isValid();
    counts.shownIndex = counts.hasShown ? grid->sortedSelectionKeys().indexOf(shown) : -1;
  }
  mNumberOfItemsText = numberOfItemsText(counts);
  browseOptionsBar()->setNumberOfItemsText(mNumberOfItemsText);
}

void BRItemCountStatus::updateNavigationButtonStates() {
  BRGridController* grid = mModule.grid();
  bool left = false;
  bool right = false;
  if (grid != nullptr) {
    const int32_t selected = grid->browserSelectionCount();
    // In the grid the arrows need a partial selection: 3 of 10 passes, 0 or 10 does not. Compare
    // view skips this test.
    const bool wholeOrNothing = selected == 0 || selected == grid->gridKeysCount();
    BRDetailViewIterator* iterator = mModule.detailIterator();
    if (mModule.detailView() && iterator != nullptr) {
      left = iterator->hasPrevious();
      right = iterator->hasNext();
    } else if (mModule.compareView() || !wholeOrNothing) {
      left = grid->previousSelectableItem().isValid();
      right = grid->nextSelectableItem().isValid();
    }
  }
  browseOptionsBar()->setArrowButtonsEnabled(left, right);
  // The views of one photo need a photo to show.
  updateViewModeButtons(grid != nullptr && grid->firstPhotoKey().isValid());
}

void BRItemCountStatus::updateViewModeButtons(bool enabled) {
  MavrelViewModeWidget* modes = mModule.viewModes();
  if (modes == nullptr) return;
  // The thumbnails button always leads back to the grid.
  for (int mode : {1, 2, 3}) modes->setViewModeButtonEnabled(mode, enabled);
}
