// ZRCoreStackBundleToneEnhancer ("bundle_tone", "bundle_curves", "bundle_tone_enhancer"):
// the tone enhancer with the curves of its pane and auto tone. The automatic values are
// computed once from a mip of the photo, applied to item 0, recomputed lazily before a
// render when missing, archived only as the flag "auto_adjust" and left out of
// comparisons. With the keep flag, switching auto tone on saves the seven manual tone
// values and switching it off writes them back.
#pragma once

#include "ZRCoreStackBundleCurvesData.h"

#include <ZRQtStack/ZRCoreStackBundle.h>

class ZRCoreStackBundleToneEnhancer : public ZRCoreStackBundle, public ZRCoreStackBundleCurvesData {
 public:
  static const CFStringRef kManualKeys[7];

  ZRCoreStackBundleToneEnhancer();
  ~ZRCoreStackBundleToneEnhancer() override;

  ZRCoreFilter* filter() const;
  int32_t setAutoAdjust(bool on, bool keepManualValues);
  void setAutoAdjustValues(CFDictionaryRef values);
  CFDictionaryRef autoAdjustValues() const { return mAutoValues; }  // lent, or null
  int32_t updateAutoAdjustValues();
  bool autoAdjust() const override { return mAutoAdjust; }
  // The curves of the pane into the filter's tables: set 1 the composite in all three
  // channels, set 2 red, green and blue (the given curve for its own type).
  void updateCurves(ZRBezierCurveType type, ZRBezierCurve* curve);

  int32_t reset() override;
  int32_t createInfo(IZRCoreStackCreateArchiveDelegate* delegate, CFMutableDictionaryRef& info) override;
  int32_t loadInfo(IZRCoreStackLoadArchiveDelete* delegate, CFDictionaryRef info) override;
  int32_t initWithBundleInfo(ZRCoreStackBundleInfo* info) override;
  int32_t createInfoUndo(CFMutableDictionaryRef& info) override;
  int32_t reloadInfo(CFDictionaryRef info) override;
  bool isEqual(const ZRCoreStackNode& other) const override;
  int32_t prepareToCreateImage() override;

 private:
  void readAutoFlag(CFDictionaryRef info);
  int32_t applyAutoValues();

  bool mAutoAdjust = false;
  CFDictionaryRef mAutoValues = nullptr;  // retained
  float mManualValues[7] = {0, 0, 0, 0, 0, 0, 0};
};
