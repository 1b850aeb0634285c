// A layer mask made to cover its layer's rectangle exactly: other writers store a mask with
// a rectangle of its own, inside the layer or beyond it, and the mask's colour outside that
// rectangle. The editors keep a mask pixel for pixel with its layer, so the values outside
// the layer (which hide nothing) are dropped and the uncovered part of the layer takes the
// mask's colour; what the layer shows is unchanged.
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRGeometry.h>
#include <ZRCore/ZRImage.h>
#include <ZRDocument/ZRLayer.h>
#include <ZRDocument/ZRMask.h>

#include <algorithm>

namespace {

// In 64 bits: a file's rectangles may lie anywhere in the 32-bit range.
ZRRect Intersect(const ZRRect& a, const ZRRect& b) {
  const int64_t left = std::max<int64_t>(a.x, b.x);
  const int64_t top = std::max<int64_t>(a.y, b.y);
  const int64_t right = std::min<int64_t>(int64_t{a.x} + a.width, int64_t{b.x} + b.width);
  const int64_t bottom = std::min<int64_t>(int64_t{a.y} + a.height, int64_t{b.y} + b.height);
  if (right <= left || bottom <= top) return ZRRect{0, 0, 0, 0};
  return ZRRect{static_cast<int32_t>(left), static_cast<int32_t>(top), static_cast<int32_t>(right - left),
                static_cast<int32_t>(bottom - top)};
}

}  // namespace

int32_t ZRLayerFitLayerMask(__ZRLayer* layer) {
  if (layer == nullptr) return kZRBadArgumentErr;
  __ZRMask* mask = ZRLayerGetLayerMask(layer);
  if (mask == nullptr) return 0;
  const ZRRect maskBounds = ZRMaskGetBounds(mask);
  const ZRRect layerBounds = ZRLayerGetBounds(layer);
  if (ZRRectEqual(maskBounds, layerBounds) || ZRRectEmpty(layerBounds)) return 0;
  __ZRImage* old = ZRMaskGetImage(mask);
  if (old != nullptr) ZRImageRetain(old);
  // The old image leaves the mask before the bounds change, so it keeps its pixels.
  ZRMaskSetImage(mask, nullptr);
  int32_t result = ZRMaskSetBounds(mask, layerBounds);
  if (result == 0) result = ZRMaskCreateImage(mask);
  __ZRImage* fitted = result == 0 ? ZRMaskGetImage(mask) : nullptr;
  if (result == 0 && fitted == nullptr) result = kZRObjectNotObtainedErr;
  // The colour is one of the depth's whole range (0 or full), set as a fraction so that a
  // 16-bit or a float mask gets it as well as an 8-bit one.
  const float outside = static_cast<float>(ZRMaskGetDefaultColor(mask)) / 255.0f;
  if (result == 0) result = ZRImageFillColor(fitted, &outside, 0, 0);
  const ZRRect common = Intersect(maskBounds, layerBounds);
  if (result == 0 && old != nullptr && !ZRRectEmpty(common)) {
    const ZRRect from = ZRImageGetBounds(old);
    const ZRRect to = ZRImageGetBounds(fitted);
    const ZRRect source{from.x + common.x - maskBounds.x, from.y + common.y - maskBounds.y, common.width, common.height};
    const ZRRect target{to.x + common.x - layerBounds.x, to.y + common.y - layerBounds.y, common.width, common.height};
    result = ZRImageBlit(old, source, fitted, target, kZRBlitModeNearest);
  }
  if (result != 0) {
    // Nothing half-done stays behind: the mask keeps its old image and rectangle.
    ZRMaskSetImage(mask, nullptr);
    ZRMaskSetBounds(mask, maskBounds);
    ZRMaskSetImage(mask, old);
  }
  if (old != nullptr) ZRImageRelease(old);
  return result;
}
