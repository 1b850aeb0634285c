// A mask of a layer: a one-channel grey group whose image says how much of the layer
// shows. The layer's layer mask is the mask of mask type 1. A mask's image carries image
// type 5 (kZRImageTypeLayerMask), or 6 when the mask is read inverted.
#pragma once

#include "CChannelGroup.h"

class CImageMask : public CChannelGroup {
 public:
  CImageMask();

  // +1: a new mask with one mask channel over the bounds at the depth, id `second` and the
  // channel's external id "Mask <first>-<second>"; null without memory.
  static CImageMask* Create(ZRRect bounds, int32_t depth, int32_t first, int32_t second);
  // A new mask (+1 in `out`) with the group copied (shallow or deep) and the mask's flags.
  // On failure `out` holds the incomplete copy, which the caller releases.
  int32_t CreateCopy(CImageMask*& out, bool shallow);

  // The group's record and the mask's keys.
  int32_t Load(CFDictionaryRef record) override;
  CFDictionaryRef GetInfoCopy() override;
  // Creates the image when missing, then fills it with 255 (fully revealing) and stamps
  // its image type.
  int32_t CreateImage() override;

  uint8_t GetDefaultColor() const { return mDefaultColor; }
  void SetDefaultColor(uint8_t color) { mDefaultColor = color; }
  bool GetEnabled() const { return mEnabled; }
  void SetEnabled(bool enabled) { mEnabled = enabled; }
  bool GetInverted() const { return mInverted; }
  // Also re-stamps an existing image's type.
  void SetInverted(bool inverted);
  bool GetTrimask() const { return mTrimask; }
  void SetTrimask(bool trimask) { mTrimask = trimask; }
  bool GetPositionRelativeToLayer() const { return mPositionRelativeToLayer; }
  void SetPositionRelativeToLayer(bool relative) { mPositionRelativeToLayer = relative; }
  int32_t GetMaskType() const { return mMaskType; }
  void SetMaskType(int32_t type) { mMaskType = type; }

 private:
  void StampImageType();

  uint8_t mDefaultColor = 255;  // the mask value outside the mask's bounds
  bool mEnabled = true;
  bool mInverted = false;
  bool mTrimask = false;
  bool mPositionRelativeToLayer = false;
  int32_t mMaskType = 0;
};
