/*
 * Takes edited photos out of the view once their metadata no longer meets the search node.
 */
#include "BRGridController.h"

#include "BRModelAdaptor.h"
#include "BRUtils.h"

void BRGridController::updateBrowserItemsFilter(const QList<ZRExploreKey>& keys, const BItemMetadataParams& params) {
  if (mModel == nullptr || keys.isEmpty()) return;
  if (!BRUtils::criteriaSatisifed(mModel->searchNode(), params)) removeKeysFromView(keys);
}
