/*
 * Answers the detail view iterator's questions by passing those about the grid to the grid
 * controller and those about a key to the model adaptor. The controller pointer is tested at each
 * call, so once the controller is destroyed the getters give empty values and the selection
 * changes do nothing.
 */
#include "BRDetailViewIteratorGrid.h"

#include "BRGridController.h"
#include "BRModelAdaptor.h"

#include <ZRWidgets/EZRSelectionState.h>

#include <QPointer>

namespace {

// The grid controller and the model adaptor as the iterator sees them. The grid is held
// weakly: it belongs to the central browse widget, which may go first at shut-down.
class GridAccess : public BRDetailViewIteratorGrid {
 public:
  GridAccess(BRGridController* grid, BRModelAdaptor* model) : mGrid(grid), mModel(model) {}

  ZRExploreKey browseLocation() const override { return mGrid ? mGrid->getCurrentContainer() : ZRExploreKey(); }
  QList<ZRExploreKey> sortedKeys() const override { return mGrid ? mGrid->sortedKeys() : QList<ZRExploreKey>(); }
  QList<ZRExploreKey> sortedSelectionKeys() const override {
    return mGrid ? mGrid->sortedSelectionKeys() : QList<ZRExploreKey>();
  }
  QList<ZRExploreKey> selectionKeys() const override {
    return mGrid ? mGrid->selectionKeys() : QList<ZRExploreKey>();
  }
  int32_t selectionCount() const override { return mGrid ? mGrid->browserSelectionCount() : 0; }
  ZRExploreKey currentItemKey() const override { return mGrid ? mGrid->getCurrentItemKey() : ZRExploreKey(); }
  // Without a model no key counts as a container, so a caller that steps over containers would
  // then step over none.
  bool isContainer(const ZRExploreKey& key) const override { return mModel != nullptr && mModel->isContainer(key); }
  ZRQtPath pathForKey(const ZRExploreKey& key) const override {
    return mModel != nullptr ? mModel->getObjectPathByID(key) : ZRQtPath();
  }
  void clearSelectionNoEmit() override {
    if (mGrid) mGrid->clearBrowserItemSelectionNoEmit();
  }
  // The NoEmit form lets the iterator move the grid's selection without its own selection-changed
  // slot being called back for it.
  void setSelectedNoEmit(const ZRExploreKey& key, bool selected) override {
    if (mGrid)
      mGrid->setBrowserItemSelectedByKeyNoEmit(key, selected ? kZRSelectionStateSelected : kZRSelectionStateNotSelected);
  }
  void setSelected(const ZRExploreKey& key, bool selected) override {
    if (mGrid)
      mGrid->setBrowserItemSelectedByKey(key, selected ? kZRSelectionStateSelected : kZRSelectionStateNotSelected);
  }
  QMetaObject::Connection connectSelectionChanged(QObject* receiver, std::function<void()> slot) override {
    // Without a grid the slot is dropped and the connection returned is an invalid one.
    if (!mGrid) return {};
    // The receiver is the context object: Qt ends the connection when it is destroyed, so the slot
    // is not called for a receiver that is gone.
    return QObject::connect(mGrid.data(), &MavrelBrowserController::browseItemSelectionChanged, receiver,
                            std::move(slot));
  }

 private:
  QPointer<BRGridController> mGrid;
  BRModelAdaptor* mModel;  // lent; lives as long as the browse controller
};

}  // namespace

std::unique_ptr<BRDetailViewIteratorGrid> BRDetailViewIteratorGrid::forGrid(BRGridController* grid,
                                                                             BRModelAdaptor* model) {
  return std::make_unique<GridAccess>(grid, model);
}
