/*
 * Cuts a layer's picture and its masks to a crop rectangle, optionally rescaled, and holds the
 * results apart from any layer. The work runs in two steps: make() builds the cut images and their
 * place on the canvas, and takeInto() hands them to a layer afterwards. No layer is touched until
 * that second step, and a make() that fails leaves nothing held, so takeInto() then does nothing.
 */
#include "KLLayerCrop.h"

#include "KLLayer.h"
#include "KLLayersLog.h"
#include "LayerUndoObject.h"
#include "ZRRenderer.h"

#include <ZRCore/ZRAffineTransform.h>
#include <ZRCore/ZRErrors.h>

#include <algorithm>

namespace {

// Edges are summed in 64 bits so that x + width cannot overflow. Rectangles that merely touch
// count as disjoint and give all zeros.
ZRRect intersect(ZRRect a, ZRRect b) {
  const int64_t x0 = std::max<int64_t>(a.x, b.x), y0 = std::max<int64_t>(a.y, b.y);
  const int64_t x1 = std::min<int64_t>(int64_t{a.x} + a.width, int64_t{b.x} + b.width);
  const int64_t y1 = std::min<int64_t>(int64_t{a.y} + a.height, int64_t{b.y} + b.height);
  if (x1 <= x0 || y1 <= y0) return ZRRect{0, 0, 0, 0};
  return ZRRect{static_cast<int32_t>(x0), static_cast<int32_t>(y0), static_cast<int32_t>(x1 - x0),
                static_cast<int32_t>(y1 - y0)};
}

// The empty picture a layer outside the crop keeps: the store has no zero-sized images, so
// one pixel of 0 stands for it, with the layer's bounds (0, 0, 0, 0).
int32_t createEmptyLike(__ZRImage* model, __ZRImage*& out) {
  int32_t result = ZRImageCreateWithParams2(ZRRect{0, 0, 1, 1}, ZRImageGetDepth(model), ZRImageGetNumPlanes(model),
                                            ZRImageGetColorSpaceType(model), 0, kZRImageDataSourceTiled, &out);
  // If the fill fails, `out` still holds the new image; make() releases it through fail().
  if (result == kZRNoErr) result = ZRImageFill(out, 0);
  return result;
}

}  // namespace

int32_t KLLayerCrop::make(__ZRImage* image, ZRRect bounds, const std::array<__ZRImage*, kKLMaskTypeCount>& masks,
                          const LayerUndoObject& record, bool moveToCropOrigin) {
  mImage.reset();
  for (HeldImage& mask : mMasks) mask.reset();
  // Masks cut before the failure are dropped too, so a partial result never survives.
  auto fail = [this](int32_t code) {
    KLLayersLogFailure("KLLayerCrop::make() ", code);
    mImage.reset();
    for (HeldImage& mask : mMasks) mask.reset();
    return code;
  };
  if (image == nullptr) return fail(kZRBadArgumentErr);

  const ZRRect L = bounds;
  const ZRRect R = record.cropRect;
  // With R = (100, 50, 200, 100) and L = (140, 70, 100, 100), A is (140, 70, 100, 80).
  const ZRRect A = intersect(R, L);
  int32_t result = kZRNoErr;
  if (A.width <= 0 || A.height <= 0) {
    if ((result = createEmptyLike(image, *mImage.out())) != kZRNoErr) return fail(result);
    mPlaced = ZRRect{0, 0, 0, 0};
    for (KLMaskType type = 0; type < kKLMaskTypeCount; ++type) {
      if (masks[type] == nullptr) continue;
      if ((result = createEmptyLike(masks[type], *mMasks[type].out())) != kZRNoErr) return fail(result);
    }
    return kZRNoErr;
  }

  const float scaleX = record.resizeInfo.scaleX, scaleY = record.resizeInfo.scaleY;
  // Adding 0.5 before the cast rounds to the nearest pixel: at scale 0.5, a 100 x 80 part becomes
  // 50 x 40.
  const ZRRect S{0, 0, static_cast<int32_t>(A.width * scaleX + 0.5f), static_cast<int32_t>(A.height * scaleY + 0.5f)};
  // The part to keep in an image's own coordinates: a layer's image (or mask) need not
  // start at (0, 0).
  auto partOf = [&](__ZRImage* of) {
    // In that example an image starting at (0, 0) is cut at (0, 0); had L.x been 40, A.x would be
    // 100 and the cut would start at x = 60.
    const ZRRect own = ZRImageGetBounds(of);
    return ZRRect{A.x - L.x + own.x, A.y - L.y + own.y, A.width, A.height};
  };
  const bool resample = record.resizeInfo.resize;
  // The cut images log their own failures.
  if ((result = ZRRenderer::CreateCroppedImageImp(image, *mImage.out(), partOf(image), S, resample)) != kZRNoErr) {
    mImage.reset();
    return result;
  }
  ZRPoint origin{A.x, A.y};
  if (moveToCropOrigin) {
    const ZRAffineTransform scale = ZRAffineTransformMake(0.0f, scaleX, scaleY, 0.0f, 0.0f, 0.0f, 0.0f);
    const ZRPointF r = ZRAffineTransformTransformPointF(ZRPointF{float(R.x), float(R.y)}, scale);
    const ZRPointF l = ZRAffineTransformTransformPointF(ZRPointF{float(L.x), float(L.y)}, scale);
    // The origin becomes relative to the scaled crop corner: (70 - 50, 35 - 25) = (20, 10) above.
    // A layer starting left of or above the crop gives a negative difference, clamped to 0 because
    // its cut begins at the crop's edge.
    origin = ZRPoint{std::max(0, static_cast<int32_t>(l.x - r.x)), std::max(0, static_cast<int32_t>(l.y - r.y))};
  }
  // The size is read from the finished image rather than from S, so the bounds match the pixels.
  mPlaced = ZRRect{origin.x, origin.y, ZRImageGetWidth(mImage.get()), ZRImageGetHeight(mImage.get())};
  for (KLMaskType type = 0; type < kKLMaskTypeCount; ++type) {
    if (masks[type] == nullptr) continue;
    if ((result = ZRRenderer::CreateCroppedImageImp(masks[type], *mMasks[type].out(), partOf(masks[type]), S,
                                                    resample)) != kZRNoErr) {
      mImage.reset();
      for (HeldImage& mask : mMasks) mask.reset();
      return result;
    }
  }
  return kZRNoErr;
}

void KLLayerCrop::takeInto(KLLayer* layer) const {
  // An outside layer still passes this test, since its one-pixel image is held.
  if (layer == nullptr || !mImage) return;
  layer->UpdateWithNewImage(mImage.get(), mPlaced);
  for (KLMaskType type = 0; type < kKLMaskTypeCount; ++type)
    if (mMasks[type]) layer->UpdateMaskWithNewImage(type, mMasks[type].get());
}
