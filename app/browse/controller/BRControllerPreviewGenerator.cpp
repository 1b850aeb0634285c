// BRController: the catalogue's preview maker for the catalogued folders.
#include "BRController.h"

#include "BRModelAdaptor.h"
#include "BRPreviewGeneratorBridge.h"
#include "KLSettings.h"
#include "KLUtils.h"

#include <ZRQtBase/ZRConfig.h>
#include <ZRQtExplore/ZRExploreService.h>

// A second call while a bridge exists does nothing, so the settings applied are those of the first
// call until removePreviewGenerator clears the pointer.
void BRController::installPreviewGenerator() {
  ZRExploreService* catalogue = mServices.explore();
  if (mPreviewBridge != nullptr || catalogue == nullptr || mPreviewSvc == nullptr) return;
  mPreviewBridge = new BRPreviewGeneratorBridge(mPreviewServices);
  mPreviewBridge->setDiskCacheParams(mDiskCaches->watchedContentParams());
  mPreviewBridge->loadConfig(&mServices.config());
  const int32_t level = mServices.settings().mIndexingLevel;
  // Level 1 selects the fit-size strategy; any other level, 0 or 2 for instance, selects the fast
  // one, which also receives the level itself.
  IFavoritePreviewStrategy* policy = level == 1 ? static_cast<IFavoritePreviewStrategy*>(new BRFitSizeFavoriteStrategy(mPreviewServices))
                                                : new BRFastFavoritePreviewStrategy(mPreviewServices, level);
  mPreviewBridge->setStrategy(policy);
  policy->Release();
  ZRSize first{0, 0}, second{0, 0};
  KLUtils::calculateMaxPreviewSize(mServices.settings(), first, second);
  mPreviewBridge->setPreviewSizes(first, second);
  // The catalogue gets the bridge only after its cache parameters, configuration, strategy and
  // sizes are set, so it cannot ask a half-configured generator for previews.
  catalogue->setPreviewGenerator(mPreviewBridge);
  if (mModel != nullptr) mModel->setFavoritePreviewClientID(mPreviewBridge->clientID());
}

void BRController::removePreviewGenerator() {
  if (mPreviewBridge == nullptr) return;
  mPreviewBridge->setShuttingDown(true);
  // The catalogue is detached before the reference is released, so it is not left pointing at a
  // bridge this controller has given up.
  if (ZRExploreService* catalogue = mServices.explore()) catalogue->setPreviewGenerator(nullptr);
  mPreviewBridge->Release();
  mPreviewBridge = nullptr;
  // The pauses were of the bridge's client, which went with it.
  mFavoritePreviewPauses = 0;
}
