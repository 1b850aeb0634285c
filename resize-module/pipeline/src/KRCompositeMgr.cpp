/*
 * Keeps two views of a document for a resize: each layer's pixels at canvas size in a cache, and
 * one picture of the layers flattened over white, with its mip levels. load fills the cache,
 * createCompositeImages builds the picture, and the preview methods show it in a temporary layer
 * and take it back to an earlier state. In a single apply the cache may hold a layer's own image,
 * so the layers must be detached before their pixels change, and RebuildCompositeMipsForApply
 * reads the layers again once they are written. The composite images and their mip array are
 * swapped under mImagesMutex, which is not recursive.
 */
#include <ResizePipeline/KRCompositeMgr.h>

#include <ResizeEngine/VTLog.h>

#include <HBX/HBXDoc.h>

#include <ZRCore/ZRAffineTransform.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRUtils.h>

#include <QString>

#include <cmath>
#include <deque>
#include <vector>

namespace {

// The flags of the flattened composite the preview shows: no background layer, drawn
// over white.
constexpr HBXCreateImageForLayersFlags kCompositeFlags = 5;
// A layer taken alone for the cache keeps its transparency: a layer smaller than the
// canvas resized over white would cover every layer below it.
constexpr HBXCreateImageForLayersFlags kLayerAloneFlags =
    kHBXCreateImageNoBackground | kHBXCreateImageTransparentBackground;
constexpr uint32_t kPreviewLayerFlags = 6;
// A status private to this code: imageAtCanvas returns it for a mask, and load turns it into a
// null cache entry instead of giving up the whole load.
constexpr int32_t kMaskSmallerThanCanvas = -1;

// Nearest whole pixel for values from zero up: 2.4 gives 2 and 2.5 gives 3.
int32_t Round(double value) { return static_cast<int32_t>(value + 0.5); }

// The result is lent by the array, so a caller reading mCompositeMips holds mImagesMutex until it
// has retained the image. A level past the end gives null: an array of one level answers level 0
// only.
__ZRImage* MipAt(CFArrayRef mips, int32_t level) {
  if (mips == nullptr || level < 0 || level >= CFArrayGetCount(mips)) return nullptr;
  return static_cast<__ZRImage*>(const_cast<void*>(CFArrayGetValueAtIndex(mips, level)));
}

// Takes the pointer by reference and clears it, so releasing the same field twice does nothing the
// second time.
void ReleaseImage(__ZRImage*& image) {
  if (image != nullptr) ZRImageRelease(image);
  image = nullptr;
}

bool SameRect(const ZRRect& a, const ZRRect& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

// A new image (+1) of the kind, layout and attributes of `image`, with no pixels yet: what
// a size change that keeps no pixels would leave of it, without touching it. Its tiles get
// memory only when written.
int32_t EmptyImageLike(__ZRImage* image, __ZRImage** result) {
  *result = nullptr;
  // A failed create can leave `*result` set or null; the caller releases whatever is there after
  // any outcome.
  ZRImageCreateParams params{};
  int32_t status = ZRImageGetCreateParams(image, &params);
  if (status == 0) status = ZRImageCreateWithParams3(&params, result);
  if (status != 0) return status;
  ZRImageSetType(*result, ZRImageGetType(image));
  ZRImageSetRate(*result, ZRImageGetRate(image));
  ZRImageSetPadding(*result, ZRImageGetPadding(image));
  ZRImageSetID(*result, ZRImageGetID(image));
  ZRImageSetMipLevel(*result, ZRImageGetMipLevel(image));
  return 0;
}

}  // namespace

// A snapshot of the image's layout, not a live view: after the image changes, Update must run
// again. numPlanes includes the transparency plane, which is why the code that drops transparency
// creates its image with numPlanes - 1.
void ZRImageInfo::Update(__ZRImage* image) {
  colBytes = static_cast<int32_t>(ZRImageGetColBytes(image));
  rowBytes = static_cast<int32_t>(ZRImageGetRowBytes(image));
  width = ZRImageGetWidth(image);
  height = ZRImageGetHeight(image);
  depth = ZRImageGetDepth(image);
  planeBytes = ZRImageGetPlaneBytes(image);
  loPlane = ZRImageGetLoPlane(image);
  hiPlane = ZRImageGetHiPlane(image);
  numPlanes = ZRImageGetNumPlanes(image);
  transparency = image != nullptr ? ZRImageGetTransparency(image) : 0;
  bounds = ZRImageGetBounds(image);
  padding = ZRImageGetPadding(image);
  rate = ZRImageGetRate(image);
  type = ZRImageGetType(image);
  colorSpaceType = ZRImageGetColorSpaceType(image);
  id = ZRImageGetID(image);
}

// The document is not retained here, and the destructor still calls it to remove the preview
// layer, so it must outlive the manager. The tile tracker's first reference belongs to the manager
// and is given back in the destructor.
KRCompositeMgr::KRCompositeMgr(HBXDoc* doc) : mDoc(doc), mTileTracker(new KRTileTracker()) {}

KRCompositeMgr::~KRCompositeMgr() {
  // The preview layer goes first, while the document can still be asked to delete it.
  // unloadComposite takes mImagesMutex itself, so it has to run before the block below locks it.
  removeCompositeLayer();
  unloadComposite();
  {
    const std::lock_guard<std::mutex> hold(mImagesMutex);
    if (mCompositeMips != nullptr) CFRelease(mCompositeMips);
    mCompositeMips = nullptr;
    ReleaseImage(mBaseCompositeImage);
  }
  // A refused mask is stored as null, which ReleaseImage passes over.
  for (auto& [id, entry] : mLayerCache) {
    ReleaseImage(entry.image);
    for (auto& [maskId, mask] : entry.masks) ReleaseImage(mask);
  }
  mTileTracker->Release();
}

// ---- The layer cache ------------------------------------------------------------------------

int32_t KRCompositeMgr::imageAtCanvas(int32_t layerId, __ZRImage* image, ZRAffineTransform transform, bool forMask,
                                      __ZRImage** result) {
  *result = nullptr;
  // The result is a new reference in each successful case. Only the sizes are compared, not the
  // positions. With a canvas of 4000 x 3000 at the origin, a 4000 x 3000 layer is copied; a 5000 x
  // 3000 layer whose transform moves it 200 to the left is cropped to x 200, width 4000. One
  // larger side is enough for the crop, even if the other is smaller.
  const ZRRect canvas = mDoc->canvasRect();
  const ZRRect bounds = ZRImageGetBounds(image);
  if (bounds.width == canvas.width && bounds.height == canvas.height) return ZRImageCreateCopy(image, result);
  if (bounds.width > canvas.width || bounds.height > canvas.height) {
    // A moved or transformed layer: the canvas in the layer's own coordinates.
    const ZRRect inLayer = ZRAffineTransformTransformRect(canvas, ZRAffineTransformInvert(transform));
    return ZRImageCreateCrop(image, inLayer, result);
  }
  // The flattening below draws layers, not single masks, so it has no way to bring a small mask to
  // canvas size.
  if (forMask) return kMaskSmallerThanCanvas;
  QList<int> ids{layerId};
  return mDoc->createImageForLayers(ids, 0, kLayerAloneFlags, *result);
}

// Caches each layer but the preview layer, with its masks. A failure returns at once and leaves
// the layers handled before it in the cache, so a caller must not take a failed load for an empty
// cache.
int32_t KRCompositeMgr::load() {
  const int32_t count = mDoc->layerCount();
  for (int32_t index = 0; index < count; ++index) {
    const int32_t id = mDoc->layerIDAtIndex(index);
    if (id == mPreviewLayerId) continue;
    __ZRImage* image = nullptr;
    int32_t result = mDoc->layerPixels(id, 0, kHBXPixelOptionWrite, image);
    if (result == 0 && image == nullptr) result = kZRInvalidDataErr;
    if (result != 0) return VT_LOGGED(result);
    CachedLayerData entry;
    entry.layerId = id;
    const ZRRect canvas = mDoc->canvasRect();
    const ZRRect bounds = ZRImageGetBounds(image);
    ZRImageCreateParams params{};
    const bool tiled = ZRImageGetCreateParams(image, &params) == 0 &&
                       (params.dataSourceType == kZRImageDataSourceTiled ||
                        params.dataSourceType == kZRImageDataSourceTiledDefault);
    // Sharing needs all of this at once: a single apply, tiled pixels, an image at the origin with
    // exactly the canvas size, and a layer lying at the same bounds. If one fails, imageAtCanvas
    // makes an image for the cache alone.
    if (mApplyOnly && tiled && SameRect(bounds, ZRRect{0, 0, canvas.width, canvas.height}) &&
        SameRect(mDoc->layerBounds(id), bounds)) {
      // A copy would only be what the layer is now, and one apply reads it once: the apply
      // detaches the layer from its image before it changes the layer's pixels.
      entry.image = ZRImageRetain(image);
      entry.shared = true;
      // Remembered so that CachedLayerImage can notice a later change of size in the shared image.
      entry.sharedBounds = bounds;
    } else {
      result = imageAtCanvas(id, image, mDoc->layerImageCurrentTransform(id), false, &entry.image);
      if (result != 0) return VT_LOGGED(result);
    }
    for (int maskId : mDoc->masks(id)) {
      __ZRImage* mask = nullptr;
      result = mDoc->maskPixels(id, maskId, 0, kHBXPixelOptionWrite, mask);
      if (result == 0 && mask == nullptr) result = kZRInvalidDataErr;
      __ZRImage* cached = nullptr;
      if (result == 0) result = imageAtCanvas(id, mask, mDoc->layerMaskCurrentTransform(id, maskId), true, &cached);
      if (result == kMaskSmallerThanCanvas) {
        // Kept as refused: a write of this layer fails before anything is written.
        VT_LOGGED(result);
        entry.masks[maskId] = nullptr;
        continue;
      }
      if (result != 0) {
        // The entry is not in the cache yet, so the images gathered for it so far have to be
        // released here.
        ReleaseImage(entry.image);
        for (auto& [otherId, other] : entry.masks) ReleaseImage(other);
        return VT_LOGGED(result);
      }
      entry.masks[maskId] = cached;
    }
    // A second load replaces the entry. The old one is erased first because emplace keeps an
    // existing entry and would drop the new images. Pointers handed out earlier by
    // CachedLayerImage or CachedMaskImage are no longer valid after this.
    auto previous = mLayerCache.find(id);
    if (previous != mLayerCache.end()) {
      ReleaseImage(previous->second.image);
      for (auto& [otherId, other] : previous->second.masks) ReleaseImage(other);
      mLayerCache.erase(previous);
    }
    mLayerCache.emplace(id, std::move(entry));
  }
  return 0;
}

// The image is lent and lasts while its cache entry keeps it. A shared image loaded at 4000 x 3000
// that now measures 6000 x 3000 is refused with kZRInvalidDataErr.
int32_t KRCompositeMgr::CachedLayerImage(int32_t layerId, __ZRImage** image) {
  *image = nullptr;
  const auto found = mLayerCache.find(layerId);
  if (found == mLayerCache.end()) return VT_LOGGED(kZRNotFoundErr);
  // A shared image that changed its size was changed in place by the host: its pixels are
  // no longer the photo's.
  if (found->second.shared && !SameRect(ZRImageGetBounds(found->second.image), found->second.sharedBounds))
    return VT_LOGGED(kZRInvalidDataErr);
  *image = found->second.image;
  return 0;
}

// Separates document and cache by giving the document's layer a new empty image of the same
// bounds; the cache's reference keeps the old pixels alive. It must run before the host changes
// the layers, and from then on those pixels are held by the cache until the layer is written. On a
// failure the layers handled earlier stay detached.
int32_t KRCompositeMgr::DetachSharedLayers() {
  for (auto& [id, entry] : mLayerCache) {
    if (!entry.shared) continue;
    __ZRImage* current = nullptr;
    // A layer that no longer holds the cached image is already apart from it, so calling this
    // again leaves that layer alone.
    if (mDoc->layerPixels(id, 0, kHBXPixelOptionRead, current) != 0 || current != entry.image) continue;
    __ZRImage* empty = nullptr;
    int32_t result = EmptyImageLike(current, &empty);
    if (result == 0) result = mDoc->updateLayerWithNewImage(id, empty, ZRImageGetBounds(current));
    // This drops the local reference whether or not the document accepted the image.
    if (empty != nullptr) ZRImageRelease(empty);
    if (result != 0) return VT_LOGGED(result);
  }
  return 0;
}

// Works the other way round from DetachSharedLayers: the document keeps its image and the cache
// gets a copy, which the caller may then write into. An entry that is not shared is handed out as
// it is.
int32_t KRCompositeMgr::DetachCachedLayer(int32_t layerId, __ZRImage** image) {
  *image = nullptr;
  const auto found = mLayerCache.find(layerId);
  if (found == mLayerCache.end()) return VT_LOGGED(kZRNotFoundErr);
  CachedLayerData& entry = found->second;
  if (entry.shared) {
    __ZRImage* copy = nullptr;
    // The copy is made before the old reference is let go, so a failed copy leaves the entry
    // shared and still usable.
    const int32_t result = ZRImageCreateCopy(entry.image, &copy);
    if (result != 0) {
      if (copy != nullptr) ZRImageRelease(copy);
      return VT_LOGGED(result);
    }
    ReleaseImage(entry.image);
    entry.image = copy;
    entry.shared = false;
  }
  *image = entry.image;
  return 0;
}

// Two failures are told apart: kZRNotFoundErr for a layer or mask that load did not see, and
// kZRBadArgumentErr for a mask that load refused as smaller than the canvas.
int32_t KRCompositeMgr::CachedMaskImage(int32_t layerId, int32_t maskId, __ZRImage** mask) {
  *mask = nullptr;
  const auto found = mLayerCache.find(layerId);
  if (found == mLayerCache.end()) return VT_LOGGED(kZRNotFoundErr);
  const auto cached = found->second.masks.find(maskId);
  if (cached == found->second.masks.end()) return VT_LOGGED(kZRNotFoundErr);
  if (cached->second == nullptr) return VT_LOGGED(kZRBadArgumentErr);
  *mask = cached->second;
  return 0;
}

// Goes through the masks the document has now, not those in the cache, so a mask added since load
// fails too. Asked before a layer is written, it keeps a write from stopping halfway at a mask.
// Failures come back unlogged.
int32_t KRCompositeMgr::CheckCachedMasks(int32_t layerId) {
  const auto found = mLayerCache.find(layerId);
  if (found == mLayerCache.end()) return kZRNotFoundErr;
  for (int maskId : mDoc->masks(layerId)) {
    const auto cached = found->second.masks.find(maskId);
    if (cached == found->second.masks.end()) return kZRNotFoundErr;
    if (cached->second == nullptr) return kZRBadArgumentErr;
  }
  return 0;
}

// ---- The composite --------------------------------------------------------------------------

int32_t KRCompositeMgr::compositeOfDocument(bool forApply, __ZRImage** image) {
  *image = nullptr;
  // The preview layer is the module's own view of the result, never part of the document's
  // content.
  std::deque<int> ids;
  const int32_t count = mDoc->layerCount();
  for (int32_t index = 0; index < count; ++index) {
    const int32_t id = mDoc->layerIDAtIndex(index);
    if (id != mPreviewLayerId) ids.push_back(id);
  }
  // With no layer besides the preview there is nothing to flatten.
  if (ids.empty()) return kZRInvalidDataErr;
  if (ids.size() >= 2) return mDoc->createImageForLayers(ids, 0, kCompositeFlags, *image);

  const int32_t id = ids.front();
  __ZRImage* layer = nullptr;
  int32_t result = mDoc->layerPixels(id, 0, kHBXPixelOptionRead, layer);
  if (result == 0 && layer == nullptr) result = kZRInvalidDataErr;
  if (result != 0) return result;
  const ZRRect canvas = mDoc->canvasRect();
  const ZRRect bounds = ZRImageGetBounds(layer);
  // A single layer larger than the canvas is cut to it in the layer's own coordinates, as in
  // imageAtCanvas; this comes before the masks are looked at.
  if (bounds.width > canvas.width || bounds.height > canvas.height) {
    const ZRRect inLayer =
        ZRAffineTransformTransformRect(canvas, ZRAffineTransformInvert(mDoc->layerImageCurrentTransform(id)));
    return ZRImageCreateCrop(layer, inLayer, image);
  }
  const bool smaller = bounds.width < canvas.width || bounds.height < canvas.height;
  // A layer smaller than the canvas needs the flattening to fill the rest. Masks count only before
  // an apply: with forApply the layer's pixels are taken as they are, without its masks.
  if (smaller || (!forApply && !mDoc->masks(id).isEmpty())) return mDoc->createImageForLayers(ids, 0, kCompositeFlags, *image);
  // With forApply the cache is passed over, because it holds the pixels from before the layers
  // were written.
  if (mApplyOnly && !forApply) {
    // The layer's cached image, taken at the canvas by load before anything changed, is
    // already what a copy here would be; the apply writes into it only after detaching it
    // (DetachSharedLayers, DetachCachedLayer), so one apply shares it.
    auto cached = mLayerCache.find(id);
    if (cached != mLayerCache.end() && cached->second.image != nullptr &&
        ZRImageGetBounds(cached->second.image).width == bounds.width &&
        ZRImageGetBounds(cached->second.image).height == bounds.height) {
      *image = ZRImageRetain(cached->second.image);
      return 0;
    }
  }
  // A copy, never the layer itself: a new size grows the document's layers in place, and a
  // composite that shared the layer's pixels would be read at the new size with the photo
  // moved in it.
  return ZRImageCreateCopy(layer, image);
}

// The result is a reference of its own in both cases, even when it is the source image itself, so
// callers release source and result separately. An image of four planes with transparency becomes
// one of three.
int32_t KRCompositeMgr::ConvertToRGB(__ZRImage* source, __ZRImage** result) {
  *result = nullptr;
  if (source == nullptr) return VT_LOGGED(kZRBadArgumentErr);
  const ZRImageInfo info(source);
  if (info.transparency == 0) {
    *result = ZRImageRetain(source);
    return 0;
  }
  // The colours laid over white go into a new image: the source may be a layer of the
  // document, whose pixels must stay as they are.
  __ZRImage* rgb = nullptr;
  int32_t status =
      ZRImageCreateWithParams2(info.bounds, info.depth, info.numPlanes - 1, info.colorSpaceType, 0, 0, &rgb);
  if (status == 0) status = ZRImageCopyOverWhite(source, rgb);
  if (status != 0) {
    if (rgb != nullptr) ZRImageRelease(rgb);
    return VT_LOGGED(status);
  }
  *result = rgb;
  return 0;
}

// New images are built outside the lock and swapped in at the end, so readers wait only for the
// swap and a failure leaves the earlier composite in place.
int32_t KRCompositeMgr::createCompositeImages() {
  __ZRImage* built = nullptr;
  int32_t result = compositeOfDocument(false, &built);
  if (result != 0) return VT_LOGGED(result);
  __ZRImage* rgb = nullptr;
  bool hasPixels = true;
  if (mApplyOnly && ZRImageGetTransparency(built) != 0) {
    // One apply scales the layers from their cache and reads of the composite only its
    // layout; the gallery wrap, the one reader of its pixels, builds it again from the
    // written layers first. The colours over white would be a full-size image nobody reads.
    const ZRImageInfo info(built);
    result = ZRImageCreateWithParams2(info.bounds, info.depth, info.numPlanes - 1, info.colorSpaceType, 0, 0, &rgb);
    if (result != 0) {
      ZRImageRelease(built);
      if (rgb != nullptr) ZRImageRelease(rgb);
      return VT_LOGGED(result);
    }
    // From here CompositeImage returns null until RebuildCompositeMipsForApply or
    // replacePreviewImage brings real pixels.
    hasPixels = false;
  } else {
    result = ConvertToRGB(built, &rgb);
  }
  ZRImageRelease(built);
  if (result != 0) return result;
  __ZRImage* preview = nullptr;
  __ZRImage* base = nullptr;
  CFArrayRef mips = nullptr;
  if (mApplyOnly) {
    // The apply reads the composite at its full size and nothing else: three full-size
    // copies and the levels would only fill memory.
    const void* only[] = {rgb};
    // With one entry, level 0 is the composite and a request for level 1 gives null.
    mips = CFArrayCreate(kCFAllocatorDefault, only, 1, ZRUtilsGetArrayCallbacks());
    if (mips == nullptr) result = kZRAllocationErr;
  } else {
    result = ZRImageCreateCopy(rgb, &preview);
    bool needBase = false;
    {
      const std::lock_guard<std::mutex> hold(mImagesMutex);
      // The base is made once, from the first composite, and later calls leave it alone: it is the
      // state resetPreviewImage goes back to.
      needBase = mBaseCompositeImage == nullptr;
    }
    if (result == 0 && needBase) result = ZRImageCreateCopy(rgb, &base);
    if (result == 0) result = ZRImageCreateMips(rgb, &mips);
  }
  if (result != 0) {
    ZRImageRelease(rgb);
    if (preview != nullptr) ZRImageRelease(preview);
    if (base != nullptr) ZRImageRelease(base);
    if (mips != nullptr) CFRelease(mips);
    return VT_LOGGED(result);
  }
  {
    const std::lock_guard<std::mutex> hold(mImagesMutex);
    ReleaseImage(mCompositeImage);
    // The creation references of rgb, preview and mips pass to the members here, so none of them
    // is released afterwards. In a single apply preview is null and the field is simply cleared.
    mCompositeImage = rgb;
    ReleaseImage(mPreviewImage);
    mPreviewImage = preview;
    if (base != nullptr) mBaseCompositeImage = base;
    if (mCompositeMips != nullptr) CFRelease(mCompositeMips);
    mCompositeMips = mips;
    mCompositeHasPixels = hasPixels;
  }
  // Called after the lock's block has ended, because it takes mImagesMutex itself and would
  // otherwise deadlock.
  return SetPreviewDirtyAtAllMips();
}

bool KRCompositeMgr::CompositeHasPixels() const {
  const std::lock_guard<std::mutex> hold(mImagesMutex);
  return mCompositeHasPixels;
}

// Run after the apply has written the layers, since it flattens what the document holds now. Only
// level 0 is replaced; further levels, the preview image and the base image stay as they were.
int32_t KRCompositeMgr::RebuildCompositeMipsForApply() {
  __ZRImage* built = nullptr;
  int32_t result = compositeOfDocument(true, &built);
  if (result != 0) return VT_LOGGED(result);
  __ZRImage* rgb = nullptr;
  result = ConvertToRGB(built, &rgb);
  ZRImageRelease(built);
  if (result != 0) return result;
  {
    const std::lock_guard<std::mutex> hold(mImagesMutex);
    // The stored array is treated as immutable, so level 0 is changed in a copy that then takes
    // its place. Without an earlier array a new one is started.
    CFMutableArrayRef mips = mCompositeMips != nullptr
                                 ? CFArrayCreateMutableCopy(kCFAllocatorDefault, 0, mCompositeMips)
                                 : CFArrayCreateMutable(kCFAllocatorDefault, 0, ZRUtilsGetArrayCallbacks());
    if (mips == nullptr) {
      ZRImageRelease(rgb);
      return VT_LOGGED(kZRAllocationErr);
    }
    if (CFArrayGetCount(mips) > 0) CFArraySetValueAtIndex(mips, 0, rgb);
    else CFArrayAppendValue(mips, rgb);
    if (mCompositeMips != nullptr) CFRelease(mCompositeMips);
    mCompositeMips = mips;
    ReleaseImage(mCompositeImage);
    mCompositeImage = rgb;
    mCompositeHasPixels = true;
  }
  return SetPreviewDirtyAtAllMips();
}

// Lent, and null while the composite has only its layout, so a caller can't read unwritten pixels
// as the picture.
__ZRImage* KRCompositeMgr::CompositeImage() {
  const std::lock_guard<std::mutex> hold(mImagesMutex);
  return mCompositeHasPixels ? mCompositeImage : nullptr;
}

// A caller that may still be reading when the composite is replaced should use
// CopyCompositeImageAtMip, whose result has its own reference.
__ZRImage* KRCompositeMgr::CompositeImageAtMip(int32_t level) {
  __ZRImage* image = CopyCompositeImageAtMip(level);
  // Lent: the manager keeps its own reference for as long as the mip is current.
  if (image != nullptr) ZRImageRelease(image);
  return image;
}

// Builds the composite on first use. The result is new to the caller, who releases it. It can be
// an image that has only its layout, so CompositeHasPixels must be asked before its pixels are
// read.
__ZRImage* KRCompositeMgr::CopyCompositeImageAtMip(int32_t level) {
  bool built = false;
  {
    const std::lock_guard<std::mutex> hold(mImagesMutex);
    built = mCompositeMips != nullptr;
  }
  // The lock is free at this point because createCompositeImages takes it. The second lock covers
  // both the lookup and the retain, so a swap on another thread can't free the image in between.
  if (!built && createCompositeImages() != 0) return nullptr;
  const std::lock_guard<std::mutex> hold(mImagesMutex);
  __ZRImage* image = MipAt(mCompositeMips, level);
  return image != nullptr ? ZRImageRetain(image) : nullptr;
}

// Reads the preview layer in the document, not mPreviewImage, and gives null when no preview layer
// exists or the host refuses.
__ZRImage* KRCompositeMgr::PreviewImageAtMip(int32_t level, ZRDatasourceFlag flag) {
  if (mPreviewLayerId == -1) return nullptr;
  __ZRImage* image = nullptr;
  if (mDoc->layerPixels2(mPreviewLayerId, level, kHBXPixelOptionWrite, flag, image) != 0) return nullptr;
  return image;
}

int32_t KRCompositeMgr::SetPreviewDirtyAtAllMips() {
  ZRRect bounds{0, 0, 0, 0};
  {
    const std::lock_guard<std::mutex> hold(mImagesMutex);
    // Without a preview (one apply) the composite stands for it: the same size.
    bounds = ZRImageGetBounds(mPreviewImage != nullptr ? mPreviewImage : mCompositeImage);
  }
  // The edges are rounded, not the size, so a level's rectangle ends where the scaled image does:
  // 1000 x 667 gives 500 x 334 at level 1 and 250 x 167 at level 2. The sum of position and width
  // is taken in double so that it can't overflow. A width of 3 rounds to 0 at level 3, and the
  // loop stops there, as smaller levels would be empty too.
  for (int32_t level = 0; level < kMipLevels; ++level) {
    const double m = std::ldexp(1.0, -level);
    const int32_t left = Round(bounds.x * m), top = Round(bounds.y * m);
    const int32_t right = Round((static_cast<double>(bounds.x) + bounds.width) * m);
    const int32_t bottom = Round((static_cast<double>(bounds.y) + bounds.height) * m);
    if (right <= left || bottom <= top) break;
    mTileTracker->SetTilesDirtyInRect(ZRRect{left, top, right - left, bottom - top}, level, true);
  }
  return 0;
}

// ---- The preview layer ----------------------------------------------------------------------

int32_t KRCompositeMgr::makePreviewLayer() {
  int32_t result = createCompositeImages();
  if (result != 0) return result;
  // Noted before the new layer is made, so that removeCompositeLayer can restore the target even
  // if making a layer changes it.
  mOriginalTargetLayerId = mDoc->targetLayer();
  QString name = QStringLiteral("KestinResize Preview");
  __ZRImage* preview = nullptr;
  {
    const std::lock_guard<std::mutex> hold(mImagesMutex);
    // The extra reference keeps the image alive through the host call, which is made without
    // holding the lock.
    preview = mPreviewImage != nullptr ? ZRImageRetain(mPreviewImage) : nullptr;
  }
  int32_t id = -1;
  result = mDoc->makeNewLayer(name, 0, kPreviewLayerFlags, preview, nullptr, id);
  if (preview != nullptr) ZRImageRelease(preview);
  if (result != 0) return VT_LOGGED(result);
  // Set only on success; from here load and compositeOfDocument leave this layer out.
  mPreviewLayerId = id;
  return 0;
}

// Takes over the caller's reference to `image`: on success it becomes the composite, and on a
// failed copy or mip build it is released. The caller must not release it in either case.
int32_t KRCompositeMgr::replacePreviewImage(ZRRect rect, __ZRImage* image) {
  if (image == nullptr) return VT_LOGGED(kZRBadArgumentErr);
  __ZRImage* preview = nullptr;
  CFArrayRef mips = nullptr;
  int32_t result = ZRImageCreateCopy(image, &preview);
  if (result == 0) result = ZRImageCreateMips(image, &mips);
  if (result != 0) {
    ZRImageRelease(image);
    if (preview != nullptr) ZRImageRelease(preview);
    if (mips != nullptr) CFRelease(mips);
    return VT_LOGGED(result);
  }
  {
    // Readers that hold the old composite or its mips keep their own references.
    const std::lock_guard<std::mutex> hold(mImagesMutex);
    ReleaseImage(mCompositeImage);
    mCompositeImage = image;
    ReleaseImage(mPreviewImage);
    // A second reference, because the local one is still needed for the document update after the
    // lock is released.
    mPreviewImage = ZRImageRetain(preview);
    if (mCompositeMips != nullptr) CFRelease(mCompositeMips);
    mCompositeMips = mips;
    mCompositeHasPixels = true;
  }
  // If the document refuses the image, the composite has already been replaced and stays so; only
  // the error comes back.
  if (mPreviewLayerId != -1) result = mDoc->updateLayerWithNewImage(mPreviewLayerId, preview, rect);
  ZRImageRelease(preview);
  if (result != 0) return VT_LOGGED(result);
  return SetPreviewDirtyAtAllMips();
}

// The copy is made under the lock so that the composite can't be replaced while it is read. A
// failed copy keeps the state saved before.
int32_t KRCompositeMgr::SaveIntermediateCompositeImage() {
  const std::lock_guard<std::mutex> hold(mImagesMutex);
  __ZRImage* copy = nullptr;
  const int32_t result = ZRImageCreateCopy(mCompositeImage, &copy);
  if (result != 0) return VT_LOGGED(result);
  ReleaseImage(mIntermediateCompositeImage);
  mIntermediateCompositeImage = copy;
  return 0;
}

// Works on a copy because replacePreviewImage consumes its image, while the source must survive
// for further resets. Width and height are set as soon as the copy exists, so they can be filled
// even when a later step fails. The canvas is resized last, to the image's size at the origin.
int32_t KRCompositeMgr::resetTo(__ZRImage* source, int32_t& width, int32_t& height) {
  __ZRImage* copy = nullptr;
  int32_t result = ZRImageCreateCopy(source, &copy);
  if (result != 0) return VT_LOGGED(result);
  width = ZRImageGetWidth(copy);
  height = ZRImageGetHeight(copy);
  ZRRect rect{0, 0, width, height};
  result = replacePreviewImage(rect, copy);
  if (result != 0) return result;
  result = mDoc->resizeCanvas(rect, kZRResizeBoundsOnly, kHBXResizeSkipPreviewRefresh);
  return result != 0 ? VT_LOGGED(result) : 0;
}

int32_t KRCompositeMgr::resetPreviewImage(int32_t& width, int32_t& height) {
  __ZRImage* base = nullptr;
  {
    const std::lock_guard<std::mutex> hold(mImagesMutex);
    base = mBaseCompositeImage != nullptr ? ZRImageRetain(mBaseCompositeImage) : nullptr;
  }
  // No base exists before the first composite, and a single apply makes none.
  if (base == nullptr) return VT_LOGGED(kZRInvalidDataErr);
  const int32_t result = resetTo(base, width, height);
  ZRImageRelease(base);
  return result;
}

// Goes back to the state stored by SaveIntermediateCompositeImage, or to the first composite when
// none was stored.
int32_t KRCompositeMgr::resetPreviewImageToItermdCompositeImage(int32_t& width, int32_t& height) {
  __ZRImage* intermediate = nullptr;
  {
    const std::lock_guard<std::mutex> hold(mImagesMutex);
    intermediate = mIntermediateCompositeImage != nullptr ? ZRImageRetain(mIntermediateCompositeImage) : nullptr;
  }
  if (intermediate == nullptr) return resetPreviewImage(width, height);
  const int32_t result = resetTo(intermediate, width, height);
  ZRImageRelease(intermediate);
  return result;
}

// The preview layer is deleted before the target is restored, so the deletion can't disturb the
// restored target. A second call deletes nothing and only sets the target again.
void KRCompositeMgr::removeCompositeLayer() {
  if (mPreviewLayerId != -1) {
    mDoc->deleteLayer(mPreviewLayerId);
    mPreviewLayerId = -1;
  }
  if (mOriginalTargetLayerId != -1) mDoc->setTargetLayer(mOriginalTargetLayerId);
}

// Releases the composite, the preview and the intermediate image. The mip array and the base image
// stay, and the destructor releases those.
void KRCompositeMgr::unloadComposite() {
  const std::lock_guard<std::mutex> hold(mImagesMutex);
  ReleaseImage(mCompositeImage);
  ReleaseImage(mPreviewImage);
  ReleaseImage(mIntermediateCompositeImage);
}
