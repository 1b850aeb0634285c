/*
 * Applies the photo's geometry in a fixed order: perspective, straightening, then an enlargement
 * about the centre, with each stage taking the image the previous one made. The scale is stored as
 * a factor in the bilinear scale item but shown to callers as whole steps around 1.0. The
 * controller keeps an inverse transform that depends on this geometry, so changes to children,
 * parent, enabled state or archived content end by resetting it.
 */
#include "ZRCoreStackBundleTransform.h"

#include "PCBundleSupport.h"

#include <ZRQtStack/ZRCoreFilterGeometry.h>
#include <ZRQtPixels/ZRCoreImage.h>
#include <ZRQtStack/ZRCoreStackCtrlr.h>
#include <ZRQtStack/ZRCoreStackImageParams.h>
#include <ZRQtStack/ZRCoreStackItem.h>
#include <ZRQtStack/ZRFilterParameterKeys.h>

#include <ZRCore/ZRErrors.h>

#include <QMatrix4x4>
#include <QVector>

namespace {
const CFStringRef kScale = CFSTR(ZRPARAM_BilinearScale);
const CFStringRef kVertical = CFSTR(ZRPARAM_PerspectiveTransformVerticalAmount);
const CFStringRef kHorizontal = CFSTR(ZRPARAM_PerspectiveTransformHorizontalAmount);
}  // namespace

void ZRCoreStackBundleTransform::resetInverseTransform() {
  if (ZRCoreStackCtrlr* ctrlr = stackCtrlr()) ctrlr->resetInverseTransform();
}

// Derives the size of one step from the parameter's minimum: a minimum of 1.0 gives (2.0 - 1.0) /
// 100 = 0.01. Zero means not known yet, so a call made before the item exists leaves it at zero
// and a later call tries again.
void ZRCoreStackBundleTransform::initScaleInfo() {
  if (mScaleUnit != 0.0f) return;
  ZRCoreStackItem* item = bilinearScaleTransform();
  const ZRCoreFilterParamInfo* info = item ? item->filter()->paramInfo(kScale) : nullptr;
  if (!info) return;
  mScaleUnit = static_cast<float>((2.0 - info->minimum) / 100.0);
}

// The inverse of setScale: with a unit of 0.01 a stored factor of 1.2 gives 20 steps. Rounding is
// needed because 1.2 - 1.0 is not exact in floating point. Without an item the answer is 0,
// meaning no enlargement.
int32_t ZRCoreStackBundleTransform::getScale() {
  initScaleInfo();
  ZRCoreStackItem* item = bilinearScaleTransform();
  if (!item) return 0;
  return pcbundle::roundedSteps(item->paramFloat(kScale) - 1.0f, mScaleUnit);
}

// Zero steps is the neutral factor 1.0; with a unit of 0.01, 20 steps store 1.2 and -10 steps
// store 0.9.
void ZRCoreStackBundleTransform::setScale(int32_t steps) {
  initScaleInfo();
  if (ZRCoreStackItem* item = bilinearScaleTransform()) {
    item->setParamFloat(kScale, static_cast<float>(steps) * mScaleUnit + 1.0f);
  }
}

void ZRCoreStackBundleTransform::resetScale() {
  if (ZRCoreStackItem* item = bilinearScaleTransform()) item->resetKey(kScale);
}

int32_t ZRCoreStackBundleTransform::initWithBundleInfo(ZRCoreStackBundleInfo* info) {
  const int32_t result = ZRCoreStackBundle::initWithBundleInfo(info);
  if (result != kZRNoErr) return PC_LOGGED(result);
  initScaleInfo();
  return kZRNoErr;
}

// Parameter edits in the items arrive here, so the cached images and the controller's inverse are
// both dropped after a change.
void ZRCoreStackBundleTransform::childChanged(ZRCoreStackNode* node, CFStringRef key) {
  ZRCoreStackBundle::childChanged(node, key);
  invalidate(2, 2);
  resetInverseTransform();
}

void ZRCoreStackBundleTransform::didAddToParent() {
  ZRCoreStackBundle::didAddToParent();
  resetInverseTransform();
}

void ZRCoreStackBundleTransform::willRemoveFromParent() {
  ZRCoreStackBundle::willRemoveFromParent();
  resetInverseTransform();
}

void ZRCoreStackBundleTransform::setEnabled(bool enabled) {
  ZRCoreStackBundle::setEnabled(enabled);
  resetInverseTransform();
}

int32_t ZRCoreStackBundleTransform::loadInfo(IZRCoreStackLoadArchiveDelete* delegate, CFDictionaryRef info) {
  const int32_t result = ZRCoreStackBundle::loadInfo(delegate, info);
  if (result != kZRNoErr) return PC_LOGGED(result);
  resetInverseTransform();
  return kZRNoErr;
}

int32_t ZRCoreStackBundleTransform::reloadInfo(CFDictionaryRef info) {
  const int32_t result = ZRCoreStackBundle::reloadInfo(info);
  if (result != kZRNoErr) return PC_LOGGED(result);
  resetInverseTransform();
  return kZRNoErr;
}

int32_t ZRCoreStackBundleTransform::reset() {
  const int32_t result = ZRCoreStackBundle::reset();
  if (result != kZRNoErr) return PC_LOGGED(result);
  resetInverseTransform();
  return kZRNoErr;
}

// A quarter turn swaps the two perspective axes and flips the sign of one. From vertical 10 and
// horizontal 4, counter-clockwise gives horizontal 10 and vertical -4, and clockwise gives
// horizontal -10 and vertical 4. A turn followed by its opposite restores the start.
int32_t ZRCoreStackBundleTransform::rotate(const ZRCoreRotateParams& params) {
  ZRCoreStackItem* perspective = perspectiveTransform();
  // Both amounts are read up front, since each is written to the other's key and the first write
  // would destroy the value the second one needs.
  const float vertical = perspective ? perspective->paramFloat(kVertical) : 0.0f;
  const float horizontal = perspective ? perspective->paramFloat(kHorizontal) : 0.0f;
  const int32_t result = ZRCoreStackBundle::rotate(params);
  if (result != kZRNoErr) return PC_LOGGED(result);
  if (params.kind != kZRCoreRotateKindClockwise && params.kind != kZRCoreRotateKindCounterClockwise) {
    return PC_LOGGED(kZRBadArgumentErr);
  }
  if (!perspective) return kZRNoErr;
  if (params.kind == kZRCoreRotateKindCounterClockwise) {
    perspective->setParamFloat(kHorizontal, vertical);
    perspective->setParamFloat(kVertical, -horizontal);
  } else {
    perspective->setParamFloat(kHorizontal, -vertical);
    perspective->setParamFloat(kVertical, horizontal);
  }
  return kZRNoErr;
}

bool ZRCoreStackBundleTransform::isEqual(const ZRCoreStackNode& other) const {
  return dynamic_cast<const ZRCoreStackBundleTransform*>(&other) && ZRCoreStackBundle::isEqual(other);
}

// Replaces the base's chaining altogether, which is why it calls prepareToCreateImage itself. The
// bilinear scale item only supplies its factor here; the affine filter does the enlarging. On
// success the caller owns one reference to the output.
int32_t ZRCoreStackBundleTransform::createFiltersImage(const ZRCoreStackCreateImageParams& params, ZRCoreImage* image,
                                                       ZRCoreImage*& out) {
  out = nullptr;
  int32_t result = prepareToCreateImage();
  if (result != kZRNoErr) return PC_LOGGED(result);
  if (!image) return PC_LOGGED(kZRBadArgumentErr);
  const float scale = params.completeScaleFactor();
  // An extra reference on the input lets each stage release its source in the same way, whether
  // that is the caller's image or an intermediate one, without using up the caller's reference.
  ZRCoreImage* current = image;
  current->AddRef();
  // Perspective, then straightening, each only when switched on.
  for (int32_t index : {1, 2}) {
    ZRCoreStackItem* item = stackItemAtIndex(index);
    if (!item || !item->isEnabled()) continue;
    ZRCoreFilter* filter = item->filter();
    filter->setInputImage(0, current);
    filter->setScale(scale);
    ZRCoreImage* next = nullptr;
    result = filter->createOutputImage(next);
    filter->setInputImage(0, nullptr);
    current->Release();
    if (result != kZRNoErr) return PC_LOGGED(result);
    current = next;
  }
  ZRCoreStackItem* affineItem = affineTransform();
  auto* affine = affineItem ? dynamic_cast<ZRCoreFilterAffineTransform*>(affineItem->filter()) : nullptr;
  if (affine) {
    ZRCoreStackItem* scaleItem = bilinearScaleTransform();
    const float enlarge = scaleItem ? scaleItem->paramFloat(kScale) : 1.0f;
    // The matrix is in full-size pixels; the image's extent is in render pixels.
    const ZRRect extent = current->extent();
    // The centre is taken from the image after perspective and straightening, and divided by the
    // render scale, which must not be zero. An extent of 1000 x 800 at the origin and scale 0.5
    // gives the centre (1000, 800) in full-size pixels.
    const float cx = (static_cast<float>(extent.x) + static_cast<float>(extent.width) / 2.0f) / scale;
    const float cy = (static_cast<float>(extent.y) + static_cast<float>(extent.height) / 2.0f) / scale;
    QMatrix4x4 matrix;
    // Qt multiplies each step on the right, so a point is moved by minus the centre first, then
    // scaled, then moved back. With centre (1000, 800) and factor 1.2 the point (0, 0) goes to
    // (-200, -160) while the centre stays put. A factor of 1.0 gives the identity.
    matrix.translate(cx, cy);
    matrix.scale(enlarge, enlarge);
    matrix.translate(-cx, -cy);
    QVector<float> values(16);
    matrix.copyDataTo(values.data());  // row by row, the parameter's order
    affine->setParamMatrix(CFSTR(ZRPARAM_AffineTransformMatrix), values);
    affine->setInputImage(0, current);
    affine->setScale(scale);
    ZRCoreImage* next = nullptr;
    result = affine->createOutputImage(next);
    affine->setInputImage(0, nullptr);
    current->Release();
    if (result != kZRNoErr) return PC_LOGGED(result);
    current = next ? next : image;
    if (!next) current->AddRef();
  }
  out = current;
  return kZRNoErr;
}

// Shares the render path, so geometry computed through this entry matches the rendered photo, with
// the same ownership of the output.
int32_t ZRCoreStackBundleTransform::createTransformedImage(const ZRCoreStackCreateImageParams& params,
                                                           ZRCoreImage* image, ZRCoreImage*& out) {
  return createFiltersImage(params, image, out);
}
