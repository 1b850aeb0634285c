/*
 * Gives access to the photo filter's gradient settings, which live as parameters of item 0, and
 * keeps the gradient's direction fixed to the picture when the photo is turned. Getters answer
 * zero when the item is missing and the position setter does nothing. Turning reads the angle
 * first, lets the base class rotate, and then stores the wrapped sum.
 */
#include "ZRCoreStackBundlePhotoFilter.h"

#include "PCBundleSupport.h"

#include <ZRQtStack/ZRCoreStackGeometry.h>
#include <ZRQtStack/ZRFilterParameterKeys.h>

#include <ZRCore/ZRErrors.h>

#include <cmath>

namespace {
const CFStringRef kAngle = CFSTR(ZRPARAM_PhotoRotationAngle);
}

int32_t ZRCoreStackBundlePhotoFilter::getFilterType() const {
  ZRCoreStackItem* item = photoStackItem();
  return item ? item->paramInt(CFSTR(ZRPARAM_PhotoGradientType)) : 0;
}

int32_t ZRCoreStackBundlePhotoFilter::rotationPosition() const {
  ZRCoreStackItem* item = photoStackItem();
  // The cast cuts off the fraction, so a stored 359.9 reads as 359.
  return item ? static_cast<int32_t>(item->paramFloat(kAngle)) : 0;
}

float ZRCoreStackBundlePhotoFilter::distancePosition() const {
  ZRCoreStackItem* item = photoStackItem();
  return item ? item->paramFloat(CFSTR(ZRPARAM_PhotoDistance)) : 0.0f;
}

float ZRCoreStackBundlePhotoFilter::transitionPosition() const {
  ZRCoreStackItem* item = photoStackItem();
  return item ? item->paramFloat(CFSTR(ZRPARAM_PhotoTransitionAmount)) : 0.0f;
}

void ZRCoreStackBundlePhotoFilter::updatePosition(int32_t angle, float distance, float transition) {
  ZRCoreStackItem* item = photoStackItem();
  if (!item) return;
  item->setParamFloat(kAngle, static_cast<float>(angle));
  item->setParamFloat(CFSTR(ZRPARAM_PhotoDistance), distance);
  item->setParamFloat(CFSTR(ZRPARAM_PhotoTransitionAmount), transition);
}

void ZRCoreStackBundlePhotoFilter::setColor1(const ZRColor& color) {
  pcbundle::setColorParam(photoStackItem(), CFSTR(ZRPARAM_PhotoColor1), color);
}
ZRColor ZRCoreStackBundlePhotoFilter::color1() const { return pcbundle::colorParam(photoStackItem(), CFSTR(ZRPARAM_PhotoColor1)); }
void ZRCoreStackBundlePhotoFilter::resetColor1() {
  if (ZRCoreStackItem* item = photoStackItem()) item->resetKey(CFSTR(ZRPARAM_PhotoColor1));
}
void ZRCoreStackBundlePhotoFilter::setColor2(const ZRColor& color) {
  pcbundle::setColorParam(photoStackItem(), CFSTR(ZRPARAM_PhotoColor2), color);
}
ZRColor ZRCoreStackBundlePhotoFilter::color2() const { return pcbundle::colorParam(photoStackItem(), CFSTR(ZRPARAM_PhotoColor2)); }
void ZRCoreStackBundlePhotoFilter::resetColor2() {
  if (ZRCoreStackItem* item = photoStackItem()) item->resetKey(CFSTR(ZRPARAM_PhotoColor2));
}

float ZRCoreStackBundlePhotoFilter::wrappedAngle(float angle, float turn) {
  const double sum = static_cast<double>(angle) + static_cast<double>(turn);
  // Floor rounds towards minus infinity, which brings negative sums into range too: 300 + 90 = 390
  // gives 390 - 360 = 30, and 0 - 90 = -90 gives -90 + 360 = 270. A plain remainder would leave
  // -90.
  return static_cast<float>(sum - 360.0 * std::floor(sum / 360.0));
}

int32_t ZRCoreStackBundlePhotoFilter::rotate(const ZRCoreRotateParams& params) {
  ZRCoreStackItem* item = photoStackItem();
  // Read before the base class rotates, so the turn is added to the old angle exactly once,
  // whatever the base does to the parameter.
  const float angle = item ? item->paramFloat(kAngle) : 0.0f;
  const int32_t result = PCFullImageBundle::rotate(params);
  if (result != kZRNoErr) return PC_LOGGED(result);
  if (item) item->setParamFloat(kAngle, wrappedAngle(angle, params.angle));
  return kZRNoErr;
}

bool ZRCoreStackBundlePhotoFilter::isEqual(const ZRCoreStackNode& other) const {
  // The type test comes first, so a bundle of another class is unequal even if its base contents
  // match.
  return dynamic_cast<const ZRCoreStackBundlePhotoFilter*>(&other) && ZRCoreStackBundle::isEqual(other);
}
