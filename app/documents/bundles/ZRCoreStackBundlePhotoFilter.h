// ZRCoreStackBundlePhotoFilter ("bundle_photo_filter", effects): the photo filter's
// gradient kind, position and colours; its gradient angle turns with the photo.
#pragma once

#include "PCFullImageBundle.h"

#include <ZRCore/ZRColor.h>

class ZRCoreStackBundlePhotoFilter : public PCFullImageBundle {
 public:
  ZRCoreStackItem* photoStackItem() const { return stackItemAtIndex(0); }
  int32_t getFilterType() const;
  int32_t rotationPosition() const;
  float distancePosition() const;
  float transitionPosition() const;
  void updatePosition(int32_t angle, float distance, float transition);
  void setColor1(const ZRColor& color);
  ZRColor color1() const;
  void resetColor1();
  void setColor2(const ZRColor& color);
  ZRColor color2() const;
  void resetColor2();

  // The angle becomes (angle + the turn's angle) reduced into 0 up to 360.
  int32_t rotate(const ZRCoreRotateParams& params) override;
  bool isEqual(const ZRCoreStackNode& other) const override;

  // (angle + turn) reduced into [0, 360).
  static float wrappedAngle(float angle, float turn);
};
