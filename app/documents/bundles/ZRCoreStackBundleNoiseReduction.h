// ZRCoreStackBundleNoiseReduction ("bundle_noise_reduction", develop and effects): noise
// reduction (item 0) whose result the blending-options item (item 1) blends back over
// the unprocessed image, and two preview-only display modes.
#pragma once

#include <ZRQtStack/ZRCoreStackBundle.h>

#include <ZRCore/ZRColor.h>

class ZRCoreStackBundleNoiseReduction : public ZRCoreStackBundle {
 public:
  ZRCoreStackItem* noiseReductionStackItem() const { return stackItemAtIndex(0); }
  ZRCoreStackItem* blendingOptionsStackItem() const { return stackItemAtIndex(1); }
  // Apply type 13 (a custom colour) with the colour.
  void setBlendApplyColor(const ZRColor& color);
  bool setShowLumaOnly(bool on);
  bool setShowEdgesOnly(bool on);

  bool isEqual(const ZRCoreStackNode& other) const override;
  int32_t createFiltersImage(const ZRCoreStackCreateImageParams& params, ZRCoreImage* image,
                             ZRCoreImage*& out) override;

 private:
  bool setPreviewSwitch(CFStringRef key, bool on);
};
