// The composite scale pass of the pixel source: scenes of the merged document scaled by the
// engine, for preview blocks and wing strips.
#include <PSEngine/VTPSFilterRecordDataSource.h>

#include <PSEngine/VTErrors.h>

#include <ResizeEngine/VTLog.h>

#include <ResizeEngine/VTGalleryWrapPixels.h>
#include <ResizeEngine/VTTextureSettings.h>

#include <algorithm>
#include <cstring>

namespace {

// Scales parts of the merged document and delivers them as raw tiles or as RGBA preview blocks. A
// block request enters through the callback, becomes a scene in source units, and goes through
// extractRGBA8 to extract, whose result is then colour converted. extract drives one engine pass:
// beginGFScale opens it, runGFScale is repeated until done, and endGFScale closes it. The pass,
// the mip level and the working tiles are members, so one object can serve only one request at a
// time.
constexpr char kUnit[] = "Photoshop/Engine/vt_psfilter_data_source";

// Hands the code back so that it can wrap a return value; zero is not logged.
int32_t Logged(int32_t code, int line) {
  if (code != 0) MavrelErrors::WriteErrorLogEntry(code, kUnit, line);
  return code;
}
// A macro, so that __LINE__ is the line of the failing call and not one inside Logged.
#define LOGGED(expr) Logged((expr), __LINE__)

// The transparency flag matters only for 8-bit modes 3 and 11; an unlisted mode gets 0x2100 at
// either depth.
uint32_t CompositeFormat(int mode, int32_t bytes, bool transparency) {
  const bool deep = bytes == 2;
  switch (mode) {
    case 1: case 10: return deep ? 0x2115u : 0x210Eu;
    case 3: case 11: return deep ? 0x2113u : (transparency ? 0x2104u : 0x2100u);
    case 4: case 13: return deep ? 0x2114u : 0x2110u;
    case 9: case 12: return deep ? 0x2116u : 0x2112u;
    default: return 0x2100u;
  }
}

}  // namespace

int32_t VTPSFilterRecordDataSource::beginGFScale(const VTScene& source, const VTScene& destination, VRect* inRect,
                                                 VRect* outRect, bool inputAbsolute, bool outputAbsolute) {
  // Passes do not nest: a second begin before endGFScale is refused.
  if (mPass.isOpen() || !mRecord || !mRecord->documentInfo) return LOGGED(kVTErrBadParam);
  STScaleControlStruct control = {};
  // Has to come before the assignments below, which replace single fields and leave the rest as
  // the engine set them.
  STGetScaleControlStruct(&control);
  control.FilmGrain = mGrainOn ? 1 : 0;
  control.GrainAmount = static_cast<uint32_t>(mGrainStrength);
  control.Sharpen = mSharpenOn ? 1 : 0;
  control.SharpenMethod = static_cast<uint32_t>(mSharpenMethod);
  control.SharpenRadius = static_cast<uint32_t>(mSharpenRadius);
  // The member holds percent, the engine takes a fraction: 50 becomes 0.5.
  control.SharpenAmount = mSharpenAmount / 100.0;
  control.SharpenHighThreshold = mSharpenHighlight / 100.0;
  control.SharpenLowThreshold = mSharpenShadow / 100.0;
  VTTextureSettings{mBiasY, mThreshold, mSmoothness}.applyTo(control);
  const int32_t bytes = mRecord->documentInfo->depth / 8;
  // Depths 8 and 16 pass; 32 gives 4 bytes and 1 gives 0, and both are refused.
  if (bytes != 1 && bytes != 2) return LOGGED(kVTErrBadParam);
  const uint32_t format = CompositeFormat(mRecord->documentInfo->imageMode, bytes, false);
  const int32_t saved = mMipLevel;
  // The level is changed just for the call below and put back whether or not it succeeds, so later
  // calls still see the level the caller chose.
  if (mFourthValue != 0) mMipLevel = mMipLevel == 0 ? -1 : mMipLevel;  // either selects method 16
  const int32_t error = beginChannelScale(control, source, destination, format, inRect, outRect, inputAbsolute, outputAbsolute);
  mMipLevel = saved;
  return error;
}

// One step of the open pass. The rectangles are passed by pointer so that the step can name the
// input wanted next; extract reads inRect afresh on every turn.
int32_t VTPSFilterRecordDataSource::runGFScale(VTImageTile& output, VTImageTile& input, VRect* inRect, VRect* outRect,
                                               int* percent, bool* done) {
  if (!mPass.isOpen()) return LOGGED(kVTErrBadParam);
  return scaleStep(output, input, inRect, outRect, percent, done);
}

int32_t VTPSFilterRecordDataSource::endGFScale() { return endPass(); }

// Fills the tile with scaled samples in the document's own depth, without colour conversion.
int32_t VTPSFilterRecordDataSource::extract(VTImageTile& tile) {
  if (!mRecord || !mRecord->documentInfo || !tile.bits()) return LOGGED(kVTErrBadParam);
  const VTScene& t = tile.scene();
  // The tile grown by 8 source pixels on every side (the engine's filters reach that far),
  // clipped to the image.
  const VTScene grown = VTGalleryWrapPixels::PaddedScene(t, mFullScene, 8.0f);
  // Cleared before the early return, so a tile wholly outside the image succeeds with zeros.
  tile.zero();
  if (grown.pixelWidth() <= 0 || grown.pixelHeight() <= 0) return 0;
  const int32_t planes = access().mergedCount();
  const int32_t bytes = mRecord->documentInfo->depth / 8;
  int32_t error = mEngineOutput.init(grown, planes, bytes, false);
  if (error == 0) error = mEngineOutput.alloc();
  if (error != 0) return LOGGED(error);
  // Same source area as grown but at magnification 1; scene positions and sizes are in source
  // units, so only the two factors differ.
  const VTScene unscaled{1.0f, 1.0f, grown.left, grown.top, grown.width, grown.height};
  VRect inRect{}, outRect{};
  error = beginGFScale(unscaled, grown, &inRect, &outRect, true, false);
  // Already logged by beginGFScale, and no pass was opened that would need ending.
  if (error != 0) return error;
  for (;;) {
    const VTScene inScene{1.0f, 1.0f, static_cast<float>(inRect.left), static_cast<float>(inRect.top),
                          static_cast<float>(inRect.right - inRect.left), static_cast<float>(inRect.bottom - inRect.top)};
    error = mEngineInput.init(inScene, planes, bytes, false);
    if (error == 0) error = mEngineInput.alloc();
    if (error == 0) error = access().readMergedCompositeChannel(mEngineInput);
    int percent = 0;
    bool done = false;
    if (error == 0) error = runGFScale(mEngineOutput, mEngineInput, &inRect, &outRect, &percent, &done);
    if (error != 0) {
      // Without this the pass would stay open and the next beginGFScale would be refused.
      endGFScale();
      return LOGGED(error);
    }
    if (done) break;
  }
  // The tile's own pixels out of the grown output; what lies outside the image stays 0.
  const VRect have = mEngineOutput.pixelRect();
  const VRect want = tile.pixelRect();
  VRect overlap;
  if (VTUtils::intersectRect(have, want, overlap)) {
    // Both rectangles are made relative to their own tile's corner. If have starts at column 92
    // and want at 100, copying reads from column 8 and writes to column 0.
    const VRect from{overlap.top - have.top, overlap.left - have.left, overlap.bottom - have.top, overlap.right - have.left};
    const VRect to{overlap.top - want.top, overlap.left - want.left, overlap.bottom - want.top, overlap.right - want.left};
    error = VTBlitter::fixedBlit(tile.bits(), mEngineOutput.bits(), to, from, tile.rowBytes(), mEngineOutput.rowBytes(),
                                 bytes, std::min(planes, tile.planes()));
  }
  const int32_t ended = endGFScale();
  // A copy error takes precedence over one from ending the pass, but the pass is ended in both
  // cases.
  return LOGGED(error != 0 ? error : ended);
}

int32_t VTPSFilterRecordDataSource::extractRGBA8(VTImageTile& tile) {
  if (!mRecord || !mRecord->documentInfo) return LOGGED(kVTErrBadParam);
  // The colour table is made when a conversion first needs it: the write commands, which
  // never convert, do not pay for it (48 MiB for CMYK).
  if (mTable.empty()) {
    const int32_t built = CreateRGBColorLUT();
    if (built != 0) return built;
  }
  // Uses the target's scene, so that the conversion can walk both tiles pixel by pixel.
  int32_t error = mConversion.init(tile.scene(), access().mergedCount(), mRecord->documentInfo->depth / 8, false);
  if (error == 0) error = mConversion.alloc();
  if (error == 0) error = extract(mConversion);
  if (error == 0) error = PerformColorConversion(mConversion, tile);
  return LOGGED(error);
}

int32_t VTPSFilterRecordDataSource::GetImageBlock(int row, int column, int blockSize, int mipLevel, void* buffer) {
  // Kept in the member because beginGFScale reads it there; GetImageBlockNormal ignores its own
  // level argument.
  mMipLevel = mipLevel;
  if (mWrapOn && !mTiling) return GetImageBlockWithGalleryWrap(row, column, blockSize, mipLevel, buffer);
  return GetImageBlockNormal(row, column, blockSize, mipLevel, buffer);
}

int32_t VTPSFilterRecordDataSource::GetImageBlockNormal(int row, int column, int blockSize, int, void* buffer) {
  // Written as !(x > 0) so that a NaN magnification is refused along with zero and negative ones.
  if (!buffer || blockSize < 1 || !(mMagH > 0.0f) || !(mMagV > 0.0f)) return LOGGED(kVTErrBadParam);
  float x0 = 0, y0 = 0;
  // Block 0,0 starts at the crop's corner, except when tiling, where blocks count from the image
  // origin.
  if (!mTiling && !mCropScene.isEmpty()) {
    x0 = static_cast<float>(VTNearest(static_cast<float>(mCropScene.left * mCropScene.hmag)));
    y0 = static_cast<float>(VTNearest(static_cast<float>(mCropScene.top * mCropScene.vmag)));
  }
  const float size = static_cast<float>(blockSize);
  // Block positions are counted in output pixels and divided back to source units: at
  // magnification 2 with no crop, column 1 of 256-pixel blocks starts at 128 and is 128 wide.
  const VTScene block{mMagH, mMagV, (x0 + column * size) / mMagH, (y0 + row * size) / mMagV, size / mMagH, size / mMagV};
  VTImageTile tile;
  int32_t error = tile.init(block, 4, 1, true);
  if (error != 0) return LOGGED(error);
  // The pixels go straight into the caller's buffer, which must have room for blockSize rows of
  // four-byte pixels.
  tile.setExternalData(buffer);
  return extractRGBA8(tile);
}

int32_t VTPSFilterRecordDataSource::GetMinMipLevelCallback(void*, int* level) {
  *level = 0;
  return 0;
}

int32_t VTPSFilterRecordDataSource::GetMaxMipLevelCallback(void*, int* level) {
  *level = 19;
  return 0;
}

// The context must be the VTPSFilterRecordDataSource pointer itself, since the cast from void*
// cannot check or adjust it.
int32_t VTPSFilterRecordDataSource::GetImageBlockCallback(void* context, int row, int column, int blockSize, int mipLevel,
                                                          void* buffer) {
  if (!context) return LOGGED(kVTErrBadState);
  return static_cast<VTPSFilterRecordDataSource*>(context)->GetImageBlock(row, column, blockSize, mipLevel, buffer);
}
