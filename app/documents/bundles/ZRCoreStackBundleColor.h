// ZRCoreStackBundleColor ("bundle_color", "bundle_color_enhancer", effects): the colour
// enhancer with auto colour ("auto_adjust") and the white-balance presets
// ("white_balance"), in relative units only.
#pragma once

#include "PCAutoFunction.h"

#include <ZRQtStack/ZRCoreStackBundle.h>

// Item 0 holds the colour parameters, and this class keeps only the state around them: the
// automatic adjustment in mAuto, which is given that item when its values are updated, and the
// white-balance mode with its own dictionary of values.
class ZRCoreStackBundleColor : public ZRCoreStackBundle {
 public:
  ZRCoreStackBundleColor();
  ~ZRCoreStackBundleColor() override;

  ZRCoreStackItem* colorStackItem() const { return stackItemAtIndex(0); }
  ZRCoreFilter* colorFilter() const;
  int32_t setAutoAdjust(bool on);
  void setAutoAdjustValues(CFDictionaryRef values) { mAuto.setValues(values); }
  CFDictionaryRef autoAdjustValues() const { return mAuto.values(); }
  int32_t updateAutoAdjustValues() { return mAuto.update(colorStackItem()); }
  bool autoAdjust() const override { return mAuto.isOn(); }
  void setWhiteBalance(int32_t mode);
  int32_t whiteBalance() const { return mWhiteBalance; }
  void updateWhiteBalanceValues();
  void setWhiteBalanceValues(CFDictionaryRef values);
  CFDictionaryRef whiteBalanceValues() const { return mWhiteBalanceValues; }
  int32_t applySettings(CFDictionaryRef values);

  int32_t reset() override;
  int32_t createInfo(IZRCoreStackCreateArchiveDelegate* delegate, CFMutableDictionaryRef& info) override;
  int32_t loadInfo(IZRCoreStackLoadArchiveDelete* delegate, CFDictionaryRef info) override;
  int32_t reloadInfo(CFDictionaryRef info) override;
  bool isEqual(const ZRCoreStackNode& other) const override;
  int32_t prepareToCreateImage() override;

 private:
  PCAutoFunction mAuto;
  int32_t mWhiteBalance = 0;
  // This reference is owned here, so a replacement must retain the new dictionary and release the
  // old one. whiteBalanceValues() lends it without a retain: a caller that needs it past the next
  // change must retain it.
  CFDictionaryRef mWhiteBalanceValues = nullptr;  // retained
};
