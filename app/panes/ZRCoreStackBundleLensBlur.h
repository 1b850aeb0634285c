// ZRCoreStackBundleLensBlur ("bundle_lens_blur", effects): the painted brush is the depth
// mask of the blur, not a mask of the effect, so the framework does not mask the effect
// with it.
#pragma once

#include <ZRQtCore/ZRCoreStackBundle.h>

class ZRCoreStackBundleLensBlur : public ZRCoreStackBundle {
 public:
  bool applyBrush() const override { return false; }
};
