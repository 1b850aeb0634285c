// The images a resize keeps beside the host document: an RGB composite of the document with
// its chain of half-size mips (what the engine image source scales), copies of the
// composite for resetting the preview, the image of the preview layer that shows the
// resized result, the record of which preview tiles are up to date (KRTileTracker), and a
// cache of every layer's pixels and masks taken when the resize starts (for one apply, the
// layer's own image where it covers the canvas). One manager per resize action.
//
// Ownership: images handed out by the accessors are lent unless the name says Copy (+1).
// The host document is lent and outlives the manager.
//
// Threads: the main thread builds and replaces the images; the preview's drawing threads
// read the composite and its mips (through the image source, which holds its own reference)
// and the preview layer's image. mImagesMutex guards the image fields and the mips array
// (pointer swaps and reads, never held while calling the host); the tile tracker has its
// own lock; the layer cache is filled by load() and read on the main thread only.
#pragma once

#include <ResizeSettings/KRTileTracker.h>

#include <HBX/HBXForward.h>
#include <HBX/HBXTypes.h>

#include <ZRCore/CBaseCore.h>
#include <ZRCore/ZRAffineTransform.h>
#include <ZRCore/ZRGeometry.h>
#include <ZRCore/ZRImageTypes.h>

#include <CoreFoundation/CFArray.h>

#include <cstdint>
#include <map>
#include <mutex>

class HBXDoc;

// The layout of an image, as the conversion to RGB reads it.
struct ZRImageInfo {
  ZRImageInfo() = default;
  explicit ZRImageInfo(__ZRImage* image) { Update(image); }
  void Update(__ZRImage* image);

  int32_t colBytes = 0;
  int32_t rowBytes = 0;
  int32_t width = 0;
  int32_t height = 0;
  int32_t depth = 0;
  int32_t planeBytes = 0;
  int32_t loPlane = 0;
  int32_t hiPlane = 0;
  int32_t numPlanes = 0;
  int32_t transparency = 0;
  ZRRect bounds{0, 0, 0, 0};
  int32_t padding = 0;
  double rate = 0;
  int32_t type = 0;
  int32_t colorSpaceType = 0;
  int64_t id = 0;
};

class KRCompositeMgr : public CBaseCore {
 public:
  static constexpr int32_t kMipLevels = 20;

  explicit KRCompositeMgr(HBXDoc* doc);

  // A manager for one apply with no window to show it (export, batch, tiles): the
  // composite is built at its full size only, without the preview's copy, the copy kept
  // for a reset and the reduced levels, which only the module's window reads, and a
  // composite that would need its colours laid over white is only laid out until the
  // apply rebuilds it. Set before the composites are built.
  void setApplyOnly(bool applyOnly) { mApplyOnly = applyOnly; }

  // Caches every layer's image and every one of its masks (by mask id), each taken at the
  // canvas. A mask smaller than the canvas is logged (-1) and kept as refused. For one
  // apply, a layer whose image already is the canvas is cached as that very image, not a
  // copy: the apply gives such a layer a new image before it changes the layer's pixels
  // (DetachSharedLayers, DetachCachedLayer).
  int32_t load();
  // Builds the composites and puts the preview layer ("KestinResize Preview") into the
  // document, remembering the target layer.
  int32_t makePreviewLayer();

  // The composite, lent; null while it has its layout only (below).
  __ZRImage* CompositeImage();
  // False while the composite of one apply is its layout alone, without pixels: until
  // RebuildCompositeMipsForApply builds it from the written layers, readers of its pixels
  // must refuse.
  bool CompositeHasPixels() const;
  int32_t PreviewLayerID() const { return mPreviewLayerId; }
  int32_t OriginalTargetLayerID() const { return mOriginalTargetLayerId; }
  // The composite at a mip level, lent; the composites are built first when there are no
  // mips yet. Null for a level without an image.
  __ZRImage* CompositeImageAtMip(int32_t level);
  // The same, +1: a reader that may outlive a replacement of the composite takes this one.
  __ZRImage* CopyCompositeImageAtMip(int32_t level);
  // The preview layer's image at the level as the host lends it, or null.
  __ZRImage* PreviewImageAtMip(int32_t level, ZRDatasourceFlag flag);
  // The cached image of a layer; 1016 (logged) for an unknown layer.
  int32_t CachedLayerImage(int32_t layerId, __ZRImage** image);
  // The cached image of one mask of a layer; 1016 (logged) for an unknown layer or mask,
  // 1005 (logged) for a mask the cache refused (smaller than the canvas).
  int32_t CachedMaskImage(int32_t layerId, int32_t maskId, __ZRImage** mask);
  // 0 when every mask the layer has now is in the cache; else the code CachedMaskImage
  // would answer for the first one that is not (not logged).
  int32_t CheckCachedMasks(int32_t layerId);
  // Before a change of the canvas's size that keeps no pixels (kZRResizeBoundsOnly): every
  // layer whose image is its cached one gets a new image of the same kind and size, with no
  // pixels yet, so that the resize leaves the cached pixels as they were. The first failure
  // (logged), with the layers before it detached.
  int32_t DetachSharedLayers();
  // Before the layer's own image is written while the cache holds that same image: the
  // cache takes a copy of it instead (lent in `image`). 0 with the image the cache holds
  // now; 1016 (logged) for an unknown layer; the copy's failure (logged).
  int32_t DetachCachedLayer(int32_t layerId, __ZRImage** image);

  // The RGB form of an image (+1 in `result`): an image without a transparency plane is
  // its own RGB form; one with it becomes an image without it, the colour multiplied by
  // it. The source is not changed.
  static int32_t ConvertToRGB(__ZRImage* source, __ZRImage** result);
  int32_t createCompositeImages();
  // The composite built again from the rewritten layers at level 0 of the mips (the other
  // levels kept); the preview images are not touched.
  int32_t RebuildCompositeMipsForApply();
  int32_t SetPreviewDirtyAtAllMips();
  // Makes the image (+1, taken over) the new composite and the preview layer's pixels.
  int32_t replacePreviewImage(ZRRect rect, __ZRImage* image);
  int32_t SaveIntermediateCompositeImage();
  int32_t resetPreviewImage(int32_t& width, int32_t& height);
  int32_t resetPreviewImageToItermdCompositeImage(int32_t& width, int32_t& height);
  void removeCompositeLayer();
  void unloadComposite();

  KRTileTracker& TileTracker() { return *mTileTracker; }
  HBXDoc* doc() const { return mDoc; }

 protected:
  ~KRCompositeMgr() override;

 private:
  struct CachedLayerData {
    int32_t layerId = -1;
    __ZRImage* image = nullptr;  // owned
    // The image is the layer's own (one apply), not a copy; its bounds when it was cached.
    bool shared = false;
    ZRRect sharedBounds{0, 0, 0, 0};
    // Every mask by id; null for a mask the cache refused.
    std::map<int32_t, __ZRImage*> masks;  // owned
  };

  // The composite of the document as the host gives it (+1 in `image`); `forApply` uses a
  // one-layer document's own image whatever its masks.
  int32_t compositeOfDocument(bool forApply, __ZRImage** image);
  // The layer's (or mask's) image at the canvas (+1): a copy, a crop through the inverse
  // transform, or (smaller) the host's image of the layer alone.
  int32_t imageAtCanvas(int32_t layerId, __ZRImage* image, ZRAffineTransform transform, bool forMask,
                        __ZRImage** result);
  int32_t resetTo(__ZRImage* source, int32_t& width, int32_t& height);

  int32_t mOriginalTargetLayerId = -1;
  int32_t mPreviewLayerId = -1;
  HBXDoc* mDoc;
  KRTileTracker* mTileTracker;
  std::map<int32_t, CachedLayerData> mLayerCache;

  mutable std::mutex mImagesMutex;
  __ZRImage* mCompositeImage = nullptr;              // owned; guarded
  __ZRImage* mBaseCompositeImage = nullptr;          // owned; guarded
  __ZRImage* mIntermediateCompositeImage = nullptr;  // owned; guarded
  __ZRImage* mPreviewImage = nullptr;                // owned; guarded
  CFArrayRef mCompositeMips = nullptr;               // owned; guarded
  bool mCompositeHasPixels = true;                   // guarded
  bool mApplyOnly = false;
};
