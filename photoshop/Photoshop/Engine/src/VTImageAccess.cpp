/*
 * Moves channel pixels between the host and tiles, and keeps whole channels in scratch files as a
 * grid of equal-sized records. The access class turns the host's linked channel descriptors into
 * lists, and its reads and writes go through the host's channel port callbacks. The store builds
 * on it: it reads a channel tile by tile into one reused scratch tile, writes each as a header
 * plus a full tile body, and later finds a record by its grid position alone. Both classes need a
 * successful init first, and the channel specs point into the host's descriptors, so they are
 * usable only while the host's record is.
 */
#include <PSEngine/VTImageAccess.h>

#include <PSEngine/VTErrors.h>

#include <ResizeEngine/VTLog.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

constexpr char kAccessUnit[] = "Photoshop/Engine/vt_image_access";
constexpr char kStoreUnit[] = "Photoshop/Engine/vt_image_store";

std::vector<ChannelSpec> ChainOf(ReadChannelDesc* first, VTChannelKind kind) {
  std::vector<ChannelSpec> list;
  // A chain handed over by the host is finite; the bound keeps a damaged one from looping.
  for (ReadChannelDesc* d = first; d && list.size() < 4096; d = d->next) list.push_back(ChannelSpec{kind, d});
  return list;
}

// Each far edge is rounded from the sum of origin and extent instead of adding a rounded extent to
// a rounded origin. Scenes that meet at an edge therefore give rectangles that meet there too,
// without a gap or an overlap.
VRect SourceRectOf(const VTScene& s) {
  VRect r;
  r.top = VTNearest(s.top);
  r.left = VTNearest(s.left);
  r.bottom = VTNearest(static_cast<float>(s.top + s.height));
  r.right = VTNearest(static_cast<float>(s.left + s.width));
  return r;
}

// Falls back to -1 when errno is 0, so a failed stream call can't be mistaken for success.
int32_t StreamError() { return errno != 0 ? errno : -1; }

// Opens the channel's file, writes its records and closes it again. The first failing step's
// error is returned: a file that came up short must never be read back as a whole channel.
int32_t SaveChannelFile(VTImageStore& store, const ChannelSpec* spec, VTFileSpec* file) {
  int32_t result = VTFileUtils::openFile(file);
  if (result != 0) {
    VT_LOG(result, kStoreUnit);
    return result;
  }
  result = store.saveOneScratchFile(spec, file);  // logged where it failed
  // Closed even after a failed save, so the handle isn't left open. The close has an error of its
  // own to report, because buffered data may reach the disk only now.
  const int32_t closed = VTFileUtils::closeFile(file);
  if (closed != 0) VT_LOG(closed, kStoreUnit);
  // The save error wins over the close error, since it came first.
  return result != 0 ? result : closed;
}

}  // namespace

// --- VTImageAccess ----------------------------------------------------------------------

int32_t VTImageAccess::init(FilterRecord* record) {
  // Emptied before the record is checked, so after a refused init the lists hold no pointers into
  // an earlier document.
  dealloc();
  mRecord = record;
  if (!record || !record->documentInfo) return kVTErrBadParam;
  const ReadImageDocumentDesc* doc = record->documentInfo;
  mMerged = ChainOf(doc->mergedCompositeChannels, kVTChannelMerged);
  mTarget = ChainOf(doc->targetCompositeChannels, kVTChannelTarget);
  mAlpha = ChainOf(doc->alphaChannels, kVTChannelAlpha);
  mLayers.clear();
  int32_t guard = 0;
  for (ReadLayerDesc* layer = doc->layersDescriptor; layer && guard < 65536; layer = layer->next, ++guard)
    mLayers.push_back(ChainOf(layer->compositeChannelsList, kVTChannelLayer));
  // A document without layers gets its target channels as layer 0, so layerChannel(0, n) works for
  // it as for a layered one.
  if (mLayers.empty()) mLayers.push_back(ChainOf(doc->targetCompositeChannels, kVTChannelLayer));
  mMergedCount = static_cast<int32_t>(mMerged.size());
  mTargetCount = static_cast<int32_t>(mTarget.size());
  mAlphaCount = static_cast<int32_t>(mAlpha.size());
  mLayerCount = static_cast<int32_t>(mLayers.size());
  return 0;
}

void VTImageAccess::dealloc() {
  mMerged.clear();
  mTarget.clear();
  mAlpha.clear();
  mLayers.clear();
}

const ChannelSpec* VTImageAccess::layerChannel(int32_t layer, int32_t channel) const {
  if (layer < 0 || static_cast<size_t>(layer) >= mLayers.size()) return nullptr;
  return Pick(mLayers[static_cast<size_t>(layer)], channel);
}

int32_t VTImageAccess::readChannel(const ChannelSpec* spec, VTImageTile& tile) {
  // The tile must already be allocated: the host writes straight into its memory.
  if (!spec || !spec->desc || !mRecord || !mRecord->channelPortProcs || !mRecord->channelPortProcs->readPixelsProc ||
      !tile.bits())
    return kVTErrBadParam;
  // The source rectangle is in document coordinates and the destination is the tile's pixel
  // rectangle. When the two differ in size, the host is asked to scale while it reads.
  PSScaling scaling;
  scaling.sourceRect = SourceRectOf(tile.scene());
  scaling.destinationRect = tile.pixelRect();
  PixelMemoryDesc memory;
  memory.data = tile.bits();
  // The host counts strides in bits, hence the factor 8: a row of 256 bytes is passed as 2048.
  memory.rowBits = tile.rowBytes() * 8;
  memory.colBits = tile.colBytes() * 8;
  memory.bitOffset = 0;
  memory.depth = spec->desc->depth;
  VRect wrote = {};
  const OSErr error =
      mRecord->channelPortProcs->readPixelsProc(spec->desc->port, &scaling, &scaling.destinationRect, &memory, &wrote);
  if (error != 0) VT_LOG(error, kAccessUnit);
  return error;
}

int32_t VTImageAccess::readMergedChannel(int32_t index, VTImageTile& tile) { return readChannel(merged(index), tile); }
int32_t VTImageAccess::readTargetChannel(int32_t index, VTImageTile& tile) { return readChannel(target(index), tile); }

// Reads the merged channels one after another into a single-plane tile and weaves them into the
// interleaved pixels of the caller's tile. If a channel fails, the ones before it are already in
// place, so the tile is usable only after a 0.
int32_t VTImageAccess::readMergedCompositeChannel(VTImageTile& tile) {
  const int32_t bytes = tile.bytesPerComponent();
  // The tile may have more planes than there are merged channels, but not fewer. Only 1 and 2
  // bytes per component are handled.
  if (mMergedCount < 1 || tile.planes() < mMergedCount || (bytes != 1 && bytes != 2) || !tile.bits()) return kVTErrBadParam;
  VTImageTile plane;
  plane.init(tile.scene(), 1, bytes, false);
  int32_t result = plane.alloc();
  if (result != 0) {
    VT_LOG(result, kAccessUnit);
    return result;
  }
  const int hostType = VTUtils::getHostType();
  int32_t version = 0;
  MavrelFilterPluginUtilities::GetHostVersion(mRecord, &version);
  // Decides how 16-bit values are converted below. The shift leaves the major version: 0x612 >> 8
  // is 6. If the version query fails, version is 0 and host type 3 takes the byte-swapping branch.
  const bool doubleRange = hostType == 1 || (hostType == 3 && (version >> 8) >= 6);
  const int32_t w = tile.pixelWidth(), h = tile.pixelHeight();
  for (int32_t i = 0; i < mMergedCount; ++i) {
    result = readChannel(merged(i), plane);
    if (result != 0) return result;
    const auto* in = static_cast<const uint8_t*>(plane.bits());
    auto* out = static_cast<uint8_t*>(tile.bits());
    for (int32_t y = 0; y < h; ++y) {
      const uint8_t* s = in + static_cast<int64_t>(y) * plane.rowBytes();
      // Channel i starts i components into each pixel: with 2 bytes per component, channel 2
      // begins at byte 4. The pointer then advances by a whole pixel, so planes beyond the merged
      // count keep their contents.
      uint8_t* d = out + static_cast<int64_t>(y) * tile.rowBytes() + static_cast<int64_t>(i) * bytes;
      for (int32_t x = 0; x < w; ++x, s += bytes, d += tile.colBytes()) {
        if (bytes == 1) {
          *d = *s;
          continue;
        }
        uint16_t v;
        // Copied through memcpy because the byte pointers carry no promise of 16-bit alignment.
        std::memcpy(&v, s, 2);
        // Doubling is done in 32 bits and then capped: 16384 becomes 32768, while 32768 would be
        // 65536 and is held at 65535 instead of wrapping to 0. In the other branch the two bytes
        // change places, so 0x1234 becomes 0x3412.
        v = doubleRange ? static_cast<uint16_t>(std::min<uint32_t>(2u * v, 65535u)) : static_cast<uint16_t>((v >> 8) | (v << 8));
        std::memcpy(d, &v, 2);
      }
    }
  }
  return 0;
}

int32_t VTImageAccess::writeChannel(const ChannelSpec* spec, VTImageTile& tile) {
  // A channel without a write port is refused here, even though readChannel may still be able to
  // read it.
  if (!spec || !spec->desc || !spec->desc->writePort || !mRecord || !mRecord->channelPortProcs ||
      !mRecord->channelPortProcs->writeBasePixelsProc || !tile.bits())
    return kVTErrBadParam;
  PixelMemoryDesc memory;
  memory.data = tile.bits();
  memory.rowBits = tile.rowBytes() * 8;
  memory.colBits = tile.colBytes() * 8;
  memory.bitOffset = 0;
  memory.depth = spec->desc->depth;
  // No scaling on this path: the tile's pixel rectangle is also the rectangle written in the
  // channel.
  const VRect rect = tile.pixelRect();
  const OSErr error = mRecord->channelPortProcs->writeBasePixelsProc(spec->desc->writePort, &rect, &memory);
  if (error != 0) VT_LOG(error, kAccessUnit);
  return error;
}

int32_t VTImageAccess::writeTargetChannel(int32_t index, VTImageTile& tile) {
  const ChannelSpec* spec = target(index);
  return spec ? writeChannel(spec, tile) : kVTErrBadParam;
}

int32_t VTImageAccess::writeAlphaChannel(int32_t index, VTImageTile& tile) {
  const ChannelSpec* spec = alpha(index);
  return spec ? writeChannel(spec, tile) : kVTErrBadParam;
}

int32_t VTImageAccess::writeTargetTransparency(VTImageTile& tile) {
  if (!mRecord || !mRecord->documentInfo) return kVTErrBadParam;
  // Transparency isn't part of the target list, so a spec is made just for this call. A document
  // without it has a null descriptor, which writeChannel rejects.
  const ChannelSpec spec{kVTChannelTarget, mRecord->documentInfo->targetTransparency};
  return writeChannel(&spec, tile);
}

// --- VTImageStore -----------------------------------------------------------------------

int32_t VTImageStore::init(FilterRecord* record, int32_t width, int32_t height) {
  mRecord = record;
  if (!record || !record->documentInfo || width < 0 || height < 0) return kVTErrBadParam;
  const int32_t accessed = mAccess.init(record);
  if (accessed != 0) return accessed;
  mComponents = mAccess.mergedCount();
  // Depth is in bits: 8, 16 and 32 give 1, 2 and 4. A 1-bit document gives 0 and is refused below.
  mBytesPerComponent = record->documentInfo->depth / 8;
  if (mBytesPerComponent < 1 || mBytesPerComponent > 4) return kVTErrBadParam;
  mBytesPerPixel = mBytesPerComponent * mComponents;
  mImageMode = record->imageMode;
  // The grid is laid out from the size passed in and not from any single channel, so all files of
  // this store share one record layout.
  mGrid = VTTileGrid(width, height, kTileSize);
  // One single-plane tile of full size, reused for each record that is saved. Smaller edge tiles
  // fit into the same memory.
  mScratch.init(VTScene{1.0f, 1.0f, 0, 0, kTileSize, kTileSize}, 1, mBytesPerComponent, false);
  const int32_t allocated = mScratch.alloc();
  if (allocated != 0) {
    VT_LOG(allocated, kStoreUnit);
    return allocated;
  }
  mScratch.zero();
  return 0;
}

int32_t VTImageStore::saveOneAlphaChannel(int32_t alphaIndex, VTFileSpec* file) {
  const ChannelSpec* spec = mAccess.alpha(alphaIndex);
  return spec ? SaveChannelFile(*this, spec, file) : kVTErrBadParam;
}

int32_t VTImageStore::saveOneLayerChannel(int32_t layerIndex, int32_t channelIndex, VTFileSpec* file) {
  const ChannelSpec* spec = mAccess.layerChannel(layerIndex, channelIndex);
  return spec ? SaveChannelFile(*this, spec, file) : kVTErrBadParam;
}

int32_t VTImageStore::saveOneScratchFile(const ChannelSpec* spec, VTFileSpec* file) {
  if (!spec || !spec->desc) return kVTErrBadParam;
  // The channel's own extent, which may be smaller than the grid. tileRect gets it so that tiles
  // at the channel's edge can be cut to size.
  const int32_t w = spec->desc->bounds.right - spec->desc->bounds.left;
  const int32_t h = spec->desc->bounds.bottom - spec->desc->bounds.top;
  // Row by row, left to right, with a record for each cell, empty ones included. readOneTile
  // computes a record's offset from its cell, so skipping one would shift all that follow.
  for (int32_t r = 0; r < mGrid.down(); ++r) {
    for (int32_t c = 0; c < mGrid.across(); ++c) {
      // A channel smaller than the grid leaves empty records past its edge.
      const VRect rect = mGrid.tileRect(c, r, w, h);
      const int32_t result = saveOneChannelTile(spec, file, rect);
      if (result != 0) {
        // Records are found by their position, so nothing after a failed one is usable.
        VT_LOG(result, kStoreUnit);
        return result;
      }
    }
  }
  return 0;
}

int32_t VTImageStore::saveOneChannelTile(const ChannelSpec* spec, VTFileSpec* file, const VRect& rect) {
  if (!file || !file->file || !mScratch.bits()) return kVTErrBadParam;
  // Clears what the previous tile left behind, so the unused part of a partial or empty record is
  // written as zeros.
  mScratch.zero();
  // The scratch tile is narrowed to the partial tile for the read. Its full geometry is put back
  // before the result is checked, so a failed read doesn't leave it changed for the next one.
  const VTScene remembered = mScratch.scene();
  const int32_t rememberedRowBytes = mScratch.rowBytes();
  // A channel smaller than the grid leaves empty records behind its edge.
  const int32_t width = std::max(0, rect.right - rect.left);
  const int32_t height = std::max(0, rect.bottom - rect.top);
  int32_t result = 0;
  if (width > 0 && height > 0) {
    mScratch.setScene(VTScene{1.0f, 1.0f, static_cast<float>(rect.left), static_cast<float>(rect.top),
                              static_cast<float>(width), static_cast<float>(height)});
    mScratch.setRowBytes(width * mScratch.colBytes());  // the host packs the rows tightly
    result = mAccess.readChannel(spec, mScratch);
    mScratch.setScene(remembered);
    mScratch.setRowBytes(rememberedRowBytes);
    if (result != 0) {
      VT_LOG(result, kStoreUnit);
      return result;
    }
  }
  // Width goes in the upper 16 bits and height in the lower: 3 by 2 is stored as 3 * 65536 + 2 =
  // 196610. It is written in the machine's own byte order, so the file is meant to be read back on
  // the same kind of machine.
  const uint32_t header = static_cast<uint32_t>(width) * 65536u + (static_cast<uint32_t>(height) & 0xFFFFu);
  // Cleared so that StreamError reports this write and not some earlier failure.
  errno = 0;
  if (std::fwrite(&header, sizeof header, 1, file->file) != 1) return StreamError();
  // The body is always a full tile, however small the used part, which gives all records the same
  // length.
  const size_t body = static_cast<size_t>(kTileSize) * kTileSize * static_cast<size_t>(mBytesPerComponent);
  if (std::fwrite(mScratch.bits(), 1, body, file->file) != body) return StreamError();
  return 0;
}

int32_t VTImageStore::readOneTile(VTFileSpec* file, int32_t column, int32_t row, VTImageTile& tile) {
  if (!file || !file->file || !mGrid.contains(column, row)) return kVTErrBadParam;
  // Drops the previous pixels first, since an empty record returns 0 without allocating new ones.
  tile.dealloc();
  // Widened before seeking, because a large document's file can pass 2 GB.
  const int64_t offset = mGrid.index(column, row) * recordBytes();
  if (fseeko(file->file, static_cast<off_t>(offset), SEEK_SET) != 0) {
    const int32_t error = StreamError();
    VT_LOG(error, kStoreUnit);
    return error;
  }
  uint32_t header = 0;
  if (std::fread(&header, sizeof header, 1, file->file) != 1) {
    // A short read without a stream error means the file ended early, which is reported as a bad
    // parameter.
    const int32_t error = std::ferror(file->file) ? StreamError() : kVTErrBadParam;
    VT_LOG(error, kStoreUnit);
    return error;
  }
  const int32_t width = static_cast<int32_t>(header >> 16), height = static_cast<int32_t>(header & 0xFFFF);
  // The record can hold no more than a whole tile: a larger header is a damaged file.
  if (width > kTileSize || height > kTileSize) {
    VT_LOG(kVTErrBadParam, kStoreUnit);
    return kVTErrBadParam;
  }
  const VTRect place = mGrid.tileRect(column, row);
  // The position comes from the grid, but the size comes from the header, so an edge tile covers
  // only the pixels the channel really has.
  tile.init(VTScene{1.0f, 1.0f, static_cast<float>(place.left), static_cast<float>(place.top),
                    static_cast<float>(width), static_cast<float>(height)},
            1, mBytesPerComponent, false);
  // An empty record is a success without pixels; the caller has to test bits() before using the
  // tile.
  if (width == 0 || height == 0) return 0;
  const int32_t allocated = tile.alloc();
  if (allocated != 0) return allocated;
  // The used pixels lie packed at the front of the body, as saveOneChannelTile wrote them. The
  // rest is left unread, which does no harm because the next call seeks to its own record.
  const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * static_cast<size_t>(mBytesPerComponent);
  errno = 0;
  if (std::fread(tile.bits(), 1, bytes, file->file) != bytes) {
    // A record cut short is a damaged file, never a tile to use.
    const int32_t error = std::ferror(file->file) ? StreamError() : kVTErrBadParam;
    VT_LOG(error, kStoreUnit);
    return error;
  }
  return 0;
}

void VTImageStore::sceneToTileRect(const VTScene& scene, VRect& out) const {
  out = mGrid.tilesUnder(scene.getVRect());
}

// --- MavrelFilterPluginUtilities ---------------------------------------------------------

int32_t MavrelFilterPluginUtilities::GetProperty(FilterRecord* record, PIType signature, PIType key, int32_t index,
                                                 intptr_t* simple, Handle* complex) {
  // A host without the property suite gives -1, which GetHostVersion passes on.
  if (!record || !record->propertyProcs || !record->propertyProcs->getPropertyProc) return -1;
  return record->propertyProcs->getPropertyProc(signature, key, index, simple, complex);
}

int32_t MavrelFilterPluginUtilities::GetHostVersion(FilterRecord* record, int32_t* version) {
  intptr_t value = 0;
  const int32_t result = GetProperty(record, PSFourCC("8BIM"), PSFourCC("vers"), 0, &value, nullptr);
  if (version) {
    // Packs the host's value so that the major number starts at bit 8: 0x00060102 gives 0x600,
    // 0x010 and 0x02, together 0x612. A failed query stores 0, so the caller's variable is set
    // either way.
    const int64_t v = result == 0 ? static_cast<int64_t>(value) : 0;
    *version = static_cast<int32_t>(((v / 256) & 0xFFFF00) | ((v / 16) & 0xFF0) | (v & 0xFF));
  }
  return result;
}
