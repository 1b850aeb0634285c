// ZRCoreStackMaskBundleColor: a mask of the pixels near a colour ("mask_bundle_id_color").
// Archived as "color" (red, green, blue, 0 to 1) and "range" (0 to 1), clamped on load.
#pragma once

#include <ZRQtStack/ZRCoreStackMaskBundle.h>
#include <ZRQtStack/ZRQtStackExport.h>

#include <ZRCore/ZRGeometry.h>

class ZRQTSTACK_EXPORT ZRCoreStackMaskBundleColor : public ZRCoreStackMaskBundle {
 public:
  static const char* const kMaskBundleClassID;

  ZRCoreStackMaskBundleColor();

  ZRVec3F color() const { return mColor; }
  void setColor(ZRVec3F color);
  float range() const { return mRange; }
  void setRange(float range);

  int32_t reset() override;
  int32_t createInfo(IZRCoreStackCreateArchiveDelegate* delegate, CFMutableDictionaryRef& info) override;
  int32_t loadInfo(IZRCoreStackLoadArchiveDelete* delegate, CFDictionaryRef info) override;
  bool isEqual(const ZRCoreStackNode& other) const override;

  int32_t createBrushImage(const ZRCoreStackCreateImageParams& params, ZRCoreImage* mask, ZRCoreImage*& out) override;

 protected:
  ~ZRCoreStackMaskBundleColor() override;

 private:
  ZRVec3F mColor = {0.5f, 0.5f, 0.5f};
  float mRange = 0.25f;
};
