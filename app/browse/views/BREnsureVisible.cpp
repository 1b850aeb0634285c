/*
 * Chooses the anchor on construction and scrolls to it on destruction, so the object must exist
 * before the refill begins, and the grid must outlive it.
 */
#include "BREnsureVisible.h"

#include <ZRWidgets/MavrelBrowserController.h>

#include <algorithm>

BREnsureVisible::BREnsureVisible(MavrelBrowserController* grid) : mGrid(grid) {
  if (mGrid == nullptr) return;
  if (mGrid->lastSelectedKey().isValid()) {
    mAnchor = mGrid->lastSelectedKey();
    return;
  }
  QList<ZRExploreKey> shown = mGrid->visibleKeys();
  // Sorting by position makes first() the earliest item in view.
  std::sort(shown.begin(), shown.end(), [this](const ZRExploreKey& a, const ZRExploreKey& b) {
    return mGrid->getGridItemPosition(a) < mGrid->getGridItemPosition(b);
  });
  if (!shown.isEmpty()) mAnchor = shown.first();
}

BREnsureVisible::~BREnsureVisible() {
  if (mGrid != nullptr && mAnchor.isValid()) mGrid->ensureItemVisible(mAnchor);
}
