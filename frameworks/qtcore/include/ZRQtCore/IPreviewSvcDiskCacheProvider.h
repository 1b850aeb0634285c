// IPreviewSvcDiskCacheProvider: tells the preview service which disk cache holds the
// pictures of a photo, for requests that name none (the preflight of the grid). Called on
// the service's threads.
#pragma once

#include <ZRQtCore/ZRExploreKey.h>
#include <ZRQtCore/ZRImageCacheParams.h>
#include <ZRQtCore/ZRQtCoreExport.h>

class ZRQTCORE_EXPORT IPreviewSvcDiskCacheProvider {
 public:
  virtual ~IPreviewSvcDiskCacheProvider() = default;
  // The parameters of the cache (lent, not retained), or null for none.
  virtual ZRImageCacheParams* getCache(const ZRExploreKey& key) = 0;
};
