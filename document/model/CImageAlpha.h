// The document's alpha group: the host's extra alpha channels in one group (image type 4).
// Its channels have channel type 2 and host type 19.
#pragma once

#include "CChannelGroup.h"

class CImageAlpha : public CChannelGroup {
 public:
  CImageAlpha();

  // +1: a new group with `count` alpha channels named "Alpha-0", "Alpha-1" ... over the
  // bounds at the depth (no channels for a count below 1); no image. Null without memory.
  static CImageAlpha* CreateWithParams(ZRRect bounds, int32_t depth, int32_t count);
  // A new group (+1 in `out`), shallow or deep; on failure `out` holds the incomplete copy,
  // which the caller releases.
  int32_t CreateCopy(CImageAlpha*& out, bool shallow);
};
