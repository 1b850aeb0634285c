// The resize module's access to the channels of a host document: every readable and
// writable channel described as a ChannelSpec (the composite the composite manager builds,
// the target layer's image, the images of the document library's layers), and rectangles of
// pixels moved between those channels and tiles. VTImageStore sets up the module's scratch
// tile store over one document. The engine image source (VTCustomDataSource) owns one of
// each and is their only user.
//
// Rectangles come from a tile's scene truncated to whole pixels, at magnification 1.
//
// Ownership: the document, the composite manager and the layer images are lent and must
// outlive the binding; the level-0 composite is retained by the access, so a composite
// the manager replaces (a crop, a reset) stays alive for a preview that still reads it.
// Threads: bound on the main thread while no scale runs (the image source's scale lock);
// the reads of the composite run on the drawing threads under that lock too.
//
// The engine plug-ins' VTImageAccess (PSEngine/VTImageAccess.h) reaches the document only
// through the host's channel ports during one filter call, with the host scaling and alpha
// channels, and its store copies whole channels into scratch files. The pixels of both
// travel in the engine's one VTImageTile.
#pragma once

#include <ResizeEngine/VTImageTile.h>
#include <ResizeEngine/VTTileGrid.h>

#include <ZRCore/ZRImageTypes.h>
#include <ZRDocument/ZRDocTypes.h>

#include <cstdint>
#include <vector>

class HBXDoc;
class KRCompositeMgr;

// What a channel belongs to.
enum VTChannelKind : int32_t {
  kVTChannelMerged = 0,     // a plane of the composite
  kVTChannelTarget = 1,     // a plane of the target layer
  kVTChannelLayer = 3,      // a plane of a document layer
  kVTChannelComposite = 4,  // a plane of the composite, listed after the layers
};

struct ChannelSpec {
  VTChannelKind kind = kVTChannelMerged;
  int32_t channel = 0;        // the plane within its image
  VTRect bounds;              // the image's (or layer's) bounds
  __ZRImage* image = nullptr;  // lent
};

class VTImageAccess {
 public:
  VTImageAccess() = default;
  ~VTImageAccess() { dealloc(); }
  VTImageAccess(const VTImageAccess&) = delete;
  VTImageAccess& operator=(const VTImageAccess&) = delete;

  // Binds the document: 1005 for a null document, a missing composite or target image.
  int32_t init(HBXDoc* doc, KRCompositeMgr* compositeMgr);
  void dealloc();

  int32_t getCompositeColBytes() const;
  // The composite's colour planes: its planes without the transparency plane.
  int32_t mergedChannelCount() const;
  int32_t mergedCompositeTransparency() const;
  int32_t mergedCompositePlaneBytes() const;
  int32_t mergedCompositeNumPlanes() const;
  // The target image's bytes per sample (0 when unbound).
  int32_t targetPlaneBytes() const;

  // Reads of the composite's pixels fail (1003, logged) while it is laid out only
  // (KRCompositeMgr::CompositeHasPixels when bound).
  int32_t readChannel(const ChannelSpec* spec, VTImageTile& tile);
  // The composite's planes 0 .. tile planes − 1, interleaved.
  int32_t readMergedCompositeChannel(VTImageTile& tile);
  int32_t readMergedChannel(int32_t index, VTImageTile& tile);
  int32_t readTargetChannel(int32_t index, VTImageTile& tile);
  int32_t writeChannel(const ChannelSpec* spec, VTImageTile& tile);
  // A one-plane tile into one plane of the image.
  static int32_t writeZRImageChannel(__ZRImage* image, int32_t channel, VTImageTile& tile);
  int32_t writeTargetChannel(int32_t index, VTImageTile& tile);
  // The target image's transparency plane; 1005 when it has none.
  int32_t writeTargetTransparency(VTImageTile& tile);
  // The document's alpha channels are not reachable here: nothing is written.
  int32_t writeAlphaChannel(int32_t index, VTImageTile& tile);

  HBXDoc* doc() const { return mDoc; }
  __ZRImage* targetImage() const { return mTargetImage; }
  int32_t targetLayer() const { return mTargetLayer; }
  int32_t imageMode() const { return mImageMode; }
  int32_t layerCount() const { return mLayerCount; }
  int32_t mergedCount() const { return mMergedCount; }
  int32_t targetCount() const { return mTargetCount; }
  int32_t alphaCount() const { return mAlphaCount; }
  const ChannelSpec* mergedSpec(int32_t i) const { return Pick(mMergedSpecs, i); }
  const ChannelSpec* targetSpec(int32_t i) const { return Pick(mTargetSpecs, i); }
  // Entry `layer` (0 .. layerCount; the last is the composite), or null.
  const std::vector<ChannelSpec>* layerSpecs(int32_t layer) const;

 private:
  static const ChannelSpec* Pick(const std::vector<ChannelSpec>& list, int32_t i) {
    return i >= 0 && static_cast<size_t>(i) < list.size() ? &list[static_cast<size_t>(i)] : nullptr;
  }

  HBXDoc* mDoc = nullptr;
  KRCompositeMgr* mCompositeMgr = nullptr;
  __ZRDoc* mNativeDoc = nullptr;
  __ZRImage* mComposite = nullptr;  // retained: the level-0 composite
  bool mCompositeHasPixels = false;
  __ZRImage* mTargetImage = nullptr;
  int32_t mTargetLayer = -1;
  int32_t mImageMode = -1;
  int32_t mLayerCount = -1;
  int32_t mMergedCount = -1;
  int32_t mTargetCount = -1;
  int32_t mAlphaCount = -1;
  std::vector<ChannelSpec> mTargetSpecs;
  std::vector<ChannelSpec> mMergedSpecs;
  std::vector<std::vector<ChannelSpec>> mLayerSpecs;
};

class VTImageStore {
 public:
  static constexpr int32_t kTileSize = VTTileGrid::kTileSize;

  VTImageStore() = default;
  VTImageStore(const VTImageStore&) = delete;
  VTImageStore& operator=(const VTImageStore&) = delete;

  int32_t init(HBXDoc* doc, int32_t width, int32_t height, KRCompositeMgr* compositeMgr);

  VTImageAccess& access() { return mAccess; }
  const VTImageAccess& access() const { return mAccess; }
  int32_t tileSize() const { return mTileSize; }
  int32_t channelCount() const { return mChannelCount; }
  int32_t pixelBytes() const { return mPixelBytes; }
  int32_t planeBytes() const { return mPlaneBytes; }
  int32_t imageMode() const { return mImageMode; }
  int32_t tilesAcross() const { return mGrid.across(); }
  int32_t tilesDown() const { return mGrid.down(); }

 private:
  HBXDoc* mDoc = nullptr;
  VTImageAccess mAccess;
  int32_t mTileSize = kTileSize;
  int32_t mChannelCount = 0;
  int32_t mPixelBytes = 0;
  int32_t mPlaneBytes = 0;
  VTImageTile mTile;
  int32_t mImageMode = -1;
  VTTileGrid mGrid;
};
