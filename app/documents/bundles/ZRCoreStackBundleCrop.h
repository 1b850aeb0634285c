// ZRCoreStackBundleCrop ("bundle_crop", permanent in the develop group): straightens
// (item 0, rotation) and crops (item 1, "CropRect" in full-size pixels). It moves pixels:
// every change makes the controller build its mapping between the unprocessed and the
// developed photo again, and a turn of the photo turns the crop rectangle with it.
#pragma once

#include <ZRQtStack/ZRCoreStackBundle.h>
#include <ZRQtStack/ZRCoreStackGeometry.h>

class ZRCoreStackBundleCrop : public ZRCoreStackBundle, public IZRCoreStackBundleTranform {
 public:
  ZRCoreStackItem* rotationStackItem() const { return stackItemAtIndex(0); }
  ZRCoreStackItem* cropStackItem() const { return stackItemAtIndex(1); }
  ZRCoreFilter* rotationFilter() const;
  ZRCoreFilter* cropFilter() const;

  ZRCoreStackCropInfo cropInfo() const;
  void setCropInfo(const ZRCoreStackCropInfo& info);
  // The full-size rectangle of the cropped photo, computed once after each change (empty
  // without a controller).
  ZRRectF extentRectAt100();
  void resetExtent() { mExtent = ZRRectF{0, 0, 0, 0}; }
  void resetInverseTransform();

  int32_t reset() override;
  int32_t loadInfo(IZRCoreStackLoadArchiveDelete* delegate, CFDictionaryRef info) override;
  void childChanged(ZRCoreStackNode* node, CFStringRef key) override;
  void setEnabled(bool enabled) override;
  void didAddToParent() override;
  void willRemoveFromParent() override;
  int32_t rotate(const ZRCoreRotateParams& params) override;
  int32_t reloadInfo(CFDictionaryRef info) override;
  bool isDocChangeBundle() const override { return true; }
  int32_t createTransformedImage(const ZRCoreStackCreateImageParams& params, ZRCoreImage* image,
                                 ZRCoreImage*& out) override;

 private:
  ZRRectF mExtent = {0, 0, 0, 0};
};
