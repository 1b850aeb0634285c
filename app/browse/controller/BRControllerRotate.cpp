// The browse controller's part of a rotation: the views follow the photos the editing
// module's rotate command turned.
#include "BRController.h"

#include "BRCompareController.h"
#include "BRDetailViewController.h"
#include "BRFilmstripLeader.h"
#include "BRGridController.h"
#include "PCUndoCmdRotateItem.h"

#include <HBX/HBXHost.h>
#include <ZRWidgets/IFilmstripFollower.h>
#include <ZRWidgets/IZrPresetBrowser.h>
#include <ZRWidgets/MavrelBrowserPreviewParams.h>

QSet<ZRExploreKey> BRController::detailViewKeys() const {
  QSet<ZRExploreKey> keys;
  if (mGridController) {
    const ZRExploreKey most = mGridController->mostSelectedKey();
    if (most.isValid()) keys.insert(most);
  }
  return keys;
}

void BRController::updateOrientation(const QList<PCUndoCmdRotateItem>& items) {
  for (const PCUndoCmdRotateItem& item : items) {
    if (!item.rotated) continue;
    removeFromLocalResizedImageCache(item.key);
    if (BRDetailViewController* detail = mViews->detailViewController())
      detail->updateOrientation(item.key, item.orientationBefore, item.orientation);
    if (BRCompareController* compare = mViews->compareController())
      compare->updateOrientation(item.key, item.orientationBefore, item.orientation);
    invalidatePreview(item.key, true, false);
    if (mGridController) {
      mGridController->scheduleBrowserItemUpdate(item.key);
      BRFilmstripLeader* leader = mGridController->filmstripLeader();
      if (leader && leader->follower()) leader->follower()->itemChanged(item.key);
    }
  }
}

void BRController::updatePresetBrowserOrientation(const QList<PCUndoCmdRotateItem>& items) {
  IZrPresetBrowser* presets = mHost != nullptr ? mHost->presetBrowser() : nullptr;
  if (presets == nullptr) return;
  // The browser draws on one photo: the last turned one that is open (each handed photo
  // would replace the one before).
  for (auto item = items.crbegin(); item != items.crend(); ++item) {
    if (!item->doc()) continue;
    MavrelBrowserPreviewParams* params = nullptr;
    item->createPresetParams(params);
    presets->setPreviewParams(params, true, false);
    params->Release();
    mPresetParamsHanded = true;
    return;
  }
}
