/*
 * Passes preview and catalogue changes on to the grid's items. Key changes and full listings go on
 * timers, so they run after the caller has returned. An item already in the grid that merely
 * changed has just its metadata update scheduled.
 */
#include "BRGridController.h"

#include "BRController.h"
#include "BRModelAdaptor.h"

#include <QTimer>

BRGridController::BRGridController(BRController* controller, int32_t columns, MavrelGraphicsView* view,
                                   BRModelAdaptor* model)
    : MavrelBrowserController(kModeGrid, columns, view, model), mController(controller), mModelAdaptor(model) {
  model->setGridController(this);
}

void BRGridController::invalidatePreview(const ZRExploreKey& key) {
  mModelAdaptor->invalidate(key);
  browserItemUpdate(key);
}

void BRGridController::scheduleRekey(const ZRExploreKey& previousKey, const ZRExploreKey& key) {
  // The keys are captured by value: the caller's references may be gone when the timer fires.
  QTimer::singleShot(0, this, [this, previousKey, key] { rekey(previousKey, key); });
}

void BRGridController::onExploreServiceDataChanged(const ZRExploreServiceChange& change) {
  // Items added to or removed from the container shown make the grid list it again.
  const ZRExploreKey container = getCurrentContainer();
  if (!container.isValid()) return;
  if ((change.kind() == 1 || change.kind() == 3) && mModelAdaptor->parent(change.key()) == container)
    scheduleRefreshGrid(100);
  else if (change.kind() == 2 && gridKeysContains(change.key()))
    scheduleBrowserItemMetaDataUpdate(change.key());
}

void BRGridController::onNewImageReady(const ZRPreviewSvcInfo& info) { (void)info; }

void BRGridController::onPreviewError(const ZRPreviewSvcInfo& info) { (void)info; }

void BRGridController::scheduleRefreshGrid(int milliseconds) {
  QTimer::singleShot(milliseconds, this, [this] {
    // Asked for when the timer fires, so a browser that has moved on meanwhile lists the container
    // it shows then.
    const ZRExploreKey container = getCurrentContainer();
    if (container.isValid()) openContainer(container);
  });
}
