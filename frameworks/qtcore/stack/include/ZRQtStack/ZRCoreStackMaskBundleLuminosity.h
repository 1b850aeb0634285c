// ZRCoreStackMaskBundleLuminosity: a mask that follows the photo's luminance between a
// low and a high level ("mask_bundle_id_luminosity"). Archived as "low" and "high" (0 to
// 1, low not above high), clamped on load.
#pragma once

#include <ZRQtStack/ZRCoreStackMaskBundle.h>
#include <ZRQtStack/ZRQtStackExport.h>

class ZRQTSTACK_EXPORT ZRCoreStackMaskBundleLuminosity : public ZRCoreStackMaskBundle {
 public:
  static const char* const kMaskBundleClassID;

  ZRCoreStackMaskBundleLuminosity();

  float low() const { return mLow; }
  float high() const { return mHigh; }
  // Clamped to 0 to 1; the two are swapped when low lies above high.
  void setLevels(float low, float high);
  bool usesPixels() const override { return true; }

  int32_t reset() override;
  int32_t createInfo(IZRCoreStackCreateArchiveDelegate* delegate, CFMutableDictionaryRef& info) override;
  int32_t loadInfo(IZRCoreStackLoadArchiveDelete* delegate, CFDictionaryRef info) override;
  bool isEqual(const ZRCoreStackNode& other) const override;

  int32_t createBrushImage(const ZRCoreStackCreateImageParams& params, ZRCoreImage* mask, ZRCoreImage*& out) override;

 protected:
  ~ZRCoreStackMaskBundleLuminosity() override;

 private:
  float mLow = 0.0f;
  float mHigh = 1.0f;
};
