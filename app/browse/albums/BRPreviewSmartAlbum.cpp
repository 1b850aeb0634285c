// The central browse widget opens a smart album: its own search, then the location.
#include "BRController.h"
#include "BRGridController.h"
#include "BRModelAdaptor.h"
#include "BRPreview.h"
#include "BRViewLocation.h"
#include "KLSettings.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>
#include <ZRQtExplore/ZRExploreSearchNode.h>
#include <ZRQtExplore/ZRExploreSearchParams.h>

int32_t BRPreview::openSmartAlbum(ZRExploreSearchParams* params, bool keepSelection) {
  if (params == nullptr || mController == nullptr || mGridController == nullptr) return kZRBadArgumentErr;
  // The hints go first: a failure here returns before the selection, strategy or location has been
  // touched.
  int32_t result = mGridController->removePreviewSvcCacheHints();
  if (result != 0) return result;
  if (!keepSelection) mGridController->clearBrowserItemSelectionNoEmit();
  // The strategy type must be in place before getCurrentViewStrategy() is asked for the strategy
  // that opens the location.
  mController->setCurrentViewStrategyType(kBRViewStrategySmartAlbum, false);
  mController->buildSmartAlbumBreadcrumbs(params->name());
  hideShowShowfoldersUIControlsNoEmit();
  BRViewLocation* location = mController->location();
  location->setSmartAlbumName(params->name());
  auto* node = new ZRExploreSearchNode(*params);
  mController->setSearchNode(node);
  BRModelAdaptor* model = mController->modelAdaptor();
  result = mGridController->performSearchAdvanced(node, model != nullptr ? model->filterNode() : nullptr);
  // The reference from new is dropped before the result is looked at, so the error return and the
  // normal path both release it.
  node->Release();
  if (result != 0) {
    // A search the user cancelled returns its code like a failure but is kept out of the log.
    if (result != kUserCancelledErr) ZRLogEvent(result, "BRPreview", __LINE__);
    return result;
  }
  IBRViewStrategy* strategy = mController->getCurrentViewStrategy();
  if (strategy == nullptr) return kZRUnexpectedErr;
  result = strategy->open(location);
  // The last browsed path and the navigation buttons are updated whatever open() returned; the
  // caller still gets that result.
  mServices.settings().setBrowseLastBrowsedPath(location);
  mController->updateNavigationButtonStates();
  return result;
}
