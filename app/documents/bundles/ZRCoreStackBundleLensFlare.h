// ZRCoreStackBundleLensFlare ("bundle_lens_flare", effects): the flare (item 0) with a
// cross-process look (item 1, which renders the curves) and vibrance (item 2). The pane
// shows the ray amount "LensFlareAmount1" as whole rays: one ray is (maximum − minimum)
// / 100 of the table's range. The sun and camera positions are normalised to 0 .. 1 and
// turn with the photo.
#pragma once

#include "PCCurveLookBundle.h"

class ZRCoreStackBundleLensFlare : public PCCurveLookBundle {
 public:
  ZRCoreStackItem* lensFlareStackItem() const { return stackItemAtIndex(0); }
  ZRCoreStackItem* crossProcessStackItem() const { return stackItemAtIndex(1); }
  ZRCoreStackItem* vibranceStackItem() const { return stackItemAtIndex(2); }

  void initCrossProcessAmount();
  void initRayInfo();
  float rayUnit() const { return mRayUnit; }
  // Rounded to the nearest ray: the amount is stored as a float.
  int32_t getRayCount();
  void setRayCount(int32_t rays);
  void resetRayCount();
  int32_t getLensFlareStype() const;
  void setLightSrcCenterPoint(float x, float y);
  void setCameraCenterPoint(float x, float y);

  int32_t reset() override;
  int32_t createInfo(IZRCoreStackCreateArchiveDelegate* delegate, CFMutableDictionaryRef& info) override;
  int32_t initWithBundleInfo(ZRCoreStackBundleInfo* info) override;
  // Kind 2 (clockwise): (x, y) → (1 − y, x); kind 3: (y, 1 − x); any other kind 1005 with
  // the positions unchanged.
  int32_t rotate(const ZRCoreRotateParams& params) override;

 protected:
  ZRCoreFilter* curvesFilter() const override;

 private:
  float mRayUnit = 0.0f;
};
