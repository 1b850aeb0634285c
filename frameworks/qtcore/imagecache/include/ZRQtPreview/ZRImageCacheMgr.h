// ZRImageCacheMgr: hands out the disk caches of pictures. One ZRImageCache object serves
// each index database file in the process, however often and from wherever it is asked
// for; a second process that opens the same files sees the same entries.
//
// Thread-safe.
#pragma once

#include <ZRQtPreview/ZRImageCache.h>
#include <ZRQtPreview/ZRImageCacheParams.h>
#include <ZRQtPreview/ZRQtPreviewExport.h>

#include <stdint.h>

class ZRQTPREVIEW_EXPORT ZRImageCacheMgr {
 public:
  // +1 in `cache`: the cache of the parameters (borrowed), opened on first use. Its folder
  // is the parameters' folder, created for this user alone (0700) when missing; when the
  // root it lies in is missing (an unmounted volume) or is not this user's own folder, the
  // folder of the same name under the default root is used instead (logged). 1005 for
  // null parameters or a missing database file; 1026 without a Qt application object;
  // 1025 for an index written by a newer version; the database's failure otherwise.
  static int32_t getCacheCopy(ZRImageCacheParams* params, ZRImageCache*& cache);

  // The default root of cache folders: "KestinBrowseCache" in the user's cache folder
  // ($XDG_CACHE_HOME/Mavrel).
  static ZRQtPath defaultCacheRoot();

  // Closes the caches nobody holds any more (their threads end, their index closes); the
  // manager keeps the others. For shut-down and tests.
  static void closeUnused();
};
