// ZRCoreStackBundleBlackAndWhite ("bundle_black_and_white", develop): colour response
// (item 0) with automatic colour response ("auto_adjust"), film grain (item 1) and the
// conversion to grey (item 2, the black-and-white filter the effects bundle also uses, at
// its defaults: grey by luminosity, no tone or toner). The colour response only moves each
// range's luminosity; the grey is what makes it a black-and-white photo. Grain moves all
// three channels alike, so it keeps its place before the grey. Archives written without
// item 2 load with it at its defaults, and so come out grey.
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
