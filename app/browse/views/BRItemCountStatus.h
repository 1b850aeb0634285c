// BRItemCountStatus: the browse options bar (the breadcrumbs, the item count and the
// arrows), made on first use and owned here unless the host takes it, and what the bar
// shows of the views: the item-count text, the arrows' states and the view-mode buttons of
// the host. Main thread.
#pragma once

#include "BRViewSwitcher.h"

#include <ZRQtExplore/ZRExploreKey.h>

#include <QPointer>
#include <QString>

#include <functional>

class BRDetailViewIterator;
class BRGridController;
class MavrelBrowseOptionsBar;
class MavrelViewModeWidget;

// The counts behind the item-count text of the options bar.
struct BRItemCounts {
  ViewMode view = 0;           // 0 grid, 1 or 2 detail, 3 compare
  int32_t total = 0;           // T: the grid's items
  int32_t selected = 0;        // S
  int32_t setAside = 0;        // X: selected items that are no photos (detail: not showable)
  int32_t selectionCount = 0;  // the grid's selection count
  int32_t currentPosition = 0; // grid position of the grid's current item
  int32_t shownIndex = -1;     // index of the shown photo in the sorted selection; -1 not in it
  bool hasShown = false;       // a photo is shown (detail or compare)
};

class BRItemCountStatus {
 public:
  // What the bar reads of the views; each answers now, when asked.
  struct Module {
    std::function<BRGridController*()> grid;  // may be null
    std::function<bool()> detailView;
    std::function<bool()> compareView;
    std::function<ZRExploreKey()> detailKey;                // the detail view's photo
    std::function<BRDetailViewIterator*()> detailIterator;  // may be null
    std::function<MavrelViewModeWidget*()> viewModes;       // the host's; may be null
  };
  explicit BRItemCountStatus(Module module);
  // Deletes the bar when it is still this object's.
  ~BRItemCountStatus();

  // The options bar with the breadcrumbs, the item count and the arrows (made on first use,
  // owned here unless the host takes it).
  MavrelBrowseOptionsBar* browseOptionsBar();
  // Deletes the bar made here unless the host took it (gave it a parent).
  void releaseOptionsBar();

  static QString numberOfItemsText(const BRItemCounts& counts);
  QString currentNumberOfItemsText() const { return mNumberOfItemsText; }
  void setTotalItemCount(int32_t count) { mTotalItems = count; }
  int32_t totalItemCount() const;
  void updateNumberOfItems();
  // The options bar's arrows: off in the grid with all or nothing selected; in the Photo
  // view by the photos before and after the shown one; else by the grid's selectable items
  // before and after the most selected one. Then the view-mode buttons.
  void updateNavigationButtonStates();
  // The Photo, Filmstrip and Compare buttons together (Thumbnails is left alone).
  void updateViewModeButtons(bool enabled);

 private:
  Module mModule;
  QString mNumberOfItemsText;
  int32_t mTotalItems = -1;  // -1: the grid's key count
  QPointer<MavrelBrowseOptionsBar> mOptionsBar;
  bool mOwnsOptionsBar = false;
};
