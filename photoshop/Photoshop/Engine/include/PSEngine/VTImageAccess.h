// The document's channels as the host shows them to the filter (merged composite, target
// layer, alpha channels, every layer's composite channels), read scaled into tiles and
// written back; whole channels kept in scratch files of 512 × 512 tiles; host properties.
// The resize module's VTImageAccess (ResizePipeline/VTImageAccess.h) reaches another kind of
// document: the images of the document library, read and written in place, with no alpha
// channels and no host scaling, and channels described by image and plane instead of the
// host's channel descriptions. The pixels of both travel in the engine's one VTImageTile.
#pragma once

#include <PSEngine/VTFileUtils.h>
#include <PSEngine/VTHostTiles.h>

#include <PSHostAPI/PIFilter.h>

#include <ResizeEngine/VTTileGrid.h>

#include <cstdint>
#include <vector>

enum VTChannelKind : int32_t { kVTChannelMerged = 0, kVTChannelTarget = 1, kVTChannelAlpha = 2, kVTChannelLayer = 3 };

struct ChannelSpec {
  VTChannelKind kind = kVTChannelMerged;
  ReadChannelDesc* desc = nullptr;  // the host's, valid during one plug-in call
};

class VTImageAccess {
 public:
  VTImageAccess() = default;
  ~VTImageAccess() { dealloc(); }
  VTImageAccess(const VTImageAccess&) = delete;
  VTImageAccess& operator=(const VTImageAccess&) = delete;

  // Lists every channel of the record's document: 0, or 'PARM' without a record.
  int32_t init(FilterRecord* record);
  void dealloc();

  // The tile's scene of the channel into the tile (the host scales when the magnification
  // is not 1); the channel lands in the tile's first component.
  int32_t readChannel(const ChannelSpec* spec, VTImageTile& tile);
  int32_t readMergedChannel(int32_t index, VTImageTile& tile);
  int32_t readTargetChannel(int32_t index, VTImageTile& tile);
  // Every merged channel interleaved into the tile (one component each); 16-bit samples
  // brought from the host's 0..32768 to 0..65535.
  int32_t readMergedCompositeChannel(VTImageTile& tile);
  int32_t writeChannel(const ChannelSpec* spec, VTImageTile& tile);
  int32_t writeTargetChannel(int32_t index, VTImageTile& tile);
  int32_t writeAlphaChannel(int32_t index, VTImageTile& tile);
  int32_t writeTargetTransparency(VTImageTile& tile);

  int32_t layerCount() const { return mLayerCount; }
  int32_t mergedCount() const { return mMergedCount; }
  int32_t targetCount() const { return mTargetCount; }
  int32_t alphaCount() const { return mAlphaCount; }
  const ChannelSpec* merged(int32_t i) const { return Pick(mMerged, i); }
  const ChannelSpec* target(int32_t i) const { return Pick(mTarget, i); }
  const ChannelSpec* alpha(int32_t i) const { return Pick(mAlpha, i); }
  // Channel `channel` of layer `layer`, or null.
  const ChannelSpec* layerChannel(int32_t layer, int32_t channel) const;
  FilterRecord* record() const { return mRecord; }

 private:
  static const ChannelSpec* Pick(const std::vector<ChannelSpec>& list, int32_t i) {
    return i >= 0 && static_cast<size_t>(i) < list.size() ? &list[static_cast<size_t>(i)] : nullptr;
  }

  FilterRecord* mRecord = nullptr;
  int32_t mLayerCount = -1;
  int32_t mMergedCount = -1;
  int32_t mTargetCount = -1;
  int32_t mAlphaCount = -1;
  std::vector<ChannelSpec> mTarget;
  std::vector<ChannelSpec> mMerged;
  std::vector<ChannelSpec> mAlpha;
  std::vector<std::vector<ChannelSpec>> mLayers;
};

class VTImageStore {
 public:
  static constexpr int32_t kTileSize = VTTileGrid::kTileSize;

  VTImageStore() = default;
  ~VTImageStore() = default;
  VTImageStore(const VTImageStore&) = delete;
  VTImageStore& operator=(const VTImageStore&) = delete;

  int32_t init(FilterRecord* record, int32_t width, int32_t height);
  // Writes the channel's records into the file (opened for appending and reading, then
  // closed): errors of single tiles are logged; opening and closing errors are returned.
  int32_t saveOneAlphaChannel(int32_t alphaIndex, VTFileSpec* file);
  int32_t saveOneLayerChannel(int32_t layerIndex, int32_t channelIndex, VTFileSpec* file);
  int32_t saveOneScratchFile(const ChannelSpec* spec, VTFileSpec* file);
  int32_t saveOneChannelTile(const ChannelSpec* spec, VTFileSpec* file, const VRect& tileRect);
  // The stored tile (column, row) into `tile` (allocated here): 0, 'PARM' for a tile
  // outside the grid or a damaged record, else the stream's error.
  int32_t readOneTile(VTFileSpec* file, int32_t column, int32_t row, VTImageTile& tile);
  // The inclusive range of grid tiles under the scene's destination rectangle.
  void sceneToTileRect(const VTScene& scene, VRect& out) const;

  int32_t tilesAcross() const { return mGrid.across(); }
  int32_t tilesDown() const { return mGrid.down(); }
  int32_t bytesPerComponent() const { return mBytesPerComponent; }
  // 4 + 512 × 512 × bytes per component.
  int64_t recordBytes() const { return 4 + int64_t{kTileSize} * kTileSize * mBytesPerComponent; }
  VTImageAccess& access() { return mAccess; }

 private:
  FilterRecord* mRecord = nullptr;
  VTImageAccess mAccess;
  int32_t mComponents = 0;
  int32_t mBytesPerPixel = 0;
  int32_t mBytesPerComponent = 0;
  VTImageTile mScratch;
  int32_t mImageMode = 0;
  VTTileGrid mGrid;
};

class MavrelFilterPluginUtilities {
 public:
  MavrelFilterPluginUtilities() = delete;
  // The host's result widened to 32 bits; -1 without the property procedures.
  static int32_t GetProperty(FilterRecord* record, PIType signature, PIType key, int32_t index, intptr_t* simple,
                             Handle* complex);
  // ('8BIM', 'vers') packed as 0xMmf (18.1.1 becomes 0x1211); 0 when it cannot be read.
  static int32_t GetHostVersion(FilterRecord* record, int32_t* version);
};
