/*
 * Renders retouch strokes in two ways. createFiltersImage builds a filter result for the image
 * pipeline, while apply works on a pixel buffer through an effect engine and keeps before and
 * after tiles of the touched area. Both rasterise the same stroke filter and try the cached item's
 * stored pixels before computing. The blemish, clone and erase variants supply their own
 * runEngine, and the first two also scale their filter parameters. Rotation turns the stroke and
 * the stored pixels and discards the tiles.
 */
#include "ZRCoreStackBundleRetouch.h"

#include "PCBundleSupport.h"

#include <ZRQtStack/IZRCoreStackCtrlr.h>
#include <ZRQtPixels/ZRCoreContext.h>
#include <ZRQtStack/ZRCoreFilterGeometry.h>
#include <ZRQtStack/ZRCoreFilterMgr.h>
#include <ZRQtStack/ZRCoreFilterRadialGradientStroke.h>
#include <ZRQtPixels/ZRCoreImage.h>
#include <ZRQtStack/ZRCoreStackCachedItem.h>
#include <ZRQtStack/ZRCoreStackCtrlr.h>
#include <ZRQtStack/ZRCoreStackGeometry.h>
#include <ZRQtStack/ZRCoreStackImageParams.h>
#include <ZRQtStack/ZRCoreStackItem.h>
#include <ZRQtStack/ZRFilterParameterKeys.h>

#include <ZREffects/ZREffectsRetouch.h>

#include <ZRCore/ZRHeld.h>
#include <ZRCore/CImageBlitModes.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>

#include <CoreFoundation/CFDictionary.h>

#include <QUuid>

#include <cmath>

namespace {

// Written by createInfo and looked up by loadInfo; if the name changed, existing archives would
// load with a fresh stroke in place of their own.
const CFStringRef kKeyStroke = CFSTR("stroke");
const CFStringRef kTextureSize = CFSTR(ZRPARAM_kBlemishFilterTextureSize);
const CFStringRef kBlemishOpacity = CFSTR(ZRPARAM_kBlemishFilterOpacity);
const CFStringRef kCloneOffset = CFSTR(ZRPARAM_kCloneFilterOffset);
const CFStringRef kCloneOpacity = CFSTR(ZRPARAM_kCloneFilterOpacity);

bool emptyRect(ZRRect r) { return r.width <= 0 || r.height <= 0; }

// +1: a copy of `rect` of the image that keeps the rectangle's place (a crop starts at
// the origin).
int32_t cropInPlace(__ZRImage* image, ZRRect rect, __ZRImage*& out) {
  out = nullptr;
  const int32_t result = ZRImageCreateCrop(image, rect, &out);
  if (result != kZRNoErr) return result;
  // Moving the origin back lets callers use one rectangle for both source and destination of a
  // blit. A crop taken at (40, 30) again has its first pixel at (40, 30), not at (0, 0).
  ZRImageAdjustOrigin(out, ZRPoint{rect.x, rect.y});
  return kZRNoErr;
}

// Retains the new image before releasing the old one, so storing the image already in the slot
// cannot free it halfway. Null empties the slot.
void retainImage(__ZRImage*& slot, __ZRImage* value) {
  if (value) ZRImageRetain(value);
  if (slot) ZRImageRelease(slot);
  slot = value;
}

}  // namespace

ZRCoreStackBundleRetouch::~ZRCoreStackBundleRetouch() {
  if (mStroke) mStroke->Release();
  if (mBefore) ZRImageRelease(mBefore);
  if (mAfter) ZRImageRelease(mAfter);
}

void ZRCoreStackBundleRetouch::setStrokeFilter(ZRCoreFilterRadialGradientStroke* stroke) {
  pcbundle::retainInto(mStroke, stroke);
  // The effect image was rendered with the previous stroke, so it has to be made again.
  invalidateEffectImage();
}

void ZRCoreStackBundleRetouch::setBeforeTile(__ZRImage* image) { retainImage(mBefore, image); }
void ZRCoreStackBundleRetouch::setAfterTile(__ZRImage* image) { retainImage(mAfter, image); }

int32_t ZRCoreStackBundleRetouch::createStrokeImageWithScale(float scale, ZRCoreImage*& out) {
  out = nullptr;
  if (!mStroke) return kZRObjectNotObtainedErr;
  // The scale is set on the shared stroke filter and stays there, so it is set anew before each
  // render and not assumed from an earlier one.
  mStroke->setScale(scale);
  return mStroke->createOutputImage(out);
}

// Produces the stroke cut to the photo's area. It returns the uncut stroke when there is no
// controller or when the stroke misses the photo, and callers then compare its extent with their
// own image.
int32_t ZRCoreStackBundleRetouch::createStrokeImage(const ZRCoreStackCreateImageParams& params, ZRCoreImage*& out) {
  out = nullptr;
  ZRHeldCore<ZRCoreImage> stroke;
  int32_t result = createStrokeImageWithScale(params.completeScaleFactor(), *stroke.out());
  if (result != kZRNoErr) return result;
  ZRCoreStackCtrlr* controller = stackCtrlr();
  const float scale = params.completeScaleFactor();
  const ZRRectF photo = controller ? controller->filteredImageRectAt100() : ZRRectF{0, 0, 0, 0};
  // The stroke was rendered at the render scale, so the photo's full-size rectangle has to be
  // brought to that scale before the two are compared: 4000 x 3000 at 0.25 becomes 1000 x 750.
  const ZRRect photoAtScale = ZRRectFToZRRect(ZRRectF{photo.x * scale, photo.y * scale, photo.width * scale,
                                                      photo.height * scale});
  // A stroke beside the photo has nothing to cut: it is handed on as it is, and the
  // render sees that it covers none of the picture.
  if (!controller || emptyRect(ZRRectIntersect(stroke.get()->extent(), photoAtScale))) {
    out = stroke.release();
    return kZRNoErr;
  }
  ZRHeldCore<ZRCoreFilter> crop;
  result = ZRCoreFilterMgr::sharedInstance()->createFilter(QStringLiteral("ZRCoreFilterCrop"), *crop.out());
  if (result != kZRNoErr) return result;
  // The crop filter gets the full-size rectangle and, separately, the scale; passing photoAtScale
  // here would apply the scale twice.
  crop.get()->setParamZRRectF(CFSTR(ZRPARAM_CropRect), controller->filteredImageRectAt100());
  crop.get()->setScale(scale);
  crop.get()->setInputImage(0, stroke.get());
  return crop.get()->createOutputImage(out);
}

// Returns a copy the caller owns, or null without an item or filter. The base leaves the values as
// they are; subclasses call it and then scale the parameters that are lengths in pixels.
ZRCoreFilter* ZRCoreStackBundleRetouch::createScaledFilter(float scale) const {
  (void)scale;
  ZRCoreStackItem* item = stackItemAtIndex(0);
  return item && item->filter() ? item->filter()->createCopy() : nullptr;
}

ZRCoreFilter* ZRCoreStackBundleRetouchBlemish::createScaledFilter(float scale) const {
  ZRCoreFilter* filter = ZRCoreStackBundleRetouch::createScaledFilter(scale);
  // The product is cut to a whole number: a texture size of 15 at scale 0.5 is 7.5 and becomes 7.
  if (filter) filter->setParamInt(kTextureSize, int32_t(float(filter->paramInt(kTextureSize)) * scale));
  return filter;
}

ZRCoreFilter* ZRCoreStackBundleRetouchClone::createScaledFilter(float scale) const {
  ZRCoreFilter* filter = ZRCoreStackBundleRetouch::createScaledFilter(scale);
  if (filter) {
    const ZRPointF offset = filter->paramZRPointF(kCloneOffset);
    // The offset is a distance in full-size pixels, so it shrinks with the render: (200, -80) at
    // 0.25 becomes (50, -20).
    filter->setParamZRPointF(kCloneOffset, ZRPointF{offset.x * scale, offset.y * scale});
  }
  return filter;
}

// Tries the stored pixels, then the stroke, then the filter. On success `out` carries a reference
// for the caller, even when it is the input image itself.
int32_t ZRCoreStackBundleRetouch::createFiltersImage(const ZRCoreStackCreateImageParams& params, ZRCoreImage* image,
                                                     ZRCoreImage*& out) {
  out = nullptr;
  if (!image) return PC_LOGGED(kZRBadArgumentErr);
  const float scale = params.completeScaleFactor();
  // Stored pixels serve a render at their own scale or below; a larger render (a
  // full-size one after a preview, an export) computes the stroke again.
  if (ZRCoreStackCachedItem* cached = cachedItem()) {
    ZRCoreImage* stored = nullptr;
    // A miss or a failure here is not an error of the render; it falls through to computing the
    // stroke.
    if (cached->createImage(params.modelID, scale, stored) == kZRNoErr && stored) {
      out = stored;
      return kZRNoErr;
    }
  }
  ZRHeldCore<ZRCoreImage> stroke;
  int32_t result = createStrokeImage(params, *stroke.out());
  if (result != kZRNoErr) return PC_LOGGED(result);
  // The stroke touches nothing of this image, so the input is passed on unchanged with an added
  // reference, and no filter is made.
  if (emptyRect(ZRRectIntersect(stroke.get()->extent(), image->extent()))) {
    image->AddRef();
    out = image;
    return kZRNoErr;
  }
  // The item's filter keeps its full-size values: a copy takes the scaled ones.
  ZRHeldCore<ZRCoreFilter> filter;
  filter.reset(createScaledFilter(scale));
  if (!filter.get()) return PC_LOGGED(kZRObjectNotObtainedErr);
  filter.get()->setScale(scale);
  // Slot 0 is the picture to retouch and slot 1 the stroke's coverage.
  filter.get()->setInputImage(0, image);
  filter.get()->setInputImage(1, stroke.get());
  result = filter.get()->createOutputImage(out);
  return result == kZRNoErr ? kZRNoErr : PC_LOGGED(result);
}

// Restores the tiles from stored pixels so that apply can skip the engine. False covers both a
// miss and a failure, and apply then computes the stroke. It also declines when an after tile
// already exists, so a repeated apply runs the engine again.
bool ZRCoreStackBundleRetouch::loadCachedItem(__ZRImage* image, const QString& cacheKey, bool applyToImage,
                                              float scale) {
  ZRCoreStackCachedItem* cached = cachedItem();
  if (cacheKey.isEmpty() || !cached || mAfter || !image) return false;
  ZRHeld<__ZRImage, ZRImageRelease> stored;
  int32_t result = cached->loadImage(cacheKey, scale, *stored.out());
  if (result != kZRNoErr || !stored.get()) {
    // Having nothing stored under this key and scale is an ordinary miss and is kept out of the
    // log.
    if (result != kZRNotFoundErr) PC_LOGGED(result);
    return false;
  }
  // The stored image's bounds tell where in the photo it belongs; the crop and the blit below both
  // rely on them.
  const ZRRect bounds = ZRImageGetBounds(stored.get());
  ZRHeld<__ZRImage, ZRImageRelease> before;
  // Must precede the blit, which overwrites the very pixels the before tile is meant to keep.
  result = cropInPlace(image, bounds, *before.out());
  if (result != kZRNoErr) {
    PC_LOGGED(result);
    return false;
  }
  if (applyToImage) {
    result = ZRImageBlit(stored.get(), bounds, image, bounds, kZRBlitModeNearest);
    if (result != kZRNoErr) {
      PC_LOGGED(result);
      return false;
    }
  }
  // The setters take their own references, so the local holders may let go at the end of the
  // method.
  setBeforeTile(before.get());
  setAfterTile(stored.get());
  mTileScale = scale;
  return true;
}

// Retouches the part of the image under the stroke: stored pixels if there are any, otherwise
// mask, engine run, optional save, optional write-back. The tiles are replaced last, so a failure
// on the way leaves the previous ones in place. With applyToImage false the result ends up in the
// tiles without being copied into the image.
int32_t ZRCoreStackBundleRetouch::apply(__ZRImage* image, const QString& cacheKey, bool applyToImage, float scale,
                                        bool saveToCache, __ZRProgress* progress) {
  // Written as a negated comparison so that a NaN scale is refused along with zero and negative
  // ones.
  if (!image || !(scale > 0.0f)) return PC_LOGGED(kZRBadArgumentErr);
  ZRHeldCore<ZRCoreImage> stroke;
  int32_t result = createStrokeImageWithScale(scale, *stroke.out());
  if (result != kZRNoErr) return PC_LOGGED(result);
  // Limits the work to pixels that exist: a stroke spanning x from 90 to 130 on an image 100 wide
  // leaves an area from 90 to 100.
  const ZRRect area = ZRRectIntersect(stroke.get()->extent(), ZRImageGetBounds(image));
  if (emptyRect(area)) return kZRNoErr;  // nothing of the photo under the stroke

  if (loadCachedItem(image, cacheKey, applyToImage, scale)) return kZRNoErr;

  // The engine reads the coverage from a one-plane mask.
  ZRHeld<__ZRImage, ZRImageRelease> rendered;
  result = ZRCoreContext::createZRImageFromRect(stroke.get(), ZRRectToZRRectF(area), 1, 0, progress, *rendered.out());
  if (result != kZRNoErr) return PC_LOGGED(result);
  ZRHeld<__ZRImage, ZRImageRelease> mask;
  result = ZRImageCreateMaskImageFromImage(rendered.get(), mask.out());
  if (result != kZRNoErr) return PC_LOGGED(result);
  ZRHeld<__ZRImage, ZRImageRelease> after;
  // The after tile starts as the untouched pixels of the area, and the engine then works on it.
  result = cropInPlace(image, area, *after.out());
  if (result != kZRNoErr) return PC_LOGGED(result);
  ZRHeld<__ZRImage, ZRImageRelease> before;
  // Copied before the engine runs, while the after tile still holds the original pixels.
  result = ZRImageCreateCopy(after.get(), before.out());
  if (result != kZRNoErr) return PC_LOGGED(result);
  result = runEngine(image, after.get(), mask.get(), scale, progress);
  if (result != kZRNoErr) return PC_LOGGED(result);

  if (saveToCache && !cacheKey.isEmpty()) {
    // A new item joins the bundle only once its pixels are stored: a bundle with an
    // item counts as cached.
    ZRHeldCore<ZRCoreStackCachedItem> item;
    item.reset(cachedItem());
    // The holder releases what it holds, so an existing item, which is only borrowed from the
    // bundle, needs an extra reference. A new item already comes with one.
    if (item.get()) item.get()->AddRef();
    else item.reset(new ZRCoreStackCachedItem(QUuid::createUuid().toString(QUuid::WithoutBraces)));
    result = item.get()->saveImage(cacheKey, after.get(), scale);
    if (result != kZRNoErr) return PC_LOGGED(result);
    setCachedItem(item.get());
  }
  // The image changes last, once nothing can fail after it.
  if (applyToImage) {
    result = ZRImageBlit(after.get(), area, image, area, kZRBlitModeNearest);
    if (result != kZRNoErr) return PC_LOGGED(result);
  }
  setBeforeTile(before.get());
  setAfterTile(after.get());
  mTileScale = scale;
  return kZRNoErr;
}

// Stores the tile of an earlier apply that was not saved. A bundle that already has a cached item
// counts as done; without an after tile or a key there is nothing to store, and the call reports
// kZRNoResultErr.
int32_t ZRCoreStackBundleRetouch::cacheEdits(const QString& cacheKey) {
  if (cachedItem()) return kZRNoErr;
  if (!mAfter || cacheKey.isEmpty()) return kZRNoResultErr;
  auto* item = new ZRCoreStackCachedItem(QUuid::createUuid().toString(QUuid::WithoutBraces));
  // The tile is stored at the scale it was made at: a preview's pixels are never taken
  // for full-size ones.
  const int32_t result = item->saveImage(cacheKey, mAfter, mTileScale);
  if (result != kZRNoErr) {
    item->Release();
    return PC_LOGGED(result);
  }
  setCachedItem(item);
  // Drops the creation reference; from here on the bundle's own reference keeps the item alive.
  item->Release();
  return kZRNoErr;
}

int32_t ZRCoreStackBundleRetouchBlemish::runEngine(__ZRImage* image, __ZRImage* after, __ZRImage* mask, float scale,
                                                   __ZRProgress* progress) {
  (void)progress;
  ZRCoreStackItem* item = stackItemBlemish();
  if (!item) return kZRObjectNotObtainedErr;
  // Scaled like the filter's texture size but never below one pixel: 3 at scale 0.25 is 0.75, is
  // cut to 0 and raised to 1.
  const int32_t texture = std::max(1, int32_t(float(item->paramInt(kTextureSize)) * scale));
  return ZREffectsBlemishBrush(image, after, mask, texture, item->paramFloat(kBlemishOpacity));
}

int32_t ZRCoreStackBundleRetouchClone::runEngine(__ZRImage* image, __ZRImage* after, __ZRImage* mask, float scale,
                                                 __ZRProgress* progress) {
  (void)progress;
  ZRCoreStackItem* item = stackItemClone();
  if (!item) return kZRObjectNotObtainedErr;
  // The stored offset is in full-size pixels and is scaled in the call below to match the image
  // being edited. The mapping object, if set, is passed as the context that both callbacks
  // receive.
  const ZRPointF offset = item->paramZRPointF(kCloneOffset);
  // Without a mapping the engine moves by the offset alone.
  return ZREffectsCloneBrushChromaWithMapping(image, after, mask, mMapping ? MapPointsForward : nullptr,
                                              mMapping ? MapPointsBackward : nullptr, mMapping,
                                              ZRPointF{offset.x * scale, offset.y * scale},
                                              item->paramFloat(kCloneOpacity));
}

// The context arrives as a bare pointer, so what runEngine passes has to be an IZRCoreStackCtrlr
// for the cast to hold. A null context leaves the points as they are and reports success.
int32_t ZRCoreStackBundleRetouchClone::MapPointsForward(int32_t count, ZRPointF* points, void* context) {
  if (!context) return kZRNoErr;
  return static_cast<IZRCoreStackCtrlr*>(context)->mapPointsForward(count, points);
}

int32_t ZRCoreStackBundleRetouchClone::MapPointsBackward(int32_t count, ZRPointF* points, void* context) {
  if (!context) return kZRNoErr;
  return static_cast<IZRCoreStackCtrlr*>(context)->mapPointsBackward(count, points);
}

int32_t ZRCoreStackBundleRetouchErase::runEngine(__ZRImage* image, __ZRImage* after, __ZRImage* mask, float scale,
                                                 __ZRProgress* progress) {
  (void)scale;
  // This engine takes the mask before the after tile, the reverse of the blemish and clone calls.
  // It has no length parameter, so the scale is not needed.
  return ZREffectsInpaintChroma(image, mask, after, progress);
}

int32_t ZRCoreStackBundleRetouch::createInfo(IZRCoreStackCreateArchiveDelegate* delegate,
                                             CFMutableDictionaryRef& info) {
  int32_t result = ZRCoreStackBundle::createInfo(delegate, info);
  if (result != kZRNoErr) return result;
  if (mStroke) {
    CFDictionaryRef stroke = mStroke->createInfo();
    if (!stroke) return PC_LOGGED(kZRAllocationErr);
    CFDictionarySetValue(info, kKeyStroke, stroke);
    // Balances the reference that the stroke's createInfo returned.
    CFRelease(stroke);
  }
  return kZRNoErr;
}

// Builds and fills a new stroke filter before swapping it in, so a failure at any step keeps the
// stroke the bundle had. An archive without a "stroke" entry succeeds and gives the bundle a newly
// created stroke filter.
int32_t ZRCoreStackBundleRetouch::loadInfo(IZRCoreStackLoadArchiveDelete* delegate, CFDictionaryRef info) {
  // "stroke" is archive data from outside: it must be a dictionary, and the stroke
  // filter checks everything in it.
  const void* value = info ? CFDictionaryGetValue(info, kKeyStroke) : nullptr;
  if (value && CFGetTypeID(value) != CFDictionaryGetTypeID()) return PC_LOGGED(kZRMalformedData1Err);
  ZRHeldCore<ZRCoreFilter> made;
  int32_t result =
      ZRCoreFilterMgr::sharedInstance()->createFilter(QStringLiteral("ZRCoreFilterRadialGradientStroke"), *made.out());
  if (result != kZRNoErr) return PC_LOGGED(result);
  auto* stroke = dynamic_cast<ZRCoreFilterRadialGradientStroke*>(made.get());
  if (!stroke) return PC_LOGGED(kZRNotSupportedErr);
  result = ZRCoreStackBundle::loadInfo(delegate, info);
  if (result != kZRNoErr) return result;
  if (value) {
    result = stroke->loadInfo(static_cast<CFDictionaryRef>(value));
    if (result != kZRNoErr) return PC_LOGGED(result);
  }
  // The holder still owns its reference here and gives it up on return; the bundle keeps the
  // stroke through its own.
  setStrokeFilter(stroke);
  return kZRNoErr;
}

int32_t ZRCoreStackBundleRetouch::rotate(const ZRCoreRotateParams& params) {
  ZRCoreStackCtrlr* controller = stackCtrlr();
  // Taken before the base class rotates, so the stored pixels are looked up under the model ID as
  // it stood before the turn.
  const QString cacheKey = controller ? controller->modelID() : QString();
  int32_t result = ZRCoreStackBundle::rotate(params);
  if (result != kZRNoErr) return result;
  if (mStroke) mStroke->rotate(params.matrix);
  if (ZRCoreStackCachedItem* cached = cachedItem(); cached && !cacheKey.isEmpty()) {
    result = cached->rotate(cacheKey, params);
    // An item with no pixels under this key has nothing to turn, so not-found does not stop the
    // rotation.
    if (result != kZRNoErr && result != kZRNotFoundErr) return PC_LOGGED(result);
  }
  // The tiles were in the photo's old orientation: they are made again (from the turned
  // stored pixels, or by the engine) at the next apply.
  setBeforeTile(nullptr);
  // Clearing this tile also reopens the cache path, since loadCachedItem refuses to load while an
  // after tile is present.
  setAfterTile(nullptr);
  invalidateEffectImage();
  return kZRNoErr;
}
