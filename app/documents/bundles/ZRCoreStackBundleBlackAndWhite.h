// ZRCoreStackBundleBlackAndWhite ("bundle_black_and_white", develop): colour response
// (item 0) with automatic colour response ("auto_adjust") and film grain (item 1).
#pragma once

#include "PCAutoFunction.h"

#include <ZRQtStack/ZRCoreStackBundle.h>

class ZRCoreStackBundleBlackAndWhite : public ZRCoreStackBundle {
 public:
  ZRCoreStackBundleBlackAndWhite();

  int32_t setAutoAdjust(bool on);
  void setAutoAdjustValues(CFDictionaryRef values) { mAuto.setValues(values); }
  CFDictionaryRef autoAdjustValues() const { return mAuto.values(); }
  int32_t updateAutoAdjustValues() { return mAuto.update(stackItemAtIndex(0)); }
  bool autoAdjust() const override { return mAuto.isOn(); }

  int32_t reset() override;
  int32_t createInfo(IZRCoreStackCreateArchiveDelegate* delegate, CFMutableDictionaryRef& info) override;
  int32_t loadInfo(IZRCoreStackLoadArchiveDelete* delegate, CFDictionaryRef info) override;
  int32_t reloadInfo(CFDictionaryRef info) override;
  bool isEqual(const ZRCoreStackNode& other) const override;
  int32_t prepareToCreateImage() override;

 private:
  PCAutoFunction mAuto;
};
