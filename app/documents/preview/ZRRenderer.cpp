/*
 * Restores, crops and merges layer pixels. CropLayer takes one of two paths: an undo object that
 * holds an image is written back into the layer, one without an image makes KLLayerCrop cut the
 * layer and its masks. MergeLayers collects the masks, shifts the pictures to canvas positions,
 * blends the overlapping area and shifts them back. The shift changes the layers' own images for
 * the length of the call, so nothing else may read their origins meanwhile.
 */
#include "ZRRenderer.h"

#include "KLEffectMgr.h"
#include "KLLayer.h"
#include "KLLayerCrop.h"
#include "KLLayerDocContext.h"
#include "KLLayersLog.h"
#include "LayerUndoObject.h"

#include <ZRCore/ZRHeld.h>
#include <ZRCore/ZRAffineTransform.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRDocument/ZRLayer.h>
#include <ZRDocument/ZRMask.h>
#include <ZRImaging/ZRImagingBugModelSelector.h>
#include <ZRImaging/ZRPreviewMask.h>

#include <algorithm>
#include <array>
#include <vector>

namespace {

// Works on edges in 64 bits, so that x + width cannot overflow. Spans 10..30 and 25..45 meet in x
// = 25, width 5; rectangles that only touch give the empty one at (0, 0).
ZRRect intersect(ZRRect a, ZRRect b) {
  const int64_t x0 = std::max<int64_t>(a.x, b.x), y0 = std::max<int64_t>(a.y, b.y);
  const int64_t x1 = std::min<int64_t>(int64_t{a.x} + a.width, int64_t{b.x} + b.width);
  const int64_t y1 = std::min<int64_t>(int64_t{a.y} + a.height, int64_t{b.y} + b.height);
  if (x1 <= x0 || y1 <= y0) return ZRRect{0, 0, 0, 0};
  return ZRRect{static_cast<int32_t>(x0), static_cast<int32_t>(y0), static_cast<int32_t>(x1 - x0),
                static_cast<int32_t>(y1 - y0)};
}

// The smallest rectangle around both. An empty one still counts with its corner: {0, 0, 0, 0} and
// {50, 50, 10, 10} give {0, 0, 60, 60}.
ZRRect unite(ZRRect a, ZRRect b) {
  const int64_t x0 = std::min<int64_t>(a.x, b.x), y0 = std::min<int64_t>(a.y, b.y);
  const int64_t x1 = std::max<int64_t>(int64_t{a.x} + a.width, int64_t{b.x} + b.width);
  const int64_t y1 = std::max<int64_t>(int64_t{a.y} + a.height, int64_t{b.y} + b.height);
  return ZRRect{static_cast<int32_t>(x0), static_cast<int32_t>(y0), static_cast<int32_t>(x1 - x0),
                static_cast<int32_t>(y1 - y0)};
}

// A layer's enabled layer mask in the blend's normal form (+1), null when it has none.
int32_t enabledMaskImage(__ZRLayer* layer, __ZRImage*& out) {
  // No usable mask is no error: `out` stays null with kZRNoErr, and the blend then gets a null
  // mask.
  out = nullptr;
  __ZRMask* mask = ZRLayerGetLayerMask(layer);
  if (!mask || !ZRMaskGetEnabled(mask) || !ZRMaskGetImage(mask)) return kZRNoErr;
  if (!ZRMaskGetTrimask(mask)) {
    out = ZRImageRetain(ZRMaskGetImage(mask));
    return kZRNoErr;
  }
  // A trimask's unknown band would count as half shown: blend with its normal form.
  int32_t result = ZRImageCreateCopy(ZRMaskGetImage(mask), &out);
  // Converts the copy, because the layer's own mask has to keep its unknown band. After a failure
  // the copy stays in `out` for the caller to release.
  if (result == kZRNoErr) result = ZRPreviewMaskConvertTrimaskMaskImageToNormal(out);
  return result;
}

}  // namespace

// Builds the result in up to two steps, a copy or cut of the crop and then a scaled image made
// from that. The source is only read, and `result` is set only on success.
int32_t ZRRenderer::CreateCroppedImageImp(__ZRImage* source, __ZRImage*& result, const ZRRect& crop,
                                          const ZRRect& scaled, bool resample) {
  result = nullptr;
  const ZRRect bounds = ZRImageGetBounds(source);
  int32_t code = kZRNoErr;
  __ZRImage* first = nullptr;
  if (crop.x == bounds.x && crop.y == bounds.y && crop.width == bounds.width && crop.height == bounds.height) {
    code = ZRImageCreateCopy(source, &first);
  } else {
    code = ZRImageCreateWithParams2(ZRRect{0, 0, crop.width, crop.height}, ZRImageGetDepth(source),
                                    ZRImageGetNumPlanes(source), ZRImageGetColorSpaceType(source),
                                    ZRImageGetTransparency(source), kZRImageDataSourceTiled, &first);
    // Both rectangles have the same size, so the nearest mode takes the pixels over one to one.
    if (code == kZRNoErr)
      code = ZRImageBlit(source, crop, first, ZRRect{0, 0, crop.width, crop.height}, kZRBlitModeNearest);
  }
  if (code == kZRNoErr && resample && scaled.width > 0 && scaled.height > 0) {
    __ZRImage* second = nullptr;
    code = ZRImageCreateWithParams2(scaled, ZRImageGetDepth(first), ZRImageGetNumPlanes(first),
                                    ZRImageGetColorSpaceType(first), ZRImageGetTransparency(first),
                                    kZRImageDataSourceTiled, &second);
    if (code == kZRNoErr) code = ZRImageBlit(first, ZRImageGetBounds(first), second, scaled, kZRBlitModeBilinear2);
    // The unscaled image is finished with whether or not the scaling worked. `second` can be null
    // here when its creation failed, which is why the error branch below tests before it releases.
    ZRImageRelease(first);
    first = second;
  }
  if (code != kZRNoErr) {
    KLLayersLogFailure("ZRRenderer::CropLayerImp", code);
    if (first) ZRImageRelease(first);
    return code;
  }
  result = first;
  return kZRNoErr;
}

int32_t ZRRenderer::CropLayer(KLLayer* layer, LayerUndoObject* undo, bool moveToCropOrigin) {
  if (!layer || !undo || !layer->GetLayerRef()) return kZRBadArgumentErr;
  __ZRLayer* native = layer->GetLayerRef();
  int32_t result = kZRNoErr;
  // The restore path: image and bounds first, then the brush mask, then the bug models. The crop
  // origin flag has no part in it.
  if (__ZRImage* snapshot = undo->GetImage()) {
    layer->UpdateWithNewImage(snapshot, undo->layerBounds);
    KLLayerDocContext* doc = KLLayerDocContext::current();
    if (__ZRImage* brush = undo->GetMaskImageWithType(kKLMaskTypeBrush)) {
      // The saved brush pixels need a mask to go into, so a layer without one first gets one
      // through the current document context.
      if (!layer->GetMaskWithType(kKLMaskTypeBrush) && doc) doc->createMaskForBrushing(layer);
      if (!layer->GetMaskWithType(kKLMaskTypeBrush)) return kZRNoErr;
      layer->UpdateMaskWithNewImage(kKLMaskTypeBrush, brush);
    }
    if (CFDictionaryRef models = undo->GetMaskBugModelsDict()) {
      __ZRImagingBugModelSelector* selector = ZRImagingBugModelSelectorCreate();
      if (!selector) return kZRAllocationErr;
      result = ZRImagingBugModelSelectorInitWithDictionary(selector, models);
      KLMask* mask = nullptr;
      if (result == kZRNoErr) result = layer->CreateMaskWithType(kKLMaskTypeBug, nullptr, mask, false);
      if (result == kZRNoErr && mask && doc) doc->setMaskBugModelSelector(layer->GetLayerID(), mask->getID(), selector, 3);
      // Gives up the reference from the create call, after success and failure alike.
      ZRImagingBugModelSelectorRelease(selector);
    }
    return result;
  }

  // Indexed by mask type; types the layer lacks stay null. The images are borrowed from the masks
  // for the length of the crop.
  std::array<__ZRImage*, kKLMaskTypeCount> masks{};
  for (KLMaskType type = 0; type < kKLMaskTypeCount; ++type)
    if (KLMask* mask = layer->GetMaskWithType(type)) masks[type] = mask->getMaskImage();
  KLLayerCrop crop;
  result = crop.make(ZRLayerGetImage(native), ZRLayerGetBounds(native), masks, *undo, moveToCropOrigin);
  // The layer receives the new pictures only after all of them were made, so a failed crop hands
  // it nothing.
  if (result == kZRNoErr) crop.takeInto(layer);
  return result;
}

int32_t ZRRenderer::MergeLayers(__ZRLayer* upper, __ZRLayer* lower, __ZRLayer* destination, __ZRImage* upperMask) {
  __ZRImage* upperImage = upper ? ZRLayerGetImage(upper) : nullptr;
  __ZRImage* lowerImage = lower ? ZRLayerGetImage(lower) : nullptr;
  __ZRImage* destinationImage = destination ? ZRLayerGetImage(destination) : nullptr;
  if (!upperImage || !lowerImage || !destinationImage) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  // A mask passed in is retained too, so each holder owns one reference and the early returns need
  // no cleanup.
  ZRHeld<__ZRImage, ZRImageRelease> upperMaskImage, lowerMaskImage;
  int32_t result = kZRNoErr;
  if (upperMask) upperMaskImage.reset(ZRImageRetain(upperMask));
  else result = enabledMaskImage(upper, *upperMaskImage.out());
  if (result == kZRNoErr) result = enabledMaskImage(lower, *lowerMaskImage.out());
  if (result != kZRNoErr) return result;

  // Each image takes its transparency count from its layer's list before the blend. Unlike the
  // origins below, these counts are not put back.
  ZRImageSetTransparency(upperImage, static_cast<int32_t>(CFArrayGetCount(ZRLayerGetTransparencies(upper))));
  ZRImageSetTransparency(lowerImage, static_cast<int32_t>(CFArrayGetCount(ZRLayerGetTransparencies(lower))));
  ZRImageSetTransparency(destinationImage,
                         static_cast<int32_t>(CFArrayGetCount(ZRLayerGetTransparencies(destination))));

  // Every picture moves into canvas coordinates for the blend and back afterwards, also
  // when the blend fails. One image may serve twice (a merge into its lower layer).
  struct Moved {
    __ZRImage* image;
    ZRRect previous;
  };
  std::vector<Moved> moved;
  auto place = [&](__ZRImage* image, __ZRLayer* layer) {
    if (!image) return;
    // The first placement of an image wins: it keeps its original bounds on record and is not
    // shifted again to another layer's corner.
    for (const Moved& m : moved)
      if (m.image == image) return;
    moved.push_back(Moved{image, ZRImageGetBounds(image)});
    const ZRRect bounds = ZRLayerGetBounds(layer);
    ZRImageAdjustOrigin(image, ZRPoint{bounds.x, bounds.y});
  };
  place(upperImage, upper);
  place(lowerImage, lower);
  place(destinationImage, destination);
  // A mask takes the corner of its layer, so that the two line up: with layer bounds at (100, 50),
  // the mask's first pixel also lies at (100, 50).
  place(upperMaskImage.get(), upper);
  place(lowerMaskImage.get(), lower);
  // Only what the destination holds is written.
  const ZRRect rect =
      intersect(unite(ZRImageGetBounds(upperImage), ZRImageGetBounds(lowerImage)), ZRImageGetBounds(destinationImage));
  // Nothing to write counts as success and leaves the destination's pixels alone. Otherwise
  // opacities are scaled for the blend, 255 becoming 1.0 and 51 becoming 0.2.
  if (rect.width <= 0 || rect.height <= 0) result = kZRNoErr;
  else
    result = KLEffectMgr::sharedInstance()->blendImages(
        upperImage, ZRLayerGetOpacity(upper) / 255.0f, upperMaskImage.get(), lowerImage,
        ZRLayerGetOpacity(lower) / 255.0f, lowerMaskImage.get(), destinationImage, rect, ZRLayerGetBlend(upper));
  // Every path after the first placement has to reach this loop; a return before it would leave
  // the layers' images at canvas origins.
  for (auto it = moved.rbegin(); it != moved.rend(); ++it)
    ZRImageAdjustOrigin(it->image, ZRPoint{it->previous.x, it->previous.y});
  return result;
}
