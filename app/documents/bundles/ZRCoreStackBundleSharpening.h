// ZRCoreStackBundleSharpening ("bundle_sharpening", develop and effects): high pass,
// progressive and unsharp-mask sharpening, switched on by the pane, then colour
// protection, which blends the sharpened image with the unsharpened one.
#pragma once

#include "PCSwitchableBundle.h"

// Puts names on the numbered members of the switchable base: 0 progressive, 1 unsharp mask, 2 high
// pass, 3 colour protection. These numbers must stay in step with the class names passed by the
// constructor, or an accessor would reach another filter. The sharpeners have switches here;
// protection has none, because createFiltersImage turns it off and on around the base's work.
class ZRCoreStackBundleSharpening : public PCSwitchableBundle {
 public:
  ZRCoreStackBundleSharpening();
  void initDefaults() override;

  ZRCoreStackItem* progressiveStackItem() const { return member(0); }
  ZRCoreStackItem* unsharpMaskStackItem() const { return member(1); }
  ZRCoreStackItem* highPassStackItem() const { return member(2); }
  ZRCoreStackItem* protectColorsStackItem() const { return member(3); }
  void setProgressiveStackItem(ZRCoreStackItem* item) { setMember(0, item); }
  void setUnsharpMaskStackItem(ZRCoreStackItem* item) { setMember(1, item); }
  void setHighPassStackItem(ZRCoreStackItem* item) { setMember(2, item); }
  void setProtectColorsStackItem(ZRCoreStackItem* item) { setMember(3, item); }

  bool isHighPassFilterEnabled() const { return memberEnabled(2); }
  void setHighPassFilterEnabled(bool on) { setMemberEnabled(2, on); }
  bool isProgressiveFilterEnabled() const { return memberEnabled(0); }
  void setProgressiveFilterEnabled(bool on) { setMemberEnabled(0, on); }
  bool isUnsharpMaskFilterEnabled() const { return memberEnabled(1); }
  void setUnsharpMaskFilterEnabled(bool on) { setMemberEnabled(1, on); }

  // On success the caller owns one reference to the output, even when it is the input image
  // itself; on failure the output is null.
  int32_t createFiltersImage(const ZRCoreStackCreateImageParams& params, ZRCoreImage* image,
                             ZRCoreImage*& out) override;
};
