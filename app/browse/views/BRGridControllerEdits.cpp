// BRGridController: edits made right on grid items (ratings, labels and like flags set
// with an item's badges, its rotate buttons), and the grid following the edited values.
#include "BRGridController.h"

#include "BRController.h"
#include "BRModelAdaptor.h"
#include "BRUtils.h"
#include "BRViewLocation.h"

#include <ZRCore/ZRErrors.h>
#include <ZRQtExplore/ZRExploreSearchNode.h>
#include <ZRQtExplore/ZRExploreSearchParams.h>
#include <ZRQtExplore/ZRExploreService.h>

int32_t BRGridController::metadataEdit(const QList<ZRExploreKey>& keys, const BItemMetadataParams& params) {
  if (mController == nullptr || !mController->pushBrowseItemMetaDataChange(keys, params)) return kZRUnexpectedErr;
  // In a smart album a photo whose new values fail the album's criteria leaves at once.
  const BRViewLocation* where = mController->location();
  ZRExploreService* service = mServices.explore();
  if (mController->currentViewStrategyType() == kBRViewStrategySmartAlbum && where != nullptr &&
      !where->smartAlbumName().isEmpty() && service != nullptr) {
    if (ZRExploreSearchParams* album = service->getSmartAlbumByNameCopy(where->smartAlbumName())) {
      auto* node = new ZRExploreSearchNode(*album);
      if (!BRUtils::criteriaSatisifed(node, params)) removeKeysFromView(keys);
      node->Release();
      album->Release();
      return 0;
    }
  }
  updateBrowserItemsFilter(keys, params);
  return 0;
}

void BRGridController::rotateKeys(const QList<ZRExploreKey>& keys, ZRCoreRotateDirection direction) {
  if (keys.isEmpty() || mController == nullptr) return;
  mController->rotate(keys, direction);
}

void BRGridController::updateBrowserItemsFilter(const QList<ZRExploreKey>& keys, const BItemMetadataParams& params) {
  if (mModel == nullptr) return;
  updateBrowserItemsFilter(keys, params, mModel->searchNode());
}

void BRGridController::updateBrowserItemsFilter(const QList<ZRExploreKey>& keys, const BItemMetadataParams& params,
                                                ZRExploreSearchNode* node) {
  if (keys.isEmpty()) return;
  if (!BRUtils::criteriaSatisifed(node, params)) removeKeysFromView(keys);
}

void BRGridController::onBrowserItemMetadataChanged(const ZRExploreKey& key, const BItemMetadataParams& params) {
  updateBrowserItemsFilter({key}, params);
}
