// BrowserItemUserFlag: the like flag as grid items, the like/dislike widgets and metadata
// edits carry it. The catalogue keeps another encoding (ZRMetaDataUserFlags: 0 none,
// 2 disliked, 4 liked); the browse module converts between the two.
#pragma once

#include <stdint.h>

typedef int32_t BrowserItemUserFlag;
enum : BrowserItemUserFlag {
  kBrowserItemUserFlagUnchanged = -1,  // in an edit: leave the flag as it is
  kBrowserItemUserFlagNone = 0,
  kBrowserItemUserFlagDisliked = 1,
  kBrowserItemUserFlagLiked = 2,
};
