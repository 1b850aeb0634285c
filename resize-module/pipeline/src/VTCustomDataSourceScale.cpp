// The image source's scales: the composite road of the preview blocks and the one-plane
// road of the layers, each on the shared scale pass.
#include <ResizePipeline/VTCustomDataSource.h>

#include <ResizePipeline/KRCompositeMgr.h>

#include <ResizeEngine/VTLog.h>

#include <ResizeEngine/VTTextureSettings.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRImaging/ZRPreviewUtils.h>

#include <algorithm>
#include <cstring>

namespace {

// The scaler's pixel code of the composite, by sample size and image mode: 0 when the
// sample size has none.
uint32_t CompositeCode(int32_t bytes, int32_t mode) {
  // The enumerators index k8 and k16, so their order and the order of both tables must change
  // together. One byte with mode 4 gives 16, two bytes with mode 3 gives 19, and an unlisted mode
  // gives 0.
  enum Family { kGray, kRGB, kCMYK, kLab, kOther };
  Family family = kOther;
  switch (mode) {
    case 1: case 10: family = kGray; break;
    case 3: case 11: family = kRGB; break;
    case 4: case 13: family = kCMYK; break;
    case 9: case 12: family = kLab; break;
    default: break;
  }
  static constexpr uint32_t k8[] = {14, 0, 16, 18, 0};
  static constexpr uint32_t k16[] = {21, 19, 20, 22, 0};
  // Any size other than 1 reads the 16-bit table; beginVTScaleLocked lets only 1 and 2 through.
  return bytes == 1 ? k8[family] : k16[family];
}

VTScene SceneOfRect(const VTRect& r) {
  return VTScene{1.0f, 1.0f, static_cast<float>(r.left), static_cast<float>(r.top), static_cast<float>(r.right - r.left),
                 static_cast<float>(r.bottom - r.top)};
}

}  // namespace

// ---- The composite road --------------------------------------------------------------------

int32_t VTCustomDataSource::beginVTScaleLocked(const VTScene& in, const VTScene& out, VTRect* nextIn, VTRect* nextOut,
                                               bool inputPositioned, bool outputPositioned, const Params& p) {
  // The object has a single scale pass, shared by the composite and layer roads, so a second begin
  // is refused until the first pass has ended.
  if (mPass.isOpen() || nextIn == nullptr || nextOut == nullptr) return VT_LOGGED(kZRBadArgumentErr);
  const int32_t bytes = bytesPerSample();
  if (bytes != 1 && bytes != 2) return VT_LOGGED(kZRBadArgumentErr);
  STScaleControlStruct control = {};
  // The library's defaults come first, so fields that are not assigned below keep valid values.
  STGetScaleControlStruct(&control);
  const VTEngineSettings& e = p.engine;
  control.MultiThreaded = 1;
  control.FilmGrain = e.grainEnabled ? 1 : 0;
  control.GrainAmount = static_cast<uint32_t>(e.grainStrength);
  control.Sharpen = e.sharpenEnabled ? 1 : 0;
  control.SharpenMethod = static_cast<uint32_t>(e.sharpenMethod);
  control.SharpenRadius = static_cast<uint32_t>(e.sharpenRadius);
  // The settings hold percentages and the engine takes fractions: an amount of 150 becomes 1.5.
  control.SharpenAmount = e.sharpenAmount / 100.0;
  control.SharpenHighThreshold = e.sharpenThreshold / 100.0;
  control.SharpenLowThreshold = e.sharpenProtectShadows / 100.0;
  VTTextureSettings{e.biasY, e.textureThreshold, e.smoothness}.applyTo(control);
  VTScaleStart start;
  // The low byte is the pixel code and the high part marks the composite road, against 0x1100 for
  // layers. Two-byte samples in mode 3 give 0x2100 | 19 = 0x2113.
  start.pixelFormat = 0x2100u | CompositeCode(bytes, mImageStore.access().imageMode());
  start.algorithm = 16;
  const int32_t result = mPass.begin(control, in, out, start, inputPositioned, outputPositioned, nextIn, nextOut);
  return result != 0 ? VT_LOGGED(result) : 0;
}

// Feeds one input tile to the open pass. The step reports through nextIn and nextOut what the
// following call must supply, and sets done when the pass has finished; the caller must resize its
// tiles to match before calling again.
int32_t VTCustomDataSource::runScaleLocked(VTImageTile& in, VTImageTile& out, VTRect* nextIn, VTRect* nextOut,
                                           int* percent, bool* done) {
  if (!mPass.isOpen()) return VT_LOGGED(kZRBadArgumentErr);
  const int32_t result = mPass.step(in.bits(), in.rowBytes(), in.colBytes(), in.scene(), out.bits(), out.rowBytes(),
                                    out.colBytes(), out.scene(), nextIn, nextOut, percent, done);
  return result != 0 ? VT_LOGGED(result) : 0;
}

// Ending without an open pass is an error here, so each successful begin is paired with exactly
// one end.
int32_t VTCustomDataSource::endScaleLocked() {
  if (!mPass.isOpen()) return VT_LOGGED(kZRBadArgumentErr);
  const int32_t result = mPass.end();
  return result != 0 ? VT_LOGGED(result) : 0;
}

// The mutex is held for this call only, while the pass stays open until endVTScale. Code that
// already holds mScaleMutex must use the Locked methods, because a std::mutex cannot be locked
// twice by one thread.
int32_t VTCustomDataSource::beginVTScale(const VTScene& in, const VTScene& out, VTRect* nextIn, VTRect* nextOut,
                                         bool inputPositioned, bool outputPositioned) {
  const std::lock_guard<std::mutex> hold(mScaleMutex);
  return beginVTScaleLocked(in, out, nextIn, nextOut, inputPositioned, outputPositioned, snapshot());
}

int32_t VTCustomDataSource::runVTScale(VTImageTile& in, VTImageTile& out, VTRect* nextIn, VTRect* nextOut, int* percent,
                                       bool* done) {
  const std::lock_guard<std::mutex> hold(mScaleMutex);
  return runScaleLocked(in, out, nextIn, nextOut, percent, done);
}

int32_t VTCustomDataSource::endVTScale() {
  const std::lock_guard<std::mutex> hold(mScaleMutex);
  return endScaleLocked();
}

// The answer describes the moment of the call: another thread may begin or end a pass as soon as
// the lock is released.
bool VTCustomDataSource::scaleOpen() const {
  const std::lock_guard<std::mutex> hold(mScaleMutex);
  return mPass.isOpen();
}

// Computes the pixels of tile.scene() by running a complete pass over a padded area and copying
// the wanted part out. The tile must already have memory. mInputTile and mOutputTile are shared
// scratch, which is why mScaleMutex must be held throughout.
int32_t VTCustomDataSource::extractLocked(VTImageTile& tile, const Params& p) {
  if (tile.bits() == nullptr) return VT_LOGGED(kZRBadArgumentErr);
  VTImageAccess& access = mImageStore.access();
  // Up to 8 document pixels of context on every side, clipped to the document, so that
  // neighbouring blocks meet without seams.
  const VTScene padded = VTGalleryWrapPixels::PaddedScene(tile.scene(), p.fullScene, 8.0f);
  // Clearing comes before the early return and the copy, because both rely on untouched pixels
  // being 0.
  tile.zero();
  if (padded.pixelWidth() <= 0 || padded.pixelHeight() <= 0) return 0;  // wholly outside the document
  const int32_t planes = access.mergedChannelCount();
  const int32_t bytes = bytesPerSample();
  int32_t result = mOutputTile.init(padded, planes, bytes, true);
  if (result != 0) return VT_LOGGED(result);
  // The padded area in unscaled pixels; only the magnification differs from the output scene.
  const VTScene unscaled{1.0f, 1.0f, padded.left, padded.top, padded.width, padded.height};
  VTRect nextIn, nextOut;
  // Only the input is positioned: it arrives in tiles cut to each nextIn, while mOutputTile covers
  // the whole padded scene for the entire pass. The layer road sets both flags and sizes an output
  // tile for every strip.
  result = beginVTScaleLocked(unscaled, padded, &nextIn, &nextOut, true, false, p);
  if (result != 0) return result;
  for (bool done = false; !done;) {
    // The engine asks for a different area each turn, so the input tile is set up again before
    // every read.
    result = mInputTile.init(SceneOfRect(nextIn), planes, bytes, true);
    if (result != 0) {
      VT_LOGGED(result);
      break;
    }
    if ((result = access.readMergedCompositeChannel(mInputTile)) != 0) break;
    int percent = 0;
    if ((result = runScaleLocked(mInputTile, mOutputTile, &nextIn, &nextOut, &percent, &done)) != 0) break;
  }
  // The request's own pixels out of the padded result; what lies outside the document
  // stays 0.
  if (result == 0) result = tile.copyOverlap(tile.scene(), mOutputTile);
  // Runs after a failed step as well, so the pass is closed for the next request; an earlier error
  // is the one returned.
  const int32_t ended = endScaleLocked();
  return result != 0 ? result : ended;
}

int32_t VTCustomDataSource::extract(VTImageTile& tile) {
  const std::lock_guard<std::mutex> hold(mScaleMutex);
  return extractLocked(tile, snapshot());
}

// ---- Preview blocks -------------------------------------------------------------------------

void VTCustomDataSource::blockLayout(int32_t* planes, int32_t* bytesPerSample) const {
  // Both pointers are written without a test and must be valid. Reading the two values under one
  // lock keeps them consistent with each other.
  const std::lock_guard<std::mutex> hold(mScaleMutex);
  const VTImageAccess& access = mImageStore.access();
  *planes = access.mergedCompositeNumPlanes();
  *bytesPerSample = access.mergedCompositePlaneBytes();
}

// The buffer must hold blockSize rows of blockSize pixels in the layout given by blockLayout. One
// snapshot of the parameters serves the whole block, so a setting changed meanwhile cannot mix two
// states within it.
int32_t VTCustomDataSource::GetImageBlock(int32_t row, int32_t column, int32_t blockSize, int32_t mipLevel,
                                          void* buffer) {
  if (buffer == nullptr || blockSize < 1 || mipLevel < 0 || mipLevel >= kMipLevels) return VT_LOGGED(kZRBadArgumentErr);
  const std::lock_guard<std::mutex> hold(mScaleMutex);
  const Params p = snapshot();
  mLastBlockLevel.store(mipLevel);
  // Tiling takes precedence: with both switched on, the block is drawn without the wrap.
  if (p.wrapOn && !p.tiling) return blockWithGalleryWrapLocked(row, column, blockSize, mipLevel, buffer, p);
  return blockNormalLocked(row, column, blockSize, mipLevel, buffer, p);
}

// Leaves out the gallery wrap whatever the settings say, and does not touch mLastBlockLevel.
int32_t VTCustomDataSource::GetImageBlockNormal(int32_t row, int32_t column, int32_t blockSize, int32_t mipLevel,
                                                void* buffer) {
  if (buffer == nullptr || blockSize < 1 || mipLevel < 0 || mipLevel >= kMipLevels) return VT_LOGGED(kZRBadArgumentErr);
  const std::lock_guard<std::mutex> hold(mScaleMutex);
  return blockNormalLocked(row, column, blockSize, mipLevel, buffer, snapshot());
}

int32_t VTCustomDataSource::blockNormalLocked(int32_t row, int32_t column, int32_t blockSize, int32_t mipLevel,
                                              void* buffer, const Params& p) {
  const float m = ZRPreviewLevelToMag(mipLevel);
  const float mH = p.magH * m, mV = p.magV * m;
  // Written as a negated comparison so that NaN is rejected along with zero and negative values;
  // both numbers are divisors below.
  if (!(mH > 0.0f) || !(mV > 0.0f)) return VT_LOGGED(kZRBadArgumentErr);
  float offX = 0, offY = 0;
  if (!p.tiling && !p.cropScene.isEmpty()) {
    // The crop's corner in pixels of its own magnification, rounded to a whole pixel: left 100.3
    // at hmag 2 is 200.6, which becomes 201. Tiled previews count blocks from the document's
    // corner instead.
    offX = static_cast<float>(VTNearest(static_cast<double>(p.cropScene.left * p.cropScene.hmag)));
    offY = static_cast<float>(VTNearest(static_cast<double>(p.cropScene.top * p.cropScene.vmag)));
  }
  const float size = static_cast<float>(blockSize);
  // Block indices become document units by dividing pixels by the magnification. With size 256, mH
  // 0.5 and no offset, column 3 starts at 768 / 0.5 = 1536 and is 512 units wide.
  const VTScene block{mH, mV, (offX + static_cast<float>(column) * size) / mH, (offY + static_cast<float>(row) * size) / mV,
                      size / mH, size / mV};
  VTImageAccess& access = mImageStore.access();
  VTImageTile tile;
  // No pixel memory is set up yet: it will be either the caller's buffer or the tile's own
  // allocation, depending on the size that comes out.
  int32_t result = tile.init(block, access.mergedCompositeNumPlanes(), access.mergedCompositePlaneBytes(), false);
  if (result != 0) return VT_LOGGED(result);
  if (tile.pixelWidth() == blockSize && tile.pixelHeight() == blockSize) {
    // On an exact match the tile writes straight into the caller's buffer and the copy is saved.
    tile.setExternalData(buffer);
    return extractLocked(tile, p);
  }
  // Rounding gave the scene a pixel more or less than the block: compute it apart and copy
  // what fits, so the caller's memory is never written past the block.
  if ((result = tile.alloc()) != 0) return VT_LOGGED(result);
  if ((result = extractLocked(tile, p)) != 0) return result;
  // Widened to 64 bits before multiplying, so large blocks do not overflow 32-bit arithmetic.
  const int64_t rowBytes = static_cast<int64_t>(blockSize) * tile.colBytes();
  std::memset(buffer, 0, static_cast<size_t>(rowBytes * blockSize));
  // For a block of 256 and a tile 257 wide and 255 high, 255 rows of 256 pixels are copied; the
  // extra column is dropped and the last row keeps the zeros set above.
  const int64_t rows = std::min(blockSize, tile.pixelHeight());
  const int64_t length = std::min<int64_t>(rowBytes, tile.rowBytes());
  for (int64_t y = 0; y < rows; ++y)
    std::memcpy(static_cast<uint8_t*>(buffer) + y * rowBytes, static_cast<uint8_t*>(tile.bits()) + y * tile.rowBytes(),
                static_cast<size_t>(length));
  return 0;
}

// ---- The layer road -------------------------------------------------------------------------

int32_t VTCustomDataSource::beginLayerScaleLocked(const STScaleControlStruct& control, int32_t algorithm,
                                                  const VTScene& in, const VTScene& out, VTRect* nextIn,
                                                  VTRect* nextOut, bool inputPositioned, bool outputPositioned) {
  // Unlike the composite begin, this takes the caller's control values unchanged and does not read
  // the engine settings.
  if (mPass.isOpen() || nextIn == nullptr || nextOut == nullptr) return VT_LOGGED(kZRBadArgumentErr);
  const int32_t bytes = bytesPerSample();
  if (bytes != 1 && bytes != 2) return VT_LOGGED(kZRBadArgumentErr);
  VTScaleStart start;
  // A layer pass carries a single plane, so it uses the codes CompositeCode gives for gray: 14 for
  // one-byte samples and 21 for two-byte ones, whatever the document's mode.
  start.pixelFormat = 0x1100u | (bytes == 1 ? 14u : 21u);
  // The layers are written at full size: the preview's mip level plays no part here.
  start.algorithm = algorithm != 0 ? 16u : 0u;
  const int32_t result = mPass.begin(control, in, out, start, inputPositioned, outputPositioned, nextIn, nextOut);
  return result != 0 ? VT_LOGGED(result) : 0;
}

// First call of a layer pass made from outside: layerScaleOneImageChannel follows until done is
// set, then endLayerScale. The lock is released between these calls, and another begin made in the
// meantime fails because the pass is open.
int32_t VTCustomDataSource::beginLayerScale(const STScaleControlStruct& control, int32_t algorithm, const VTScene& in,
                                            const VTScene& out, VTRect* nextIn, VTRect* nextOut, bool inputPositioned,
                                            bool outputPositioned) {
  const std::lock_guard<std::mutex> hold(mScaleMutex);
  return beginLayerScaleLocked(control, algorithm, in, out, nextIn, nextOut, inputPositioned, outputPositioned);
}

// One step of a layer pass: reads the area `in` of one plane into mInputTile and scales it into
// out. `in` must be the nextIn of the previous step or of the begin, at magnification 1.
int32_t VTCustomDataSource::layerChannelLocked(__ZRImage* image, int32_t channel, VTImageTile* out, const VTScene& in,
                                               VTRect* nextIn, VTRect* nextOut, int* percent, bool* done) {
  if (image == nullptr || out == nullptr || !mPass.isOpen()) return VT_LOGGED(kZRBadArgumentErr);
  // The sample size is taken from the output tile, so both ends of the step agree on it.
  int32_t result = mInputTile.init(in, 1, out->bytesPerComponent(), true);
  if (result != 0) return VT_LOGGED(result);
  if (channel <= ZRImageGetHiPlane(image)) {
    // The rectangle is given as left, top, width and height. The casts lose nothing when the scene
    // was made from whole pixel edges, as SceneOfRect does.
    const ZRRect rect{static_cast<int32_t>(in.left), static_cast<int32_t>(in.top), static_cast<int32_t>(in.width),
                      static_cast<int32_t>(in.height)};
    // The same index as first and last plane limits the read to that one plane.
    result = ZRImageRead2(image, rect, channel, channel, mInputTile.bits(), mInputTile.rowBytes(), 0);
    if (result != 0) return VT_LOGGED(result);
  } else {
    // A plane the unscaled copy does not have: opaque.
    mInputTile.fill(255);
  }
  return runScaleLocked(mInputTile, *out, nextIn, nextOut, percent, done);
}

int32_t VTCustomDataSource::layerScaleOneImageChannel(__ZRImage* image, int32_t channel, VTImageTile* out,
                                                      const VTScene& in, VTRect* nextIn, VTRect* nextOut, int* percent,
                                                      bool* done) {
  const std::lock_guard<std::mutex> hold(mScaleMutex);
  return layerChannelLocked(image, channel, out, in, nextIn, nextOut, percent, done);
}

// Returns 0 when no pass is open, so it may also be called after a begin that failed.
int32_t VTCustomDataSource::endLayerScale() {
  const std::lock_guard<std::mutex> hold(mScaleMutex);
  return mPass.isOpen() ? endScaleLocked() : 0;
}
