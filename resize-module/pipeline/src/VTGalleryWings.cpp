// The image source's gallery-wrap wings: per-level wing cache, the geometry of the eight
// wings, the making of one wing, preview blocks with wings and the wings written on apply.
#include <ResizePipeline/VTCustomDataSource.h>

#include <ResizePipeline/KRCompositeMgr.h>
#include <ResizeEngine/VTBlitter.h>

#include <ResizeEngine/VTLog.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRImaging/ZRPreviewUtils.h>

#include <algorithm>
#include <cstring>

namespace {

int64_t Round(double value) { return VTNearest64(value); }

}  // namespace

// Turns a rectangle in a level's pixels into a scene in document units by dividing by that level's
// magnifications. With mH 0.5 an x of 30 becomes a left of 60, and multiplying by mH again gives
// back 30.
VTScene VTCustomDataSource::SceneOf(const WingGeometry& g, float x, float y, float width, float height) {
  return VTScene{g.mH, g.mV, x / g.mH, y / g.mV, width / g.mH, height / g.mV};
}

// Depends on nothing but its arguments, so dirty marking, wing making and block drawing agree on
// where a wing lies as long as they pass the same parameters, level and output flag.
VTCustomDataSource::WingGeometry VTCustomDataSource::GeometryAt(const Params& p, int32_t mipLevel, bool forOutput) {
  WingGeometry g;
  const float m = ZRPreviewLevelToMag(mipLevel);
  g.mH = p.magH * m;
  g.mV = p.magV * m;
  // The cast truncates: a wrap size of 5 at m 0.5 gives 2 pixels, and a wrap size of 1 gives 0,
  // which callers treat as a level without wings.
  g.border = static_cast<int32_t>(m * static_cast<float>(p.wrapSize));
  VTGalleryWrapPixels::WingStrip(p.wrapMethod, g.border, &g.strip, &g.soft);
  // A stretched border of one or two pixels would round its strip to nothing: the wing
  // would stay unpainted. It takes at least one pixel.
  if (g.border > 0 && g.strip < 1 && (p.wrapMethod == kGalleryWrapStretch || p.wrapMethod == kGalleryWrapStretchSoft))
    g.strip = 1;
  const bool cropped = !p.cropScene.isEmpty();
  // Tiling takes the full scene as content even when a crop is set, while cx and cy below still
  // follow the crop.
  g.content = p.tiling || !cropped ? p.fullScene : p.cropScene;
  g.cx = cropped ? p.cropScene.left * g.mH : 0.0f;
  g.cy = cropped ? p.cropScene.top * g.mV : 0.0f;
  const VTScene& c = g.content;
  float width = c.width * g.mH, height = c.height * g.mV;
  float right = (c.left + c.width) * g.mH, bottom = (c.top + c.height) * g.mV;
  if (forOutput) {
    // Whole pixels at the content's own magnifications, as the layers were written.
    right = static_cast<float>(Round(static_cast<double>((c.left + c.width) * c.hmag)));
    bottom = static_cast<float>(Round(static_cast<double>((c.top + c.height) * c.vmag)));
    // The size is the difference of two rounded edges, not a rounded size. Edges at 0.4 and 3.6
    // give 0 and 4, so the width is 4 where the plain product would be 3.2.
    width = right - static_cast<float>(Round(static_cast<double>(c.left * c.hmag)));
    height = bottom - static_cast<float>(Round(static_cast<double>(c.top * c.vmag)));
  }
  VTGalleryWrapPixels::WingLayout(g.cx, g.cy, static_cast<float>(g.border), static_cast<float>(g.strip), width, height,
                                  right, bottom, 0.0f, g.wings);
  return g;
}

// Raising the generation makes the wings cached at every level stale at once, without touching
// their pixels; updateWingCacheLocked() remakes a level when it is next drawn. The tracker is then
// told which tiles show wings, at each level that has a border. With no composite manager the
// raised generation still counts.
void VTCustomDataSource::invalidateWingsLocked(Params& p) {
  ++p.wingGeneration;
  KRCompositeMgr* composites = mCompositeMgr.load();
  if (composites == nullptr) return;
  KRTileTracker& tracker = composites->TileTracker();
  for (int32_t level = 0; level < kMipLevels; ++level) {
    const WingGeometry g = GeometryAt(p, level, false);
    if (g.border <= 0) continue;
    for (const VTGalleryWrapPixels::Wing& w : g.wings) {
      const VTScene scene = SceneOf(g, w.x, w.y, w.width, w.height);
      const int64_t x = Round(scene.left * g.mH), y = Round(scene.top * g.mV);
      // The far edge is rounded first and the origin taken off after. A wing from 10.4 to 20.6
      // covers 10 to 21 and is 11 wide; rounding its width of 10.2 would give 10 and leave the
      // last column of tiles unmarked.
      const int64_t width = Round((scene.left + scene.width) * g.mH) - x;
      const int64_t height = Round((scene.top + scene.height) * g.mV) - y;
      if (width <= 0 || height <= 0) continue;
      tracker.SetTilesDirtyInRect(ZRRect{static_cast<int32_t>(x), static_cast<int32_t>(y), static_cast<int32_t>(width),
                                         static_cast<int32_t>(height)},
                                  level, true);
    }
  }
}

// Uses the preview geometry, not the rounded output one. A position outside the wings is logged
// and yields an empty scene at magnification 1, before it can index the array.
VTScene VTCustomDataSource::getSceneForWingAtMip(WingPosition position, int32_t mipLevel) const {
  if (position < 0 || position >= VTGalleryWrapPixels::kWingCount) {
    VT_LOGGED(kZRBadArgumentErr);
    return VTScene{1.0f, 1.0f, 0, 0, 0, 0};
  }
  const WingGeometry g = GeometryAt(snapshot(), mipLevel, false);
  const VTGalleryWrapPixels::Wing& w = g.wings[position];
  return SceneOf(g, w.x, w.y, w.width, w.height);
}

// The valid flag alone is not enough, since invalidateWingsLocked() changes only the generation.
// The snapshot is taken while mScaleMutex is held, so snapshot() must not lock that mutex itself.
bool VTCustomDataSource::wingsValid(int32_t mipLevel) const {
  const std::lock_guard<std::mutex> hold(mScaleMutex);
  if (mipLevel < 0 || static_cast<size_t>(mipLevel) >= mWingCache.size()) return false;
  const WingCache& cache = mWingCache[static_cast<size_t>(mipLevel)];
  return cache.valid && cache.generation == snapshot().wingGeneration;
}

// The pointer leads into the cache itself, whose tiles are repainted in place, and it is returned
// even when the level is stale or was never painted. Use wingsValid() to learn whether the pixels
// match the current parameters.
const VTImageTile* VTCustomDataSource::wing(WingPosition position, int32_t mipLevel) const {
  const std::lock_guard<std::mutex> hold(mScaleMutex);
  if (position < 0 || position >= VTGalleryWrapPixels::kWingCount || mipLevel < 0 ||
      static_cast<size_t>(mipLevel) >= mWingCache.size())
    return nullptr;
  return &mWingCache[static_cast<size_t>(mipLevel)].wings[static_cast<size_t>(position)];
}

// Blurs the tile in place and maps the pixel module's own refusal and memory codes to the
// library's error codes; other results pass through unchanged.
int32_t VTCustomDataSource::BoxBlur(int32_t radius, VTImageTile* tile) {
  if (tile == nullptr || tile->bits() == nullptr) return VT_LOGGED(kZRBadArgumentErr);
  const int32_t result = VTGalleryWrapPixels::BoxBlur(tile->bits(), tile->pixelWidth(), tile->pixelHeight(),
                                                      tile->rowBytes(), tile->planes(), tile->planes(),
                                                      tile->bytesPerComponent(), radius);
  if (result == VTGalleryWrapPixels::kRefused) return VT_LOGGED(kZRBadArgumentErr);
  if (result == VTGalleryWrapPixels::kNoMemory) return VT_LOGGED(kZRAllocationErr);
  return result;
}

// Paints one wing in a fixed order: the source strip is extracted into mSourceTile, copied with
// its flip or stretched into the wing, blurred for a soft wrap, then tinted. mSourceTile is
// scratch space shared with the block drawing and is overwritten by each call, so nothing may be
// kept in it across one.
int32_t VTCustomDataSource::oneWingLocked(VTImageTile* wingTile, const VTScene& sourceScene, const VTScene& wingScene,
                                          int32_t flip, bool soft, bool forOutput, const Params& p) {
  // Colour planes only; a transparency plane of the composite is not counted.
  const int32_t planes = mImageStore.access().mergedChannelCount();
  const int32_t bytes = bytesPerSample();
  int32_t result = wingTile->init(wingScene, planes, bytes, true);
  if (result == 0) result = mSourceTile.init(sourceScene, planes, bytes, true);
  if (result != 0) return VT_LOGGED(result);
  // A wing or strip that rounds to no pixels counts as success, so the remaining wings of the
  // level are still made.
  if (wingTile->neededBytes() == 0 || mSourceTile.neededBytes() == 0) return 0;  // nothing to paint at this level
  // A copy, so that switching settings off here leaves the caller's parameters as they were for
  // everything else.
  Params strip = p;
  if (forOutput) {
    // Written borders carry no grain or sharpening of their own.
    strip.engine.grainEnabled = false;
    strip.engine.sharpenEnabled = false;
  }
  if ((result = extractLocked(mSourceTile, strip)) != 0) return result;
  // In these rectangles the height comes third and the width fourth.
  const VTRect to{0, 0, wingTile->pixelHeight(), wingTile->pixelWidth()};
  const VTRect from{0, 0, mSourceTile.pixelHeight(), mSourceTile.pixelWidth()};
  // Mirrored and wrapped strips can match the wing pixel for pixel and take mode 0. Where the
  // sizes differ, as when a one-pixel strip fills a wider border, mode 3 is passed instead.
  const bool sameSize = to.right == from.right && to.bottom == from.bottom;
  result = VTBlitter::blit(wingTile->bits(), mSourceTile.bits(), to, from, wingTile->rowBytes(), mSourceTile.rowBytes(),
                           bytes, planes, sameSize ? 0 : 3, flip, kVTModuleBlitRules);
  if (result != 0) return VT_LOGGED(result);
  if (soft && (result = BoxBlur(5, wingTile)) != 0) return result;
  const float a = p.overlay[3];
  // The fourth overlay value is the strength: at zero or below the wing keeps its colours, as it
  // does for samples that are neither one nor two bytes wide.
  if (a > 0.0f && (bytes == 1 || bytes == 2)) {
    // The colour goes into the document's own channels as it is: a grey document blends
    // with the red value alone.
    const double maximum = bytes == 1 ? 255.0 : 65535.0;
    // Overlay values are fractions of the sample range: 0.5 becomes 127.5 for one-byte samples and
    // 32767.5 for two-byte ones.
    const double colour[4] = {p.overlay[0] * maximum, p.overlay[1] * maximum, p.overlay[2] * maximum, 0.0};
    result = VTGalleryWrapPixels::OverlayColor(wingTile->bits(), wingTile->pixelWidth(), wingTile->pixelHeight(),
                                               wingTile->rowBytes(), planes, planes, bytes, colour, 0, a);
    if (result != 0) return VT_LOGGED(kZRBadArgumentErr);
  }
  return 0;
}

// Remakes all wings of a level unless the cache carries the current generation. The check does not
// look at forOutput, so preview and output wings must not share a cache. The valid flag drops
// before the first wing is touched and returns only after the last one succeeds, so a failure
// halfway leads to a full remake next time.
int32_t VTCustomDataSource::updateWingCacheLocked(WingCache& cache, int32_t mipLevel, bool forOutput, const Params& p) {
  if (cache.valid && cache.generation == p.wingGeneration) return 0;
  cache.valid = false;
  const WingGeometry g = GeometryAt(p, mipLevel, forOutput);
  for (size_t i = 0; i < cache.wings.size(); ++i) {
    VTImageTile& tile = cache.wings[i];
    if (g.border <= 0) {
      // No border, no wings.
      tile.dealloc();
      // Zero planes make neededBytes() zero, which is what the drawing and writing loops test to
      // pass over a wing.
      tile.init(VTScene{1.0f, 1.0f, 0, 0, 0, 0}, 0, 0, false);
      continue;
    }
    const VTGalleryWrapPixels::Wing& w = g.wings[i];
    const int32_t result = oneWingLocked(&tile, SceneOf(g, w.sourceX, w.sourceY, w.sourceWidth, w.sourceHeight),
                                         SceneOf(g, w.x, w.y, w.width, w.height), w.flip, g.soft, forOutput, p);
    if (result != 0) return result;
  }
  cache.valid = true;
  cache.generation = p.wingGeneration;
  return 0;
}

// Pastes the part of a tile that overlaps the block, for wings and content alike. An unpainted
// tile or one that lies elsewhere is no error: the block simply stays as it is.
int32_t VTCustomDataSource::BlitOneWingComponent(VTImageTile& block, const VTImageTile& component,
                                                 const VTScene& blockScene) {
  if (block.bits() == nullptr || component.bits() == nullptr || component.neededBytes() == 0) return 0;
  // The blit takes a single plane count and sample size for both sides, so tiles that differ are
  // refused before their bytes are misread.
  if (block.planes() != component.planes() || block.bytesPerComponent() != component.bytesPerComponent())
    return VT_LOGGED(kZRBadArgumentErr);
  VTRect from, to;
  if (!VTGalleryWrapPixels::OverlapRects(blockScene, component.scene(), block.pixelWidth(), block.pixelHeight(),
                                         component.pixelWidth(), component.pixelHeight(), &from, &to))
    return 0;
  const int32_t result = VTBlitter::blit(block.bits(), component.bits(), to, from, block.rowBytes(), component.rowBytes(),
                                         block.bytesPerComponent(), block.planes(), 0, 0, kVTModuleBlitRules);
  return result != 0 ? VT_LOGGED(result) : 0;
}

int32_t VTCustomDataSource::GetImageBlockWithGalleryWrap(int32_t row, int32_t column, int32_t blockSize,
                                                         int32_t mipLevel, void* buffer) {
  if (buffer == nullptr || blockSize < 1 || mipLevel < 0 || mipLevel >= kMipLevels) return VT_LOGGED(kZRBadArgumentErr);
  // The lock covers both the wing cache and the scratch tile, and the parameters are read under it
  // so that one set serves the whole block.
  const std::lock_guard<std::mutex> hold(mScaleMutex);
  return blockWithGalleryWrapLocked(row, column, blockSize, mipLevel, buffer, snapshot());
}

// The caller holds mScaleMutex and has checked the level and buffer. Wings are refreshed first,
// then drawn, and the content goes over them last. An error after drawing has begun can leave part
// of a block in the buffer.
int32_t VTCustomDataSource::blockWithGalleryWrapLocked(int32_t row, int32_t column, int32_t blockSize,
                                                       int32_t mipLevel, void* buffer, const Params& p) {
  int32_t result = updateWingCacheLocked(mWingCache[static_cast<size_t>(mipLevel)], mipLevel, false, p);
  if (result != 0) return result;
  const WingGeometry g = GeometryAt(p, mipLevel, false);
  // Written as a negation so that NaN is refused along with zero and negative values; the
  // magnifications are divisors from here on.
  if (!(g.mH > 0.0f) || !(g.mV > 0.0f)) return VT_LOGGED(kZRBadArgumentErr);
  const float size = static_cast<float>(blockSize);
  // Blocks are counted from the crop origin. Column 2 of 256-pixel blocks with cx 100 starts at
  // pixel 612, which is then divided by mH.
  const VTScene blockScene{g.mH, g.mV, (static_cast<float>(column) * size + g.cx) / g.mH,
                           (static_cast<float>(row) * size + g.cy) / g.mV, size / g.mH, size / g.mV};
  VTImageAccess& access = mImageStore.access();
  VTImageTile block;
  result = block.init(blockScene, access.mergedCompositeNumPlanes(), access.mergedCompositePlaneBytes(), false);
  if (result != 0) return VT_LOGGED(result);
  // A scene that rounds to other than the block's size is drawn apart and copied.
  const bool direct = block.pixelWidth() == blockSize && block.pixelHeight() == blockSize;
  if (direct) block.setExternalData(buffer);
  else if ((result = block.alloc()) != 0) return VT_LOGGED(result);
  // Pixels that neither a wing nor the content covers keep this zero, whatever the memory held
  // before.
  block.zero();

  for (const VTImageTile& wingTile : mWingCache[static_cast<size_t>(mipLevel)].wings)
    if ((result = BlitOneWingComponent(block, wingTile, blockScene)) != 0) return result;

  // The content, framed by the border: the block moved back by the border, over the
  // content rectangle.
  const float shiftX = static_cast<float>(g.border) / g.mH, shiftY = static_cast<float>(g.border) / g.mV;
  const VTScene& c = g.content;
  // With a border of 20 at mH 0.5 the shift is 40 units: a block from 0 to 512 asks for content
  // from -40 to 472, and content starting at 0 cuts that to 0 to 472. A block wholly in the border
  // ends with right not above left and skips the extraction.
  const float left = std::max(blockScene.left - shiftX, c.left), top = std::max(blockScene.top - shiftY, c.top);
  const float right = std::min(blockScene.left - shiftX + blockScene.width, c.left + c.width);
  const float bottom = std::min(blockScene.top - shiftY + blockScene.height, c.top + c.height);
  if (right > left && bottom > top) {
    const int32_t planes = access.mergedChannelCount();
    // The scratch tile is free again here, because the wings hold their own pixels in the cache.
    result = mSourceTile.init(VTScene{g.mH, g.mV, left, top, right - left, bottom - top}, planes, bytesPerSample(), true);
    if (result != 0) return VT_LOGGED(result);
    if ((result = extractLocked(mSourceTile, p)) != 0) return result;
    // Only the scene moves, not the pixels. In the example above the content read from 0 now lies
    // at 40, just inside the border.
    VTScene placed = mSourceTile.scene();
    placed.left += shiftX;
    placed.top += shiftY;
    mSourceTile.setScene(placed);
    if ((result = BlitOneWingComponent(block, mSourceTile, blockScene)) != 0) return result;
  }
  if (!direct) {
    const int64_t rowBytes = static_cast<int64_t>(blockSize) * block.colBytes();
    std::memset(buffer, 0, static_cast<size_t>(rowBytes * blockSize));
    // Only the rows and bytes both sides have are copied. For a block size of 256, a drawing of
    // 257 rows loses the last one and a drawing of 255 leaves one zero row.
    const int64_t rows = std::min(blockSize, block.pixelHeight());
    const int64_t length = std::min<int64_t>(rowBytes, block.rowBytes());
    for (int64_t y = 0; y < rows; ++y)
      std::memcpy(static_cast<uint8_t*>(buffer) + y * rowBytes, static_cast<uint8_t*>(block.bits()) + y * block.rowBytes(),
                  static_cast<size_t>(length));
  }
  return 0;
}

// Makes the wings at level 0 and writes them into the target image one colour plane at a time. An
// error ends the work at once, with the planes written so far left in place.
int32_t VTCustomDataSource::writeGalleryWings(VTWriteGalleryWrapData* data) {
  if (data == nullptr) return VT_LOGGED(kZRBadArgumentErr);
  const std::lock_guard<std::mutex> hold(mScaleMutex);
  Params p = snapshot();
  // The written document starts at the content: the crop origin is 0, its size stays.
  p.cropScene.left = 0;
  p.cropScene.top = 0;
  // Made afresh for the output, apart from the preview's wings.
  WingCache output;
  // A new cache starts out without valid wings, so this call paints them all with the output
  // geometry.
  int32_t result = updateWingCacheLocked(output, 0, true, p);
  if (result != 0) return result;
  VTImageAccess& access = mImageStore.access();
  // True when the target has a transparency plane. Without one writeTargetTransparency() would
  // return an error and stop the writing.
  const bool opaque = access.targetImage() != nullptr && ZRImageGetTransparency(access.targetImage()) != 0;
  for (int32_t c = 0; c < access.mergedChannelCount(); ++c) {
    for (const VTImageTile& wingTile : output.wings) {
      if (wingTile.neededBytes() == 0) continue;
      // A one-plane copy with the wing's own scene, which sets where the write lands; it is freed
      // at the end of each turn.
      std::unique_ptr<VTImageTile> plane(wingTile.subTileFromPlane(c));
      if (!plane) return kZRAllocationErr;
      if ((result = access.writeTargetChannel(c, *plane)) != 0) return result;
      // Once per wing is enough, so this is tied to the first channel. The plane's colour is
      // already written, which leaves its memory free for reuse.
      if (c == 0 && opaque) {
        // The borders are opaque.
        plane->fill(255);
        // Filling by bytes suits both depths: 255 in each byte reads as 65535 in a two-byte
        // sample.
        if ((result = access.writeTargetTransparency(*plane)) != 0) return result;
      }
    }
  }
  return 0;
}
