/*
 * Forwards each call to the controller or to its model adaptor, which is fetched anew every time
 * because it may be null: without it the watcher call is skipped and makeSerial answers -1.
 */
#include "BRRotateViews.h"

#include "BRController.h"
#include "BRModelAdaptor.h"

QSet<ZRExploreKey> BRRotateViews::detailViewKeys() const { return mController->detailViewKeys(); }

void BRRotateViews::setPauseFileWatcher(bool pause) {
  if (BRModelAdaptor* model = mController->modelAdaptor()) model->setPauseFSWatcher(pause);
}

int32_t BRRotateViews::makeSerial(const ZRExploreKey& key) {
  BRModelAdaptor* model = mController->modelAdaptor();
  return model ? model->makeSerial(key) : -1;
}

void BRRotateViews::updateOrientation(const QList<PCUndoCmdRotateItem>& items) {
  mController->updateOrientation(items);
}

void BRRotateViews::updatePresetBrowserOrientation(const QList<PCUndoCmdRotateItem>& items) {
  mController->updatePresetBrowserOrientation(items);
}
