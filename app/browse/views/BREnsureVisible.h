// BREnsureVisible: a scope around the refilling of the grid. It remembers the item the
// user is looking at (the last selected one, else the first item in view) and scrolls it
// back into view when the scope ends. Main thread.
#pragma once

#include <ZRQtExplore/ZRExploreKey.h>

class MavrelBrowserController;

class BREnsureVisible {
 public:
  explicit BREnsureVisible(MavrelBrowserController* grid);
  ~BREnsureVisible();
  BREnsureVisible(const BREnsureVisible&) = delete;
  BREnsureVisible& operator=(const BREnsureVisible&) = delete;

  const ZRExploreKey& anchor() const { return mAnchor; }

 private:
  MavrelBrowserController* mGrid;  // borrowed
  ZRExploreKey mAnchor;
};
