// IPreviewSvcDiskCacheProvider: tells the preview service which disk cache holds the
// pictures of a photo, for requests that name none (the preflight of the grid). Called on
// the service's threads.
#pragma once

#include <ZRQtExplore/ZRExploreKey.h>
#include <ZRQtPreview/ZRImageCacheParams.h>
#include <ZRQtPreview/ZRQtPreviewExport.h>

class ZRQTPREVIEW_EXPORT IPreviewSvcDiskCacheProvider {
 public:
  virtual ~IPreviewSvcDiskCacheProvider() = default;
  // The parameters of the cache as a reference the caller releases (+1), or null for
  // none. The provider takes the reference itself: parameters merely lent to a service
  // thread could be released by the provider's own thread before the service retains them.
  virtual ZRImageCacheParams* getCache(const ZRExploreKey& key) = 0;
};
