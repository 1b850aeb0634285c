// The mapping half of PCStackCtrlr: where points of the original photo land in the
// developed one (crop, transform, lens distortion) and back. A plain image of the
// original extent is passed through the geometric bundles once; the graph between the
// two answers every mapping until the geometry changes (resetInverseTransform).
#include "PCStackCtrlr.h"

#include "PCBundleSupport.h"
#include "ZRCoreStackBundleColorTone.h"
#include "ZRCoreStackBundleCrop.h"
#include "ZRCoreStackBundleTransform.h"

#include <ZRQtStack/ZRCoreFilterMgr.h>
#include <ZRQtStack/ZRCoreFilterSpotColor.h>
#include <ZRQtPixels/ZRCoreImage.h>

#include <ZRCore/ZRErrors.h>

#include <cmath>

// Maps points and rectangles between the original photo and the developed one through a cached
// pair of images: a plain one of the photo's extent and the same one after the stack's geometry.
// The mappers first ask mapsNothing, then haveInverseTransform, which builds the pair on first
// use; with nothing to map or no pair, they hand back the input unchanged, or angle 0 and scale 1.
// The pair is held by reference count, the setters taking the new reference before dropping the
// old. Dropping either image makes the next mapping build both again.
void PCStackCtrlr::setInverseTransformImage(ZRCoreImage* image) {
  if (image == mInverseTransformImage) return;
  if (image) image->AddRef();
  if (mInverseTransformImage) mInverseTransformImage->Release();
  mInverseTransformImage = image;
}

void PCStackCtrlr::setSpotColorImage(ZRCoreImage* image) {
  if (image == mSpotColorImage) return;
  if (image) image->AddRef();
  if (mSpotColorImage) mSpotColorImage->Release();
  mSpotColorImage = image;
}

void PCStackCtrlr::resetInverseTransform() {
  setInverseTransformImage(nullptr);
  setSpotColorImage(nullptr);
}

// Both images reach the members only after the transform has succeeded, so a failure leaves the
// cache as it was and the next mapping tries again. The setters take their own references, which
// is why the local ones are released here.
int32_t PCStackCtrlr::setupInverseTransform() {
  ZRCoreFilter* made = nullptr;
  int32_t result = ZRCoreFilterMgr::sharedInstance()->createFilter(QStringLiteral("ZRCoreFilterSpotColor"), made);
  if (result != kZRNoErr) return PC_LOGGED(result);
  auto* filter = dynamic_cast<ZRCoreFilterSpotColor*>(made);
  ZRCoreImage* spot = nullptr;
  result = filter ? (filter->setExtent(origImageRectAt100()), filter->createOutputImage(spot)) : kZRNotSupportedErr;
  made->Release();
  if (result != kZRNoErr) return PC_LOGGED(result);
  ZRCoreImage* transformed = nullptr;
  result = createImageWithTransform(ZRCoreStackCreateImageParams(), spot, transformed);
  if (result == kZRNoErr) {
    setInverseTransformImage(transformed);
    setSpotColorImage(spot);
    transformed->Release();
  }
  spot->Release();
  return result;
}

// True when the mapping is the identity and no images need be built. A transform bundle that is
// switched off counts as nothing, but a crop bundle counts by being there: a disabled transform
// alone gives true, with a crop beside it false.
bool PCStackCtrlr::mapsNothing(bool countColorTone) const {
  ZRCoreStackBundleTransform* transform = transformBundle();
  const bool crop = cropBundle() != nullptr;
  const bool colorTone = countColorTone && colorToneBundle() != nullptr;
  if (!transform && !crop && !colorTone) return true;
  return transform && !transform->isEnabled() && !crop && !colorTone;
}

bool PCStackCtrlr::haveInverseTransform() const {
  if (mInverseTransformImage && mSpotColorImage) return true;
  // Made on first use: the mapping is a cache of the stack's geometry.
  const int32_t result = const_cast<PCStackCtrlr*>(this)->setupInverseTransform();
  if (result != kZRNoErr) PC_LOGGED(result);
  return result == kZRNoErr;
}

ZRPointF PCStackCtrlr::mapPointForward(ZRPointF point) const {
  if (mapsNothing(true) || !haveInverseTransform()) return point;
  return ZRCoreImage::mapPoint(mInverseTransformImage, mSpotColorImage, point, true);
}

ZRPointF PCStackCtrlr::mapPointBackward(ZRPointF point) const {
  if (mapsNothing(true) || !haveInverseTransform()) return point;
  return ZRCoreImage::mapPoint(mInverseTransformImage, mSpotColorImage, point, false);
}

int32_t PCStackCtrlr::mapPointsForward(int32_t count, ZRPointF* points) const {
  if (mapsNothing(true) || !haveInverseTransform()) return kZRNoErr;
  return ZRCoreImage::mapPoints(mInverseTransformImage, mSpotColorImage, count, points, true);
}

int32_t PCStackCtrlr::mapPointsBackward(int32_t count, ZRPointF* points) const {
  if (mapsNothing(true) || !haveInverseTransform()) return kZRNoErr;
  return ZRCoreImage::mapPoints(mInverseTransformImage, mSpotColorImage, count, points, false);
}

ZRRectF PCStackCtrlr::mapRectBackward(ZRRectF rect) const {
  if (mapsNothing(true) || !haveInverseTransform()) return rect;
  return ZRCoreImage::mapRect(mInverseTransformImage, mSpotColorImage, rect, false);
}

// Works in whole pixels: (10.7, 3.2) becomes the 1 × 1 square at (10, 3), and the corner of the
// region found for it is the answer. floor, unlike a plain cast, sends -0.5 to -1.
ZRPointF PCStackCtrlr::inverseTransformPoint(ZRPointF point) const {
  if (mapsNothing(true) || !haveInverseTransform()) return point;
  const ZRRect roi = ZRCoreImage::roiForRect(
      mInverseTransformImage, mSpotColorImage,
      ZRRect{static_cast<int32_t>(std::floor(point.x)), static_cast<int32_t>(std::floor(point.y)), 1, 1});
  return ZRPointF{static_cast<float>(roi.x), static_cast<float>(roi.y)};
}

float PCStackCtrlr::rotationAngleForward() const {
  if (mapsNothing(false) || !haveInverseTransform()) return 0.0f;
  // The direction a horizontal step through the photo's centre takes.
  const ZRRectF original = origImageRectAt100();
  const ZRPointF centre{original.x + original.width / 2, original.y + original.height / 2};
  const ZRPointF a = ZRCoreImage::mapPoint(mInverseTransformImage, mSpotColorImage, centre, true);
  const ZRPointF b =
      ZRCoreImage::mapPoint(mInverseTransformImage, mSpotColorImage, ZRPointF{centre.x + 100, centre.y}, true);
  // Subtracting the mapped centre removes any shift and leaves the direction: a step that lands at
  // (0, 100) from it gives 90 degrees.
  return static_cast<float>(std::atan2(b.y - a.y, b.x - a.x) * 180.0 / M_PI);
}

// Measures the length of the same 100-pixel step: if it lands (30, 40) away, it is 50 long and the
// scale is 0.5. With lens distortion this holds at the centre, not necessarily towards the edges.
float PCStackCtrlr::scalingFactorForward() const {
  if (mapsNothing(false) || !haveInverseTransform()) return 1.0f;
  const ZRRectF original = origImageRectAt100();
  const ZRPointF centre{original.x + original.width / 2, original.y + original.height / 2};
  const ZRPointF a = ZRCoreImage::mapPoint(mInverseTransformImage, mSpotColorImage, centre, true);
  const ZRPointF b =
      ZRCoreImage::mapPoint(mInverseTransformImage, mSpotColorImage, ZRPointF{centre.x + 100, centre.y}, true);
  return static_cast<float>(std::hypot(b.x - a.x, b.y - a.y) / 100.0);
}
