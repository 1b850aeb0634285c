/*
 * Answers a photo's cache parameters by asking the callback for the controller at each request, so
 * no controller pointer is kept here between requests.
 */
#include "BRPhotoCacheParams.h"

#include "BRController.h"

#include <utility>

BRPhotoCacheParams::BRPhotoCacheParams(std::function<BRController*()> controller) : mController(std::move(controller)) {}

ZRImageCacheParams* BRPhotoCacheParams::cacheParamsForPhoto(const ZRExploreKey& key) {
  BRController* controller = mController ? mController() : nullptr;
  // The controller's answer is already the caller's reference.
  return controller != nullptr ? controller->getCacheParamsForPhoto(key, nullptr) : nullptr;
}
