#include "BRPhotoCacheParams.h"

#include "BRController.h"
#include "BRPlugin.h"

ZRImageCacheParams* BRPhotoCacheParams::cacheParamsForPhoto(const ZRExploreKey& key) {
  BRPlugin* plugin = BRPlugin::existingInstance();
  BRController* controller = plugin != nullptr ? plugin->controller() : nullptr;
  // The controller's answer is already the caller's reference.
  return controller != nullptr ? controller->getCacheParamsForPhoto(key, nullptr) : nullptr;
}
