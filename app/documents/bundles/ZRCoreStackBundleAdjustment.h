// ZRCoreStackBundleAdjustment ("bundle_adjustment", the local adjustments): tone (item 0)
// and colour (item 1) under a gradient mask. A new adjustment starts one stop darker; its
// first gradient starts from an empty mask; undo and redo rebuild the gradient mask from
// its first shape.
#pragma once

#include <ZRQtStack/ZRCoreStackBundle.h>

class ZRCoreStackBundleAdjustment : public ZRCoreStackBundle {
 public:
  void initExposure();

  int32_t initWithBundleInfo(ZRCoreStackBundleInfo* info) override;
  int32_t addBug(CFDictionaryRef shape) override;
  int32_t reloadInfo(CFDictionaryRef info) override;
  bool isEqual(const ZRCoreStackNode& other) const override;
  int32_t defaultMaskType() const override { return 2; }
};
