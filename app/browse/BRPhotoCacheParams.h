// BRPhotoCacheParams: the browse controller's disk-cache parameters of a photo for the photo
// builders, from the browse module that runs now.
#pragma once

#include "KLPhotoCacheParamsSource.h"

class BRPhotoCacheParams : public KLPhotoCacheParamsSource {
 public:
  ZRImageCacheParams* cacheParamsForPhoto(const ZRExploreKey& key) override;
};
