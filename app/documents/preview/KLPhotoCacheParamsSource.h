// KLPhotoCacheParamsSource: where a photo builder finds the disk-cache parameters of a
// catalogued photo: the browse module's. The application installs its source while its
// main window lives; with none installed a builder makes no parameters. Asked from any
// thread that builds a photo, so installing happens before such threads start and
// uninstalling after they are done.
#pragma once

#include <ZRQtExplore/ZRExploreKey.h>
#include <ZRQtPreview/ZRImageCacheParams.h>

class KLPhotoCacheParamsSource {
 public:
  virtual ~KLPhotoCacheParamsSource() = default;

  // The photo's parameters (+1, the caller's), or null when the browse module does not run.
  virtual ZRImageCacheParams* cacheParamsForPhoto(const ZRExploreKey& key) = 0;

  // The source installed now, or null; installing another replaces it, and uninstalling a
  // source that is not installed changes nothing.
  static KLPhotoCacheParamsSource* installed();
  static void install(KLPhotoCacheParamsSource* source);
  static void uninstall(KLPhotoCacheParamsSource* source);
};
