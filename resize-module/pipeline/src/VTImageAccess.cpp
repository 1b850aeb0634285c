/*
 * Gives tiles access to single planes of a document's merged composite and target layer.
 * VTImageAccess::init() takes the images and lists their planes as specs; reads and writes then
 * look up a spec and pass the tile's rectangle and memory to the image library. The composite is
 * owned and released in dealloc(), while target and layer images are held as plain pointers.
 * VTImageStore::init() builds on this, taking its channel count and sample size from the access
 * object before it sets up a tile grid and a zeroed working tile.
 */
#include <ResizePipeline/VTImageAccess.h>

#include <ResizePipeline/KRCompositeMgr.h>

#include <ResizeEngine/VTLog.h>

#include <HBX/HBXDoc.h>

#include <ResizeSettings/VTBaseUtils.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRDocument/ZRDoc.h>
#include <ZRDocument/ZRLayer.h>

namespace {

// A tile's rectangle in whole pixels: its scene's origin and size truncated (the tiles of
// this layer are at magnification 1).
ZRRect RectOf(const VTImageTile& tile) {
  const VTScene& s = tile.scene();
  return ZRRect{static_cast<int32_t>(s.left), static_cast<int32_t>(s.top), static_cast<int32_t>(s.width),
                static_cast<int32_t>(s.height)};
}

// Spec i names plane i, and all specs of one image share its bounds. The image pointer is stored
// without a retain, so the specs must not outlive the image.
std::vector<ChannelSpec> SpecsOf(VTChannelKind kind, __ZRImage* image, int32_t count, ZRRect bounds) {
  std::vector<ChannelSpec> specs;
  for (int32_t i = 0; i < count; ++i) specs.push_back(ChannelSpec{kind, i, VTBaseUtils::ZRRect2VRect(bounds), image});
  return specs;
}

}  // namespace

void VTImageAccess::dealloc() {
  // The merged specs and the last layer entry point at the composite, so the lists are emptied
  // before it is released. Nulling the pointer afterwards makes a second call harmless.
  mTargetSpecs.clear();
  mMergedSpecs.clear();
  mLayerSpecs.clear();
  if (mComposite != nullptr) ZRImageRelease(mComposite);
  mComposite = nullptr;
}

int32_t VTImageAccess::init(HBXDoc* doc, KRCompositeMgr* compositeMgr) {
  if (doc == nullptr || compositeMgr == nullptr) return VT_LOGGED(kZRBadArgumentErr);
  // Lets init() run again on the same object: the earlier composite is released before its pointer
  // is replaced.
  dealloc();
  mDoc = doc;
  mNativeDoc = doc->nativeDoc();
  mCompositeMgr = compositeMgr;
  mComposite = compositeMgr->CopyCompositeImageAtMip(0);
  mCompositeHasPixels = compositeMgr->CompositeHasPixels();
  mTargetLayer = doc->targetLayer();
  mTargetImage = nullptr;
  // A failed request counts as no image, whatever it left in the pointer, so the single test below
  // covers both cases.
  if (doc->layerPixels(mTargetLayer, 0, kHBXPixelOptionWrite, mTargetImage) != 0) mTargetImage = nullptr;
  // A composite obtained before this refusal stays held until the next dealloc() or init().
  if (mComposite == nullptr || mTargetImage == nullptr || mNativeDoc == nullptr) return VT_LOGGED(kZRBadArgumentErr);
  mImageMode = ZRDocGetImageMode(mNativeDoc);

  // One spec per colour plane of the composite: a grey composite with transparency lists
  // one, as mergedChannelCount() counts it.
  mMergedCount = mergedChannelCount();
  mMergedSpecs = SpecsOf(kVTChannelMerged, mComposite, mMergedCount, ZRImageGetBounds(mComposite));
  // Counts all planes of the target, its transparency included, unlike the merged count above.
  mTargetCount = ZRImageGetNumPlanes(mTargetImage);
  mTargetSpecs = SpecsOf(kVTChannelTarget, mTargetImage, mTargetCount, ZRImageGetBounds(mTargetImage));
  mAlphaCount = 0;

  CFArrayRef layers = ZRDocGetLayers(mNativeDoc);
  mLayerCount = layers != nullptr ? static_cast<int32_t>(CFArrayGetCount(layers)) : 0;
  // One slot more than there are layers: the last holds the composite. Three layers give entries 0
  // to 2 for the layers and 3 for the composite.
  mLayerSpecs.assign(static_cast<size_t>(mLayerCount) + 1, {});
  for (int32_t i = 0; i <= mLayerCount; ++i) {
    __ZRImage* image = mComposite;
    ZRRect bounds = ZRImageGetBounds(mComposite);
    VTChannelKind kind = kVTChannelComposite;
    if (i < mLayerCount) {
      auto* layer = static_cast<__ZRLayer*>(const_cast<void*>(CFArrayGetValueAtIndex(layers, i)));
      image = ZRLayerGetImage(layer);
      bounds = ZRLayerGetBounds(layer);
      kind = kVTChannelLayer;
    }
    // A layer without an image keeps an empty list, so the later layers still sit at their own
    // index.
    if (image != nullptr) mLayerSpecs[static_cast<size_t>(i)] = SpecsOf(kind, image, ZRImageGetNumPlanes(image), bounds);
  }
  return 0;
}

// Null means the index is out of range; a layer that has no image gives an empty list instead. The
// index equal to the layer count is valid and gives the composite.
const std::vector<ChannelSpec>* VTImageAccess::layerSpecs(int32_t layer) const {
  return layer >= 0 && static_cast<size_t>(layer) < mLayerSpecs.size() ? &mLayerSpecs[static_cast<size_t>(layer)] : nullptr;
}

int32_t VTImageAccess::getCompositeColBytes() const { return static_cast<int32_t>(ZRImageGetColBytes(mComposite)); }

int32_t VTImageAccess::mergedChannelCount() const {
  if (mComposite == nullptr) return 0;
  // Four planes with transparency count as 3, and a grey image with transparency, two planes,
  // counts as 1.
  return ZRImageGetNumPlanes(mComposite) - (ZRImageGetTransparency(mComposite) != 0 ? 1 : 0);
}

int32_t VTImageAccess::mergedCompositeTransparency() const {
  return mComposite != nullptr ? ZRImageGetTransparency(mComposite) : 0;
}

// These getters hand their image on without a null check, so init() must have succeeded first.
int32_t VTImageAccess::mergedCompositePlaneBytes() const { return ZRImageGetPlaneBytes(mComposite); }
int32_t VTImageAccess::mergedCompositeNumPlanes() const { return ZRImageGetNumPlanes(mComposite); }
int32_t VTImageAccess::targetPlaneBytes() const { return ZRImageGetPlaneBytes(mTargetImage); }

// Reads one plane: the same channel is passed as first and last, so the tile should be laid out
// with a single plane.
int32_t VTImageAccess::readChannel(const ChannelSpec* spec, VTImageTile& tile) {
  if (spec == nullptr || spec->image == nullptr || tile.bits() == nullptr) return VT_LOGGED(kZRBadArgumentErr);
  // The composite can exist before it has pixels. Reading it then reports that there is no result
  // yet; other images are not held up by this.
  if (spec->image == mComposite && !mCompositeHasPixels) return VT_LOGGED(kZRNoResultErr);
  const int32_t result =
      ZRImageRead2(spec->image, RectOf(tile), spec->channel, spec->channel, tile.bits(), tile.rowBytes(), 0);
  return result != 0 ? VT_LOGGED(result) : 0;
}

int32_t VTImageAccess::readMergedCompositeChannel(VTImageTile& tile) {
  if (mComposite == nullptr || tile.bits() == nullptr || tile.planes() < 1) return VT_LOGGED(kZRBadArgumentErr);
  if (!mCompositeHasPixels) return VT_LOGGED(kZRNoResultErr);
  // Reads several planes in one call, starting at plane 0: a tile of three planes receives planes
  // 0 to 2.
  const int32_t result = ZRImageRead2(mComposite, RectOf(tile), 0, tile.planes() - 1, tile.bits(), tile.rowBytes(), 0);
  return result != 0 ? VT_LOGGED(result) : 0;
}

int32_t VTImageAccess::readMergedChannel(int32_t index, VTImageTile& tile) { return readChannel(mergedSpec(index), tile); }
int32_t VTImageAccess::readTargetChannel(int32_t index, VTImageTile& tile) { return readChannel(targetSpec(index), tile); }

int32_t VTImageAccess::writeChannel(const ChannelSpec* spec, VTImageTile& tile) {
  if (spec == nullptr) return VT_LOGGED(kZRBadArgumentErr);
  return writeZRImageChannel(spec->image, spec->channel, tile);
}

int32_t VTImageAccess::writeZRImageChannel(__ZRImage* image, int32_t channel, VTImageTile& tile) {
  // The channel is checked against the image itself, because this is also reached without a spec,
  // from writeTargetTransparency().
  if (image == nullptr || tile.bits() == nullptr || channel < 0 || channel >= ZRImageGetNumPlanes(image))
    return VT_LOGGED(kZRBadArgumentErr);
  const int32_t result = ZRImageWrite2(image, RectOf(tile), channel, channel, tile.bits(), tile.rowBytes(), 0);
  return result != 0 ? VT_LOGGED(result) : 0;
}

int32_t VTImageAccess::writeTargetChannel(int32_t index, VTImageTile& tile) {
  if (index < 0 || index >= mTargetCount) return VT_LOGGED(kZRBadArgumentErr);
  return writeChannel(targetSpec(index), tile);
}

int32_t VTImageAccess::writeTargetTransparency(VTImageTile& tile) {
  // The transparency plane is the image's last plane when it has one; a fixed plane index
  // would write the K of a CMYK layer and miss the plane of a grey one.
  if (mTargetImage == nullptr || ZRImageGetTransparency(mTargetImage) == 0) return VT_LOGGED(kZRBadArgumentErr);
  // A CMYK layer with transparency has five planes and is written at index 4; a grey one has two
  // and is written at index 1.
  return writeZRImageChannel(mTargetImage, ZRImageGetNumPlanes(mTargetImage) - 1, tile);
}

int32_t VTImageAccess::writeAlphaChannel(int32_t, VTImageTile&) { return 0; }

int32_t VTImageStore::init(HBXDoc* doc, int32_t width, int32_t height, KRCompositeMgr* compositeMgr) {
  if (doc == nullptr) return VT_LOGGED(kZRBadArgumentErr);
  mDoc = doc;
  int32_t result = mAccess.init(doc, compositeMgr);
  if (result != 0) return result;
  mChannelCount = mAccess.mergedChannelCount();
  mPlaneBytes = mAccess.targetPlaneBytes();
  // The channel count comes from the composite and the sample size from the target: three channels
  // of two bytes make 6 bytes per pixel.
  mPixelBytes = mChannelCount * mPlaneBytes;
  mImageMode = mAccess.imageMode();
  mGrid = VTTileGrid(width, height, mTileSize);
  const float side = static_cast<float>(mTileSize);
  // The layout is set first, since alloc() works out its size from the scene and row bytes. The
  // tile holds one plane of mTileSize by mTileSize pixels.
  result = mTile.init(VTScene{1.0f, 1.0f, 0, 0, side, side}, 1, mPlaneBytes, false);
  mTile.dealloc();
  if (result == 0) result = mTile.alloc();
  if (result != 0) return VT_LOGGED(result);
  // Fresh memory has no defined contents, so the working tile is cleared before use.
  mTile.zero();
  return 0;
}
