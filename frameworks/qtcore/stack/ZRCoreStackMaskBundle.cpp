/*
 * Supplies what mask bundles have in common: a default brush step that passes the mask through,
 * and the rendering of strokes or a finished mask into plain pixels. Both pixel methods end in
 * renderPlane, which renders an image, keeps its first plane and writes it to a new gray float
 * image. Images and pixels handed out belong to the caller, and the out parameters are cleared
 * first, so they stay null on failure.
 */
#include <ZRQtStack/ZRCoreStackMaskBundle.h>

#include <ZRQtPixels/ZRCoreContext.h>
#include <ZRQtPixels/ZRCoreImage.h>
#include <ZRQtStack/ZRCoreStackMaskGroup.h>

#include "render/ZRCoreMaskImages.h"

#include <ZREffects/ZREffectsKernels.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRLog.h>

#include <cmath>
#include <vector>

ZRCoreStackMaskBundle::ZRCoreStackMaskBundle() : ZRCoreStackBundle(kZRCoreStackNodeTypeMaskBundle) {}
ZRCoreStackMaskBundle::~ZRCoreStackMaskBundle() = default;

int32_t ZRCoreStackMaskBundle::createBrushImage(const ZRCoreStackCreateImageParams&, ZRCoreImage* mask,
                                                ZRCoreImage*& out) {
  out = nullptr;
  if (!mask) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  // The caller gets a reference of its own even though the image is the same, so it can release
  // the result just as it would a newly made one.
  mask->AddRef();
  out = mask;
  return kZRNoErr;
}

// A bundle without a mask group has no strokes, which is not an error.
QVector<ZRCoreStackStroke> ZRCoreStackMaskBundle::strokes() const {
  return maskGroup() ? maskGroup()->strokes() : QVector<ZRCoreStackStroke>();
}

namespace {

// The first plane of `rect` of a rendered mask as a one-plane float image, held to 0 .. 1.
int32_t renderPlane(ZRCoreImage* image, ZRRect rect, __ZRImage*& pixels) {
  pixels = nullptr;
  ZRCoreContext context;
  context.setDepth(32);
  __ZRImage* rendered = nullptr;
  int32_t result = context.render(image, rect, rendered);
  if (result != kZRNoErr) return result;
  std::vector<float> plane(static_cast<size_t>(zreffects::pixelCount(rect)));
  // The view points into plane with rows packed at the rectangle's width. Reading fills the
  // vector, the clamp edits it in place, and writePixels takes its values through the same view.
  zreffects::FloatView view{plane.data(), rect, 1, int64_t{rect.width}};
  result = zreffects::readPixels(rendered, view);
  ZRImageRelease(rendered);
  if (result != kZRNoErr) return result;
  // For example 1.3 becomes 1 and -0.2 becomes 0, while NaN and both infinities become 0. The
  // finite test has to come first, since clamping would let NaN through.
  for (float& v : plane) v = std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
  __ZRImage* made = nullptr;
  result = ZRImageCreateWithParams2(rect, 32, 1, kZRColorSpaceGray, 0, kZRImageDataSourceTiled, &made);
  if (result == kZRNoErr) result = zreffects::writePixels(made, view);
  if (result != kZRNoErr) {
    if (made) ZRImageRelease(made);
    ZR_LOG_EVENT(result);
    return result;
  }
  pixels = made;
  return kZRNoErr;
}

}  // namespace

int32_t ZRCoreStackMaskBundle::createStrokePixels(float magnification, __ZRImage*& pixels) {
  pixels = nullptr;
  // Written as a negated comparison so that NaN is refused along with zero and negative values;
  // infinity needs the second test.
  if (!(magnification > 0.0f) || !std::isfinite(magnification)) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  QVector<zrrender::ScaledStroke> scaled;
  for (const ZRCoreStackStroke& stroke : strokes()) scaled.append(zrrender::scaleStroke(stroke, magnification));
  ZRCoreImage* image = zrrender::createStrokeImage(scaled);
  const ZRRect extent = image->extent();
  // Strokes that cover no area give kZRNotFoundErr with null pixels, and nothing is logged here,
  // so a caller can tell "nothing painted" from a bad argument.
  int32_t result = kZRNotFoundErr;
  if (!zreffects::isEmptyRect(extent)) result = renderPlane(image, extent, pixels);
  image->Release();
  return result;
}

int32_t ZRCoreStackMaskBundle::createMaskPixels(const ZRCoreStackCreateImageParams&, ZRCoreImage* mask,
                                                __ZRImage*& pixels) {
  pixels = nullptr;
  // Unlike in createStrokePixels, an empty extent counts as a bad argument here, because the
  // caller supplies the mask.
  if (!mask || zreffects::isEmptyRect(mask->extent())) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  return renderPlane(mask, mask->extent(), pixels);
}

int32_t ZRCoreStackMaskBundle::cacheImages(__ZRProgress* progress, float scale, int32_t kind) {
  (void)progress;
  (void)scale;
  (void)kind;
  return 0;
}
