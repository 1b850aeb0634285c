// BRPhotoCacheParams: the browse controller's disk-cache parameters of a photo for the photo
// builders, from the browse module that runs now.
#pragma once

#include "KLPhotoCacheParamsSource.h"

#include <functional>

class BRController;

class BRPhotoCacheParams : public KLPhotoCacheParamsSource {
 public:
  // `controller` answers the controller of the browse module that runs now, or null while
  // none runs; it must never make the module. Asked from the photo builders' threads.
  explicit BRPhotoCacheParams(std::function<BRController*()> controller);

  ZRImageCacheParams* cacheParamsForPhoto(const ZRExploreKey& key) override;

 private:
  std::function<BRController*()> mController;
};
