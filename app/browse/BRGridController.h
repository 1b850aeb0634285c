// BRGridController: the browse module's thumbnail grid over the model adaptor. It opens
// containers, keeps the selection, and refreshes items when previews or catalogue data
// change. Main thread.
#pragma once

#include <ZRWidgets/MavrelBrowserController.h>

#include <ZRQtCore/ZRExploreServiceChange.h>

class BRController;
class BRModelAdaptor;
class ZRPreviewSvcInfo;

class BRGridController : public MavrelBrowserController {
  Q_OBJECT

 public:
  BRGridController(BRController* controller, int32_t columns, MavrelGraphicsView* view, BRModelAdaptor* model);

  BRModelAdaptor* modelAdaptor() const { return mModelAdaptor; }
  // A photo's previews are outdated: its cell asks again.
  void invalidatePreview(const ZRExploreKey& key);
  void scheduleRekey(const ZRExploreKey& previousKey, const ZRExploreKey& key);
  void onExploreServiceDataChanged(const ZRExploreServiceChange& change);
  void onNewImageReady(const ZRPreviewSvcInfo& info);
  void onPreviewError(const ZRPreviewSvcInfo& info);
  void scheduleRefreshGrid(int milliseconds);

 private:
  BRController* mController;
  BRModelAdaptor* mModelAdaptor;
};
