// ZRCoreStackBundleEffectsBlackAndWhite ("bundle_effects_black_and_white", effects):
// colour response (item 0) or channel mixer (item 1), the black-and-white conversion with
// its toner (item 2) and film grain (item 3). Two automatic functions: colour response
// ("auto_color_response", into item 0) and tone ("auto_tone", into item 2: the tone
// enhancer's analysis with its keys renamed to the black-and-white ones).
#pragma once

#include "PCAutoFunction.h"

#include <ZRQtStack/ZRCoreStackBundle.h>

#include <ZRCore/ZRColor.h>

class ZRCoreStackBundleEffectsBlackAndWhite : public ZRCoreStackBundle {
 public:
  ZRCoreStackBundleEffectsBlackAndWhite();

  ZRCoreStackItem* colorResponseStackItem() const { return stackItemAtIndex(0); }
  ZRCoreStackItem* channelMixerStackItem() const { return stackItemAtIndex(1); }
  ZRCoreStackItem* blackAndWhiteStackItem() const { return stackItemAtIndex(2); }
  ZRCoreStackItem* filmGrainStackItem() const { return stackItemAtIndex(3); }

  int32_t setAutoColorResponse(bool on);
  int32_t setAutoTone(bool on);
  bool autoColorResponse() const { return mAutoColorResponse.isOn(); }
  bool autoTone() const { return mAutoTone.isOn(); }
  void setAutoColorResponseValues(CFDictionaryRef values) { mAutoColorResponse.setValues(values); }
  void setAutoToneValues(CFDictionaryRef values) { mAutoTone.setValues(values); }
  CFDictionaryRef autoColorResponseValues() const { return mAutoColorResponse.values(); }
  CFDictionaryRef autoToneValues() const { return mAutoTone.values(); }
  int32_t updateAutoColorResponseValues() { return mAutoColorResponse.update(colorResponseStackItem()); }
  // The tone enhancer's analysis, renamed: blacks, whites, brightness, contrast, shadows
  // and highlights of the black-and-white item.
  int32_t updateAutoToneValues();
  bool autoAdjust() const override { return autoColorResponse() || autoTone(); }

  bool isColorResponseEnabled() const;
  void setColorResponseEnabled(bool on);
  bool isChannelMixerEnabled() const;
  void setChannelMixerEnabled(bool on);
  void updateTonerType(float balance, float hiliteAmount, float shadowAmount);
  void getTonerType(float& balance, float& hiliteAmount, float& shadowAmount) const;
  void setTonerHiliteColor(const ZRColor& color);
  ZRColor tonerHiliteColor() const;
  void resetTonerHiliteColor();
  void setTonerShadowColor(const ZRColor& color);
  ZRColor tonerShadowColor() const;
  void resetTonerShadowColor();
  void initDefaults();

  bool isDefault() const override;
  int32_t reset() override;
  int32_t createInfo(IZRCoreStackCreateArchiveDelegate* delegate, CFMutableDictionaryRef& info) override;
  int32_t loadInfo(IZRCoreStackLoadArchiveDelete* delegate, CFDictionaryRef info) override;
  int32_t initWithBundleInfo(ZRCoreStackBundleInfo* info) override;
  int32_t reloadInfo(CFDictionaryRef info) override;
  bool isEqual(const ZRCoreStackNode& other) const override;
  int32_t prepareToCreateImage() override;

 private:
  int32_t prepareTone();

  PCAutoFunction mAutoColorResponse;
  PCAutoFunction mAutoTone;
};
