// ZRCoreStackBundleTransform ("bundle_transform", develop): corrects perspective
// (item 1), straightens (item 2) and enlarges (item 4 "BilinearScale", applied through
// the affine item 3); item 0 (barrel distortion) is driven by the lens correction and
// takes no part in this bundle's render. It moves pixels, so every change makes the
// controller build its point mapping again; a quarter turn of the photo swaps the
// perspective amounts.
//
// The pane shows the scale as whole steps from 0: the unit of one step is (2 − the
// table's minimum of "BilinearScale") / 100.
#pragma once

#include <ZRQtStack/ZRCoreStackBundle.h>
#include <ZRQtStack/ZRCoreStackGeometry.h>

class ZRCoreStackBundleTransform : public ZRCoreStackBundle, public IZRCoreStackBundleTranform {
 public:
  ZRCoreStackItem* barrelDistortionStackItem() const { return stackItemAtIndex(0); }
  ZRCoreStackItem* perspectiveTransform() const { return stackItemAtIndex(1); }
  ZRCoreStackItem* rotationTransform() const { return stackItemAtIndex(2); }
  ZRCoreStackItem* affineTransform() const { return stackItemAtIndex(3); }
  ZRCoreStackItem* bilinearScaleTransform() const { return stackItemAtIndex(4); }

  void initScaleInfo();
  float scaleUnit() const { return mScaleUnit; }
  int32_t getScale();
  void setScale(int32_t steps);
  void resetScale();
  void resetInverseTransform();

  int32_t reset() override;
  int32_t loadInfo(IZRCoreStackLoadArchiveDelete* delegate, CFDictionaryRef info) override;
  void childChanged(ZRCoreStackNode* node, CFStringRef key) override;
  void setEnabled(bool enabled) override;
  void didAddToParent() override;
  void willRemoveFromParent() override;
  // Kind 3: horizontal = vertical, vertical = −horizontal; kind 2: horizontal =
  // −vertical, vertical = horizontal; other kinds 1005 with the amounts unchanged.
  int32_t rotate(const ZRCoreRotateParams& params) override;
  int32_t initWithBundleInfo(ZRCoreStackBundleInfo* info) override;
  int32_t reloadInfo(CFDictionaryRef info) override;
  bool isEqual(const ZRCoreStackNode& other) const override;
  bool isDocChangeBundle() const override { return true; }
  int32_t createFiltersImage(const ZRCoreStackCreateImageParams& params, ZRCoreImage* image,
                             ZRCoreImage*& out) override;
  int32_t createTransformedImage(const ZRCoreStackCreateImageParams& params, ZRCoreImage* image,
                                 ZRCoreImage*& out) override;

 private:
  float mScaleUnit = 0.0f;
};
