/*
 * Defines the default size limit.
 */
#include <ZRQtPreview/ZRImageCacheParams.h>

// 2^31 overflows a 32-bit int, hence the LL.
const int64_t ZRImageCacheParams::kDefaultMaxSize = 2LL * 1024 * 1024 * 1024;
