/*
 * Refines a mask along painted strokes and hands the render an image of the result.
 * createBrushImage picks one of three routes: paste kept pixels through a decal, compute and keep
 * them when cacheImages has asked for it, or build the live filter chain. The computing route
 * reads mask, stroke and photo into pixels, refines inside the stroke's rectangle and ends in the
 * pasting route. mPixelScale describes mMips and has to be set whenever new pixels are installed,
 * because the choice of route compares against it.
 */
#include "ZRCoreStackMaskBundleRefine.h"

#include "PCBundleSupport.h"

#include <ZRQtPixels/ZRCoreContext.h>
#include <ZRQtStack/ZRCoreFilterMatte.h>
#include <ZRQtStack/ZRCoreFilterRadialGradientStroke.h>
#include <ZRQtStack/ZRCoreFilterMgr.h>
#include <ZRQtPixels/ZRCoreImage.h>
#include <ZRQtStack/ZRCoreStackCachedItem.h>
#include <ZRQtStack/ZRCoreStackCtrlr.h>
#include <ZRQtStack/ZRCoreStackGeometry.h>
#include <ZRQtStack/ZRCoreStackItem.h>
#include <ZRQtStack/ZRCoreStackMaskBundleBrush.h>
#include <ZRQtStack/ZRCoreStackMaskGroup.h>
#include <ZRQtPixels/ZRCoreStackMips.h>

#include <ZREffects/ZREffectsKernels.h>
#include <ZREffects/ZREffectsRetouch.h>

#include <ZRCore/ZRHeld.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>

#include <CoreFoundation/CFDictionary.h>

#include <QUuid>

#include <vector>

const char* const ZRCoreStackMaskBundleRefine::kMaskBundleClassID = "mask_bundle_id_refine";

namespace {

const CFStringRef kKeyFlags = CFSTR("flags");

// One function object serves all bundles and is built on first use. While it is empty it tests
// false, which is how cachePixels falls back to the approximation.
ZRCoreStackMaskBundleRefine::Refiner& refiner() {
  static ZRCoreStackMaskBundleRefine::Refiner shared;
  return shared;
}

bool emptyRect(ZRRect r) { return r.width <= 0 || r.height <= 0; }

// The caller owns the filter and puts it in a holder; null means that it could not be created.
ZRCoreFilter* newFilter(const char* className) {
  ZRCoreFilter* filter = nullptr;
  ZRCoreFilterMgr::sharedInstance()->createFilter(QString::fromLatin1(className), filter);
  return filter;
}

// One plane of `image` over `rect` as a one-plane float image placed at `rect`.
int32_t planeOf(ZRCoreImage* image, ZRRect rect, __ZRImage*& out) {
  out = nullptr;
  ZRHeld<__ZRImage, ZRImageRelease> rendered;
  int32_t result = ZRCoreContext::createZRImageFromRect(image, ZRRectToZRRectF(rect), 1, 0, nullptr, *rendered.out());
  if (result != kZRNoErr) return result;
  return ZRImageCreateMaskImageFromImage(rendered.get(), &out);
}

// The approximation's pixels as the refinement when no refiner is set: the refine-mask
// filter over the stroke's bounds, written into the mask pixels.
int32_t approximate(__ZRImage* photo, __ZRImage* trimap, ZRRect strokeBounds, __ZRImage* mask, int32_t flags,
                    float scale) {
  // The mask is both the first input and the final target. The filter's output is therefore
  // rendered into separate pixels first and copied back only once that has succeeded, so a failure
  // before the copy leaves the mask as it was.
  ZRHeldCore<ZRCoreImage> maskImage, trimapImage, photoImage;
  int32_t result = ZRCoreImage::createWithImage(mask, 1.0f, *maskImage.out());
  if (result == kZRNoErr) result = ZRCoreImage::createWithImage(trimap, 1.0f, *trimapImage.out());
  if (result == kZRNoErr) result = ZRCoreImage::createWithImage(photo, 1.0f, *photoImage.out());
  if (result != kZRNoErr) return result;
  ZRHeldCore<ZRCoreFilter> filter;
  filter.reset(newFilter("ZRCoreFilterRefineMask"));
  auto* refine = dynamic_cast<ZRCoreFilterRefineMask*>(filter.get());
  if (!refine) return kZRObjectNotObtainedErr;
  refine->setFlags(flags);
  refine->setScale(scale);
  refine->setInputImage(0, maskImage.get());
  refine->setInputImage(1, trimapImage.get());
  refine->setInputImage(2, photoImage.get());
  ZRHeldCore<ZRCoreImage> refined;
  result = refine->createOutputImage(*refined.out());
  if (result != kZRNoErr) return result;
  ZRHeld<__ZRImage, ZRImageRelease> pixels;
  result = planeOf(refined.get(), strokeBounds, *pixels.out());
  if (result != kZRNoErr) return result;
  // The same rectangle on both sides keeps the pixels in place and leaves the mask outside the
  // stroke's bounds untouched.
  return ZRImageBlit(pixels.get(), strokeBounds, mask, strokeBounds, 1);
}

// +1 in `out`: `rect` of a one-plane mask as a mask image (the value in three colour
// planes), placed at `rect`: the form a render source and the decal read.
int32_t colourPiece(__ZRImage* mask, ZRRect rect, __ZRImage*& out) {
  out = nullptr;
  // The value buffer has one float per pixel and the colour buffer three. For a rectangle 10 wide,
  // a row is 10 floats in the first and 30 in the second, which is what the last member of each
  // view states.
  std::vector<float> values(size_t(zreffects::pixelCount(rect)));
  int32_t result = zreffects::readPixels(mask, zreffects::FloatView{values.data(), rect, 1, rect.width});
  if (result != kZRNoErr) return result;
  std::vector<float> rgb(values.size() * 3);
  // A mask value of 0.4 becomes 0.4, 0.4, 0.4.
  for (size_t i = 0; i < values.size(); ++i) rgb[i * 3] = rgb[i * 3 + 1] = rgb[i * 3 + 2] = values[i];
  result = ZRImageCreateWithParams2(rect, 32, 3, kZRColorSpaceRGB, 0, kZRImageDataSourceTiled, &out);
  if (result != kZRNoErr) return result;
  result = zreffects::writePixels(out, zreffects::FloatView{rgb.data(), rect, 3, int64_t(rect.width) * 3});
  if (result != kZRNoErr) {
    ZRImageRelease(out);
    out = nullptr;
  }
  return result;
}

}  // namespace

void ZRCoreStackMaskBundleRefine::setRefiner(const Refiner& value) { refiner() = value; }

ZRCoreStackMaskBundleRefine::ZRCoreStackMaskBundleRefine() {
  // The filter becomes item 0, where refineMaskFilter looks for it. It is the template that
  // createRealBrushImage copies.
  insertFilterWithClassNameAtIndex(QStringLiteral("ZRCoreFilterRefineMask"), nullptr, -1);
  setClassID(QString::fromLatin1(kMaskBundleClassID));
}

ZRCoreStackMaskBundleRefine::~ZRCoreStackMaskBundleRefine() { setMips(nullptr); }

ZRCoreFilterRefineMask* ZRCoreStackMaskBundleRefine::refineMaskFilter() const {
  ZRCoreStackItem* item = stackItemAtIndex(0);
  // The cast also gives null when item 0 holds a filter of another class, so callers have to test
  // the result.
  return item ? dynamic_cast<ZRCoreFilterRefineMask*>(item->filter()) : nullptr;
}

int32_t ZRCoreStackMaskBundleRefine::setStrokeFilter(ZRCoreFilterRadialGradientStroke* stroke) {
  if (!stroke) return PC_LOGGED(kZRBadArgumentErr);
  ZRHeldCore<ZRCoreStackMaskBundleBrush> brush;
  brush.reset(new ZRCoreStackMaskBundleBrush());
  // The strokes are replayed into a new brush: the first element opens a stroke with its
  // parameters and the others extend it. A stroke without elements adds nothing. The bundle's
  // present mask group is replaced only after the whole replay has succeeded, so an error or an
  // empty filter leaves it in place.
  for (const ZRCoreStackStroke& painted : stroke->strokes()) {
    const QVector<StrokeElement>& elements = painted.elements();
    for (int32_t i = 0; i < elements.size(); ++i) {
      const int32_t result =
          i == 0 ? brush.get()->beginStroke(painted.params(), elements[i]) : brush.get()->addToStroke(elements[i]);
      if (result != kZRNoErr) return PC_LOGGED(result);
    }
  }
  if (brush.get()->strokeCount() == 0) return kZRNotFoundErr;
  ZRHeldCore<ZRCoreStackMaskGroup> strokes;
  strokes.reset(new ZRCoreStackMaskGroup());
  int32_t result = strokes.get()->insertNodeAtIndex(brush.get(), -1);
  if (result == kZRNoErr) result = setMaskGroup(strokes.get());
  if (result != kZRNoErr) return PC_LOGGED(result);
  // Pixels refined along other strokes no longer belong to this bundle.
  setMips(nullptr);
  mPixelScale = 1.0f;
  return kZRNoErr;
}

// The bundle takes its own reference, so code that has just created a mip set still releases the
// one it got from new.
void ZRCoreStackMaskBundleRefine::setMips(ZRCoreStackMips* mips) { pcbundle::retainInto(mMips, mips); }

int32_t ZRCoreStackMaskBundleRefine::cacheImages(__ZRProgress* progress, float scale, int32_t kind) {
  (void)scale;
  if (kind == 1 || kind == 2) {
    // A weaker request does not undo a stronger one: kind 1 after kind 2 stays 2, and the pixels
    // are still stored. The progress object is the one from the latest call.
    mCacheKind = std::max(mCacheKind, kind);
    mCacheProgress = progress;
  }
  return kZRNoErr;
}

int32_t ZRCoreStackMaskBundleRefine::createTrimapPixels(__ZRImage* maskPixels, __ZRImage* strokePixels,
                                                        __ZRImage*& trimap) {
  trimap = nullptr;
  if (!maskPixels || !strokePixels) return kZRBadArgumentErr;
  // Starting from a copy means that pixels outside the stroke's bounds already hold the mask's
  // values.
  int32_t result = ZRImageCreateCopy(maskPixels, &trimap);
  if (result != kZRNoErr) return result;
  result = ZREffectsSetTrimap(maskPixels, trimap, strokePixels, ZRImageGetBounds(strokePixels), 0);
  if (result != kZRNoErr) {
    // A failure leaves no half-made trimap with the caller: the copy is released and the pointer
    // is null.
    ZRImageRelease(trimap);
    trimap = nullptr;
  }
  return result;
}

int32_t ZRCoreStackMaskBundleRefine::createBrushImage(const ZRCoreStackCreateImageParams& params, ZRCoreImage* mask,
                                                      ZRCoreImage*& out) {
  out = nullptr;
  if (!mask) return PC_LOGGED(kZRBadArgumentErr);
  const float scale = params.completeScaleFactor();
  // Without a mip set in memory, as after loading a document, the stored pixels are tried before
  // anything is computed.
  if (!mMips) loadCachedPixels(params.modelID);
  // Pixels made at this scale or above serve; a larger render never enlarges them.
  if (mMips && scale <= mPixelScale) return createPixelImage(params, mask, out);
  // This is reached without usable pixels or when those at hand are too small. With pixels made at
  // 0.5 and a render at 1.0, a pending request computes a new set at 1.0 that replaces the old
  // one; without a request the live chain is shown.
  if (mCacheKind > 0) return cachePixels(params, mask, out);
  return createRealBrushImage(params, mask, out);
}

bool ZRCoreStackMaskBundleRefine::loadCachedPixels(const QString& cacheKey) {
  ZRCoreStackCachedItem* cached = cachedItem();
  if (!cached || cacheKey.isEmpty()) return false;
  // The scale is the one the pixels were stored with, never assumed.
  float stored = 0.0f;
  if (cached->storedScale(cacheKey, stored) != kZRNoErr) return false;
  ZRHeld<__ZRImage, ZRImageRelease> pixels;
  // Asking for exactly the stored scale means that the pixels cannot be turned down as too small,
  // and they arrive with the scale noted below.
  const int32_t result = cached->loadImage(cacheKey, stored, *pixels.out());
  if (result != kZRNoErr || !pixels.get()) {
    if (result != kZRNotFoundErr) PC_LOGGED(result);
    return false;
  }
  auto* mips = new ZRCoreStackMips(pixels.get());
  setMips(mips);
  mips->Release();
  mPixelScale = stored;
  return true;
}

int32_t ZRCoreStackMaskBundleRefine::cachePixels(const ZRCoreStackCreateImageParams& params, ZRCoreImage* mask,
                                                 ZRCoreImage*& out) {
  const float scale = params.completeScaleFactor();
  ZRHeld<__ZRImage, ZRImageRelease> stroke;
  int32_t result = createStrokePixels(scale, *stroke.out());
  if (result == kZRNotFoundErr) {  // nothing painted: the mask as it is
    // The result always belongs to the caller, so passing the input through needs a reference of
    // its own.
    mask->AddRef();
    out = mask;
    return kZRNoErr;
  }
  if (result != kZRNoErr) return PC_LOGGED(result);
  // Strokes may run past the mask. One that spans x 80 to 120 over a mask from 0 to 100 is refined
  // from 80 to 100 only.
  const ZRRect strokeBounds = ZRRectIntersect(ZRImageGetBounds(stroke.get()), mask->extent());
  if (emptyRect(strokeBounds) || !params.maskSource) {
    mask->AddRef();
    out = mask;
    return kZRNoErr;
  }
  ZRHeld<__ZRImage, ZRImageRelease> maskPixels, trimap, photo;
  result = createMaskPixels(params, mask, *maskPixels.out());
  // The trimap has to be made before the refinement, which overwrites maskPixels in place.
  if (result == kZRNoErr) result = createTrimapPixels(maskPixels.get(), stroke.get(), *trimap.out());
  if (result == kZRNoErr) result = planeOf(params.maskSource, mask->extent(), *photo.out());
  if (result != kZRNoErr) return PC_LOGGED(result);
  // The photo in colour for the refinement.
  ZRHeld<__ZRImage, ZRImageRelease> colour;
  result = ZRCoreContext::createZRImageFromRect(params.maskSource, ZRRectToZRRectF(mask->extent()), 1, 0,
                                                mCacheProgress, *colour.out());
  if (result != kZRNoErr) return PC_LOGGED(result);
  const Refiner& refine = refiner();
  // Both branches change maskPixels within strokeBounds. Only the refiner gets the stroke's
  // coverage and the progress, while the approximation takes the render scale instead.
  result =
      refine ? refine(colour.get(), trimap.get(), strokeBounds, stroke.get(), maskPixels.get(), mFlags, mCacheProgress)
             : approximate(colour.get(), trimap.get(), strokeBounds, maskPixels.get(), mFlags, scale);
  // A cancelled refinement leaves no pixels: the next render tries again.
  if (result != kZRNoErr) return PC_LOGGED(result);
  ZRHeld<__ZRImage, ZRImageRelease> piece;
  // Just the stroke's rectangle is kept, so pasting it later leaves the rest to whatever mask that
  // render brings.
  result = colourPiece(maskPixels.get(), strokeBounds, *piece.out());
  if (result != kZRNoErr) return PC_LOGGED(result);
  if (mCacheKind == 2 && !params.modelID.isEmpty()) {
    ZRHeldCore<ZRCoreStackCachedItem> item;
    item.reset(cachedItem());
    // The holder releases its item on leaving the block. An item borrowed from the bundle needs
    // this extra reference to balance that, whereas a new one already comes with its own.
    if (item.get()) item.get()->AddRef();
    else item.reset(new ZRCoreStackCachedItem(QUuid::createUuid().toString(QUuid::WithoutBraces)));
    result = item.get()->saveImage(params.modelID, piece.get(), scale);
    if (result != kZRNoErr) return PC_LOGGED(result);
    // The item is attached only after saving has worked, so a failed save does not leave the
    // bundle with a new, empty item.
    setCachedItem(item.get());
  }
  auto* mips = new ZRCoreStackMips(piece.get());
  setMips(mips);
  mips->Release();
  // The scale must be set before createPixelImage divides by it; for this render the quotient is
  // then 1.
  mPixelScale = scale;
  // The request is used up only here, after the pixels have been made and, for kind 2, stored.
  mCacheKind = 0;
  mCacheProgress = nullptr;
  return createPixelImage(params, mask, out);
}

int32_t ZRCoreStackMaskBundleRefine::createPixelImage(const ZRCoreStackCreateImageParams& params, ZRCoreImage* mask,
                                                      ZRCoreImage*& out) {
  // The mip for the render's scale relative to the pixels' own (0.25 of pixels made at
  // 0.5 reads their half-size level).
  const float magnification = params.completeScaleFactor() / mPixelScale;
  ZRHeldCore<ZRCoreImage> pixels;
  int32_t result = ZRCoreImage::createWithMips(mMips, magnification, nullptr, *pixels.out());
  if (result != kZRNoErr) return PC_LOGGED(result);
  ZRHeldCore<ZRCoreFilter> decal;
  decal.reset(newFilter("ZRCoreFilterDecal"));
  if (!decal.get()) return PC_LOGGED(kZRObjectNotObtainedErr);
  // Input 0 is the mask underneath and input 1 the refined piece laid over it.
  decal.get()->setInputImage(0, mask);
  decal.get()->setInputImage(1, pixels.get());
  result = decal.get()->createOutputImage(out);
  return result == kZRNoErr ? kZRNoErr : PC_LOGGED(result);
}

int32_t ZRCoreStackMaskBundleRefine::createRealBrushImage(const ZRCoreStackCreateImageParams& params,
                                                          ZRCoreImage* mask, ZRCoreImage*& out) {
  ZRCoreStackMaskGroup* strokes = maskGroup();
  // Without strokes or without a photo there is nothing to refine along, and the mask passes
  // through with an added reference.
  if (!strokes || !params.maskSource) {
    mask->AddRef();
    out = mask;
    return kZRNoErr;
  }
  ZRHeldCore<ZRCoreImage> stroke;
  int32_t result = strokes->createMaskImage(params, params.maskSource, *stroke.out());
  if (result != kZRNoErr) return PC_LOGGED(result);
  ZRHeldCore<ZRCoreFilter> trimap;
  trimap.reset(newFilter("ZRCoreFilterTrimap"));
  ZRCoreFilterRefineMask* live = refineMaskFilter();
  if (!trimap.get() || !live) return PC_LOGGED(kZRObjectNotObtainedErr);
  // The chain runs from mask and stroke to the trimap, then from mask, trimap and photo to the
  // refined mask. The refine filter takes its three inputs in the same order in approximate.
  trimap.get()->setInputImage(0, mask);
  trimap.get()->setInputImage(1, stroke.get());
  ZRHeldCore<ZRCoreImage> trimapImage;
  result = trimap.get()->createOutputImage(*trimapImage.out());
  if (result != kZRNoErr) return PC_LOGGED(result);
  // A copy: the item's filter is shared by every render of the bundle.
  ZRHeldCore<ZRCoreFilter> filter;
  filter.reset(live->createCopy());
  auto* refine = dynamic_cast<ZRCoreFilterRefineMask*>(filter.get());
  if (!refine) return PC_LOGGED(kZRObjectNotObtainedErr);
  // Flags and scale go on the copy, so renders at different scales do not disturb each other's
  // settings.
  refine->setFlags(mFlags);
  refine->setScale(params.completeScaleFactor());
  refine->setInputImage(0, mask);
  refine->setInputImage(1, trimapImage.get());
  refine->setInputImage(2, params.maskSource);
  result = refine->createOutputImage(out);
  return result == kZRNoErr ? kZRNoErr : PC_LOGGED(result);
}

int32_t ZRCoreStackMaskBundleRefine::createInfo(IZRCoreStackCreateArchiveDelegate* delegate,
                                                CFMutableDictionaryRef& info) {
  const int32_t result = ZRCoreStackMaskBundle::createInfo(delegate, info);
  if (result != kZRNoErr) return result;
  // The base class fills the dictionary first, and the flags are added to it.
  pcbundle::setDictInt(info, kKeyFlags, mFlags);
  return kZRNoErr;
}

int32_t ZRCoreStackMaskBundleRefine::loadInfo(IZRCoreStackLoadArchiveDelete* delegate, CFDictionaryRef info) {
  const int32_t result = ZRCoreStackMaskBundle::loadInfo(delegate, info);
  if (result != kZRNoErr) return result;
  // "flags" is archive data: a missing or mistyped entry reads as no options.
  mFlags = pcbundle::dictInt(info, kKeyFlags, 0);
  return kZRNoErr;
}

int32_t ZRCoreStackMaskBundleRefine::rotate(const ZRCoreRotateParams& params) {
  ZRCoreStackCtrlr* controller = stackCtrlr();
  // Without a controller the key is empty, and the step for stored pixels below is skipped.
  const QString key = controller ? controller->modelID() : QString();
  int32_t result = ZRCoreStackMaskBundle::rotate(params);
  if (result != kZRNoErr) return result;
  // The strokes lie in the bundle's own mask group and are turned here one by one, so that they
  // still cover the same parts of the photo. Children that are not stack bundles are passed over.
  if (ZRCoreStackMaskGroup* strokes = maskGroup()) {
    for (int32_t i = 0; i < strokes->childCount(); ++i)
      if (auto* bundle = dynamic_cast<ZRCoreStackBundle*>(strokes->nodeAtIndex(i))) {
        result = bundle->rotate(params);
        if (result != kZRNoErr) return PC_LOGGED(result);
      }
  }
  // Stored pixels turn with the photo and come back from the store as the mip set;
  // pixels that were never stored are refined again.
  setMips(nullptr);
  if (ZRCoreStackCachedItem* cached = cachedItem(); cached && !key.isEmpty()) {
    result = cached->rotate(key, params);
    // Not found is normal for pixels that were computed but never stored. The load that follows
    // then finds nothing either, and the mip set stays empty.
    if (result != kZRNoErr && result != kZRNotFoundErr) return PC_LOGGED(result);
    loadCachedPixels(key);
  }
  return kZRNoErr;
}
