// ZRCoreStackBundleBlur ("bundle_blur", effects): Gaussian, motion, radial, surface and
// box blur, switched on by the pane; motion or radial blur with a smoothing of 1 or more
// get one more Gaussian pass of that radius.
#pragma once

#include "PCSwitchableBundle.h"

class ZRCoreStackBundleBlur : public PCSwitchableBundle {
 public:
  ZRCoreStackBundleBlur();
  void initDefaults() override;

  ZRCoreStackItem* gaussianBlurStackItem() const { return member(0); }
  ZRCoreStackItem* motionBlurStackItem() const { return member(1); }
  ZRCoreStackItem* radialBlurStackItem() const { return member(2); }
  ZRCoreStackItem* surfaceBlurStackItem() const { return member(3); }
  ZRCoreStackItem* boxBlurStackItem() const { return member(4); }
  void setGaussianBlurStackItem(ZRCoreStackItem* item) { setMember(0, item); }
  void setMotionBlurStackItem(ZRCoreStackItem* item) { setMember(1, item); }
  void setRadialBlurStackItem(ZRCoreStackItem* item) { setMember(2, item); }
  void setSurfaceBlurStackItem(ZRCoreStackItem* item) { setMember(3, item); }
  void setBoxBlurStackItem(ZRCoreStackItem* item) { setMember(4, item); }

  bool isGaussianBlurFilterEnabled() const { return memberEnabled(0); }
  void setGaussianBlurFilterEnabled(bool on) { setMemberEnabled(0, on); }
  bool isMotionBlurFilterEnabled() const { return memberEnabled(1); }
  void setMotionBlurFilterEnabled(bool on) { setMemberEnabled(1, on); }
  bool isRadialBlurFilterEnabled() const { return memberEnabled(2); }
  void setRadialBlurFilterEnabled(bool on) { setMemberEnabled(2, on); }
  bool isSurfaceBlurFilterEnabled() const { return memberEnabled(3); }
  void setSurfaceBlurFilterEnabled(bool on) { setMemberEnabled(3, on); }
  bool isBoxBlurFilterEnabled() const { return memberEnabled(4); }
  void setBoxBlurFilterEnabled(bool on) { setMemberEnabled(4, on); }
  void setRadialBlurCenterPoint(float x, float y);
  // The radius of the extra pass: the motion blur's smoothing when it is on, else the
  // radial blur's when it is on, else 0.
  int32_t smoothing() const;

  int32_t createFiltersImage(const ZRCoreStackCreateImageParams& params, ZRCoreImage* image,
                             ZRCoreImage*& out) override;
};
