/*
 * Reads photos as editable documents and merges the visible layers of a layered document into one
 * picture. ensureComposite relies on mergeLayers, which fetches a mask for each layer, lets the
 * renderer blend the layer onto a canvas and hands the canvas image to the caller. Cached pictures
 * and cache parameters come from the application's host and the installed source, which are looked
 * up at each request. Methods answer 0 for success, and a 0 with a null result means there was
 * nothing to make.
 */
#include "KLPhotoBuilder.h"

#include "KLAppWindow.h"
#include "KLPhotoCacheParamsSource.h"
#include "ZRRenderer.h"

#include <HBX/HBXBrowseServices.h>
#include <HBX/HBXHost.h>
#include <ZRImaging/ZRPreviewMask.h>

#include <ZRCore/ZRHeld.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRLog.h>
#include <ZRCore/ZRProgress.h>
#include <ZRCore/ZRUtils.h>
#include <ZRDocument/ZRDoc.h>
#include <ZRDocument/ZRImageFormat.h>
#include <ZRDocument/ZRImageFormatOptions.h>
#include <ZRDocument/ZRLayer.h>
#include <ZRDocument/ZRMask.h>

namespace {

// Logs a failure and passes the same code on, so it can wrap a return. A cancellation by the user
// is passed on without a log entry.
int32_t failed(int32_t result) {
  if (result != 0 && result != kUserCancelledErr) ZR_LOG_EVENT(result);
  return result;
}

// An empty rectangle is ignored, not treated as a point, so a start value of all zeros does not
// pull the union towards the origin. For (10, 20) of 30 x 40 and (50, 10) of 20 x 20 the edges are
// 10, 10, 70 and 60, which gives (10, 10) of 60 x 50.
ZRRect unite(const ZRRect& a, const ZRRect& b) {
  if (a.width <= 0 || a.height <= 0) return b;
  if (b.width <= 0 || b.height <= 0) return a;
  const int32_t left = std::min(a.x, b.x);
  const int32_t top = std::min(a.y, b.y);
  const int32_t right = std::max(a.x + a.width, b.x + b.width);
  const int32_t bottom = std::max(a.y + a.height, b.y + b.height);
  return ZRRect{left, top, right - left, bottom - top};
}

}  // namespace

KLPhotoBuilder::KLPhotoBuilder() {
  // The host is looked up inside the function, at each fetch, so a builder made before the host is
  // installed can still use it later.
  setCachedImageFunction([](const ZRQtPath& path, int width, int height, __ZRImage*& image) -> int32_t {
    image = nullptr;
    HBXHost* host = KLAppWindow::installedHost();
    HBXBrowseServices* services = host != nullptr ? host->getBrowseServices() : nullptr;
    if (services == nullptr) return kZRObjectNotObtainedErr;
    return services->getCachedImage(path, width, height, image);
  });
}

KLPhotoBuilder::~KLPhotoBuilder() = default;

// On failure the caller gets a null document and has nothing to release; a document the reader
// made before failing is released here.
int32_t KLPhotoBuilder::createEditableDoc(const ZRQtPath& path, __ZRProgress* progress, __ZRDoc*& doc) {
  doc = nullptr;
  __ZRImageFormatOptions* options = nullptr;
  int32_t result = makeOptions(path, options);
  if (result == 0) {
    // Module steps, saves and merges work on layers with a transparency plane.
    ZRImageFormatOptionsSetAddTransparency(options, 1);
    CFURLRef url = path.makeCFUrl();
    result = url ? ZRImageFormatCreateDocFromFile(url, progress, options, &doc) : kZRBadArgumentErr;
    if (url) CFRelease(url);
    // A reader that reports success without a document is turned into a failure, so a result of 0
    // guarantees a document.
    if (result == 0 && !doc) result = kZRAllocationErr;
  }
  if (options) ZRImageFormatOptionsRelease(options);
  if (result != 0 && doc) {
    ZRDocRelease(doc);
    doc = nullptr;
  }
  return result;
}

// The answer is 0 even when no source is installed or the source has no parameters, so callers
// must test the pointer and not the result.
int32_t KLPhotoBuilder::makeCacheParams(const ZRExploreKey& key, ZRImageCacheParams*& params) {
  params = nullptr;
  if (KLPhotoCacheParamsSource* source = KLPhotoCacheParamsSource::installed()) params = source->cacheParamsForPhoto(key);
  return 0;
}

ZRRect KLPhotoBuilder::getRectSupersect(const QList<__ZRLayer*>& layers) {
  ZRRect bounds{0, 0, 0, 0};
  for (__ZRLayer* layer : layers) bounds = unite(bounds, ZRLayerGetBounds(layer));
  return bounds;
}

// A layer without masks, with its layer mask missing or disabled, or without an image gives 0 and
// a null mask, and is then merged unmasked.
int32_t KLPhotoBuilder::createCompositeMaskImageForLayer(__ZRLayer* layer, __ZRImage** mask) {
  *mask = nullptr;
  CFArrayRef masks = ZRLayerGetMasks(layer);
  if (masks == nullptr || CFArrayGetCount(masks) == 0) return 0;
  __ZRMask* layerMask = ZRLayerGetLayerMask(layer);
  if (layerMask == nullptr || !ZRMaskGetEnabled(layerMask)) return 0;
  __ZRImage* source = ZRMaskGetImage(layerMask);
  __ZRImage* image = ZRLayerGetImage(layer);
  if (source == nullptr || image == nullptr) return 0;
  __ZRImage* copy = nullptr;
  // The copy takes its bounds and depth from the layer's image, not from the mask, so that it
  // matches the picture it will be applied to.
  int32_t result = ZRImageCreateWithParams2(ZRImageGetBounds(image), ZRImageGetDepth(image), 1, kZRColorSpaceGray, 0,
                                            kZRImageDataSourceTiled, &copy);
  if (result == 0) result = ZRImageBlit(source, ZRImageGetBounds(source), copy, ZRImageGetBounds(copy), kZRBlitModeNearest);
  // The conversion works in place, on the copy, which leaves the layer's own mask a tri-state one.
  if (result == 0 && ZRMaskGetTrimask(layerMask)) result = ZRPreviewMaskConvertTrimaskMaskImageToNormal(copy);
  if (result != 0) {
    if (copy != nullptr) ZRImageRelease(copy);
    return failed(result);
  }
  *mask = copy;
  return 0;
}

// Layers that are hidden or have no image are left out before anything is allocated. If none
// remain the answer is 0 with a null image, which ensureComposite has to tell apart from a
// finished picture.
int32_t KLPhotoBuilder::mergeLayers(__ZRDoc* doc, __ZRProgress* progress, __ZRImage*& image) {
  image = nullptr;
  if (doc == nullptr) return failed(kZRBadArgumentErr);
  QList<__ZRLayer*> visible;
  CFArrayRef layers = ZRDocGetLayers(doc);
  const CFIndex count = layers != nullptr ? CFArrayGetCount(layers) : 0;
  for (CFIndex i = 0; i < count; ++i) {
    auto* layer = static_cast<__ZRLayer*>(const_cast<void*>(CFArrayGetValueAtIndex(layers, i)));
    if (ZRLayerGetVisible(layer) != 0 && ZRLayerGetImage(layer) != nullptr) visible.append(layer);
  }
  if (visible.isEmpty()) return 0;

  // The canvas starts transparent and takes every visible layer once, from the bottom (the
  // last) up. Starting from a copy of the bottom layer would blend that layer twice: a
  // half-transparent bottom layer would come out more opaque than it is. The canvas is the
  // document's: what layers hold past its edges is not in the picture, as a file's own
  // merged picture holds none of it.
  const ZRRect docBounds = ZRDocGetBounds(doc);
  const ZRRect bounds = docBounds.width > 0 && docBounds.height > 0 ? docBounds : getRectSupersect(visible);
  __ZRImage* bottomImage = ZRLayerGetImage(visible.last());
  // The bottom visible layer sets the depth of both the canvas layer and its image.
  const int32_t depth = ZRImageGetDepth(bottomImage);
  ZRHeld<__ZRLayer, ZRLayerRelease> canvas;
  canvas.reset(ZRLayerCreateWithParams(CFSTR("Composite"), kZRColorSpaceRGB, depth, bounds, 1, 0));
  if (canvas.get() == nullptr) return failed(kZRAllocationErr);
  ZRHeld<__ZRImage, ZRImageRelease> canvasImage;
  int32_t result =
      ZRImageCreateWithParams2(bounds, depth, 4, kZRColorSpaceRGB, 1, kZRImageDataSourceTiled, canvasImage.out());
  if (result == 0) result = ZRImageFill(canvasImage.get(), 0);
  if (result != 0) return failed(result);
  ZRLayerSetImage(canvas.get(), canvasImage.get());
  ZRLayerSetVisible(canvas.get(), 1);
  ZRLayerSetOpacity(canvas.get(), 255);

  ZRHeld<__ZRImage, ZRImageRelease> mask;
  int32_t merged = 0;
  // The document lists its layers from the top, so the walk runs backwards: for top, middle,
  // bottom the bottom one is merged first and the top one last.
  for (auto it = visible.crbegin(); it != visible.crend(); ++it) {
    // Lets go of the previous layer's mask before the slot is filled for the next layer.
    mask.reset();
    result = createCompositeMaskImageForLayer(*it, mask.out());
    // The canvas is both the backdrop and the target, so each layer blends with the result of all
    // those below it.
    if (result == 0) result = ZRRenderer::MergeLayers(*it, canvas.get(), canvas.get(), mask.get());
    if (result != 0) return failed(result);
    if (progress != nullptr) {
      // Any result but 0 from the progress ends the merge, and the unfinished canvas is released
      // on return. It is not logged, since this is the way a cancellation arrives.
      result = ZRProgressDoProgressUpdateStage(progress, merged);
      if (result != 0) return result;
    }
    ++merged;
  }
  // The canvas drops its image when it goes out of scope, so the caller needs a reference of its
  // own.
  image = ZRImageRetain(ZRLayerGetImage(canvas.get()));
  return 0;
}

// Calling this again is cheap: once the composite is set, the second check returns before any
// merging.
int32_t KLPhotoBuilder::ensureComposite(__ZRDoc* doc, __ZRProgress* progress) {
  if (doc == nullptr) return failed(kZRBadArgumentErr);
  if (ZRDocGetCompositeImage(doc) != nullptr || ZRDocGetLayerCount(doc) == 0) return 0;
  __ZRImage* image = nullptr;
  const int32_t result = mergeLayers(doc, progress, image);
  if (result != 0) {
    if (image != nullptr) ZRImageRelease(image);
    return result;  // logged where it was found
  }
  if (image == nullptr) return failed(kZRAllocationErr);  // no visible layer to make a picture of
  ZRDocSetCompositeImage(doc, image);
  ZRImageRelease(image);
  return 0;
}
