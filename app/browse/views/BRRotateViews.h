// BRRotateViews: the browse module's views as a quarter turn of catalogue photos sees
// them: the controller's detail keys and its re-orienting of grid, detail and compare
// views and the preset browser, its model's file watcher and serials. The controller's
// item editor hands it to the rotate command it pushes.
#pragma once

#include "PCRotateViews.h"

class BRController;

class BRRotateViews : public PCRotateViews {
 public:
  // `controller` is lent and outlives this (its item editor holds this).
  explicit BRRotateViews(BRController* controller) : mController(controller) {}

  QSet<ZRExploreKey> detailViewKeys() const override;
  void setPauseFileWatcher(bool pause) override;
  int32_t makeSerial(const ZRExploreKey& key) override;
  void updateOrientation(const QList<PCUndoCmdRotateItem>& items) override;
  void updatePresetBrowserOrientation(const QList<PCUndoCmdRotateItem>& items) override;

 private:
  BRController* mController;
};
