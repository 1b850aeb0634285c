/*
 * Keeps the user's scaling settings and runs the passes that scale stored channels and write them
 * back to the document. A pass is begun with a control record and two scenes, stepped until it
 * reports done, and then ended; only one can be open at a time. Each step takes pixels from a
 * channel's scratch file, scales them into an output tile and returns the rectangles the next step
 * needs. The two write functions drive this loop for an alpha channel or a layer, sharing one
 * input and one output tile. InitWithPSFilterRecord has to succeed before any of that.
 */
#include <PSEngine/VTPSFilterRecordDataSource.h>

#include <PSEngine/VTErrors.h>

#include <ResizeEngine/VTLog.h>

#include <algorithm>
#include <cstring>

namespace {

constexpr char kUnit[] = "Photoshop/Engine/vt_psfilter_data_source";

VTScene SceneOf(const VRect& r) {
  return VTScene{1.0f, 1.0f, static_cast<float>(r.left), static_cast<float>(r.top), static_cast<float>(r.right - r.left),
                 static_cast<float>(r.bottom - r.top)};
}

// Passes the code through, so a check can log and return in one expression. Zero is not logged.
int32_t Logged(int32_t code, int line) {
  if (code != 0) MavrelErrors::WriteErrorLogEntry(code, kUnit, line);
  return code;
}
// A macro, so that __LINE__ is the line of the failing call and not a line inside Logged.
#define LOGGED(expr) Logged((expr), __LINE__)

}  // namespace

VTPSFilterRecordDataSource::VTPSFilterRecordDataSource() { Reset(); }

// The pass closes its scaler on every path, also when a failed step left it open.
VTPSFilterRecordDataSource::~VTPSFilterRecordDataSource() = default;

// Puts the settings back to their defaults. The host record, the store and an open pass are left
// alone.
int32_t VTPSFilterRecordDataSource::Reset() {
  resetGrain();
  resetSharpening();
  resetAlgorithmVars();
  mMagH = mMagV = 1.0f;
  mWrapSize = 0;
  mWrapMethod = 4;
  mWrapOn = false;
  std::fill(std::begin(mOverlay), std::end(mOverlay), 0.0f);
  mEngineOption = 0;
  mMipLevel = 0;
  return 0;
}

void VTPSFilterRecordDataSource::resetGrain() {
  mGrainOn = false;
  mGrainStrength = 40;
}

void VTPSFilterRecordDataSource::resetSharpening() {
  mSharpenOn = false;
  mSharpenMethod = 0;
  mSharpenRadius = 2;
  mSharpenAmount = 25;
  mSharpenHighlight = 20;
  mSharpenShadow = 20;
}

void VTPSFilterRecordDataSource::resetAlgorithmVars() {
  mBiasY = 3;
  mThreshold = 25;
  mSmoothness = 0;
  mFourthValue = 0;
}

// The counterpart of setEngineSettings, and the two must be changed together. Some names differ
// between the sides: mSharpenHighlight travels as sharpenThreshold, mSharpenShadow as
// sharpenProtectShadows and mFourthValue as algorithm. imageType is sent as 0 and not read back.
VTEngineSettings VTPSFilterRecordDataSource::engineSettings() const {
  VTEngineSettings s;
  s.grainEnabled = mGrainOn;
  s.grainStrength = mGrainStrength;
  s.sharpenEnabled = mSharpenOn;
  s.sharpenMethod = mSharpenMethod;
  s.sharpenRadius = mSharpenRadius;
  s.sharpenAmount = mSharpenAmount;
  s.sharpenThreshold = mSharpenHighlight;
  s.sharpenProtectShadows = mSharpenShadow;
  s.biasY = mBiasY;
  s.textureThreshold = mThreshold;
  s.smoothness = mSmoothness;
  s.algorithm = mFourthValue;
  s.imageType = 0;
  return s;
}

void VTPSFilterRecordDataSource::setEngineSettings(const VTEngineSettings& s) {
  mGrainOn = s.grainEnabled;
  mGrainStrength = s.grainStrength;
  mSharpenOn = s.sharpenEnabled;
  mSharpenMethod = s.sharpenMethod;
  mSharpenRadius = s.sharpenRadius;
  mSharpenAmount = s.sharpenAmount;
  mSharpenHighlight = s.sharpenThreshold;
  mSharpenShadow = s.sharpenProtectShadows;
  mBiasY = s.biasY;
  mThreshold = s.textureThreshold;
  mSmoothness = s.smoothness;
  mFourthValue = s.algorithm;
}

// Several modes fold into one: 11 and 16 both give 3, 10 and 17 both give 1. The bit depth can't
// be recovered from the result and has to come from elsewhere. Modes not listed pass through
// unchanged.
int VTPSFilterRecordDataSource::To8BitPSImageMode(int mode) {
  switch (mode) {
    case 10: return 1;
    case 11: return 3;
    case 12: return 9;
    case 13: return 4;
    case 15: return 8;
    case 16: return 3;
    case 17: return 1;
    default: return mode;
  }
}

// The answer depends on which form of the mode is passed: 10 gives 3 planes here, but mapped by
// To8BitPSImageMode it is 1 and gives one plane.
int VTPSFilterRecordDataSource::ImagePlanesFromPSMode(int mode) {
  if (mode == 1 || mode == 8) return 1;
  if (mode == 4 || mode == 13) return 4;
  return 3;
}

int VTPSFilterRecordDataSource::GetUnderlyingImageMode() const {
  return mRecord && mRecord->documentInfo ? mRecord->documentInfo->imageMode : 0;
}

int32_t VTPSFilterRecordDataSource::InitWithPSFilterRecord(int32_t width, int32_t height, FilterRecord* record) {
  mRecord = record;
  if (!record || !record->documentInfo) return LOGGED(kVTErrBadParam);
  // The store checks the size and builds its grid from it; the mode and the full scene are set
  // only once that has worked.
  const int32_t stored = mStore.init(record, width, height);
  if (stored != 0) return LOGGED(stored);
  mImageMode8 = To8BitPSImageMode(record->documentInfo->imageMode);
  mFullScene = VTScene{1.0f, 1.0f, 0, 0, static_cast<float>(width), static_cast<float>(height)};
  return 0;
}

void VTPSFilterRecordDataSource::progress(int32_t done, int32_t total) {
  if (mRecord && mRecord->progressProc) mRecord->progressProc(done, total);
}

// Without an abort callback the work counts as not cancelled and runs to its end.
bool VTPSFilterRecordDataSource::cancelled() { return mRecord && mRecord->abortProc && mRecord->abortProc(); }

int32_t VTPSFilterRecordDataSource::beginChannelScale(const STScaleControlStruct& control, const VTScene& source,
                                                      const VTScene& destination, uint32_t pixelFormat, VRect* inRect,
                                                      VRect* outRect, bool inputAbsolute, bool outputAbsolute) {
  // A second begin is refused while a pass is open, so the earlier one must be ended first.
  if (mPass.isOpen()) return LOGGED(kVTErrBadParam);
  VTScaleStart start;
  start.pixelFormat = pixelFormat;
  start.algorithm = mMipLevel != 0 ? 16u : 0u;
  start.optionByte = mEngineOption;  // the option byte closes the record
  // The rectangles arrive in locals, so the caller's stay untouched if begin fails.
  VTRect in, out;
  const int32_t error = mPass.begin(control, source, destination, start, inputAbsolute, outputAbsolute, &in, &out);
  if (error != 0) return LOGGED(error);
  *inRect = in;
  *outRect = out;
  return 0;
}

// Picks the format code by component size and layout. 0 means the size can't be scaled: the store
// accepts up to 4 bytes per component, but a pass takes only 1 or 2.
static uint32_t ChannelFormat(int32_t bytes, bool planar) {
  if (bytes == 1) return planar ? 0x110Eu : 0x210Eu;
  if (bytes == 2) return planar ? 0x1115u : 0x2115u;
  return 0;
}

int32_t VTPSFilterRecordDataSource::beginAlphaScale(STScaleControlStruct control, const VTScene& source,
                                                    const VTScene& destination, VRect* inRect, VRect* outRect,
                                                    bool inputAbsolute, bool outputAbsolute) {
  // Alpha channels are masks: never grain, never sharpening.
  control.FilmGrain = 0;
  // The control record was passed by value, so switching these off doesn't reach the caller's
  // copy.
  control.Sharpen = 0;
  const uint32_t format = ChannelFormat(mStore.bytesPerComponent(), false);
  if (format == 0) return LOGGED(kVTErrBadParam);
  return beginChannelScale(control, source, destination, format, inRect, outRect, inputAbsolute, outputAbsolute);
}

int32_t VTPSFilterRecordDataSource::beginLayerScale(STScaleControlStruct control, const VTScene& source,
                                                    const VTScene& destination, VRect* inRect, VRect* outRect,
                                                    bool inputAbsolute, bool outputAbsolute) {
  // Unlike the alpha path this uses the planar codes and leaves grain and sharpening as the
  // control record has them.
  const uint32_t format = ChannelFormat(mStore.bytesPerComponent(), true);
  if (format == 0) return LOGGED(kVTErrBadParam);
  return beginChannelScale(control, source, destination, format, inRect, outRect, inputAbsolute, outputAbsolute);
}

// Scales one input tile into one output tile, both already allocated. On success inRect and
// outRect are replaced by what the next step needs; on an error they keep their values.
int32_t VTPSFilterRecordDataSource::scaleStep(VTImageTile& output, VTImageTile& input, VRect* inRect, VRect* outRect,
                                              int* percent, bool* done) {
  void* in = input.bits();
  void* out = output.bits();
  if (!in || !out) return LOGGED(kVTErrBadParam);
  VTRect nextIn, nextOut;
  const int32_t error = mPass.step(in, input.rowBytes(), input.colBytes(), input.scene(), out, output.rowBytes(),
                                   output.colBytes(), output.scene(), &nextIn, &nextOut, percent, done);
  if (error != 0) return LOGGED(error);
  *inRect = nextIn;
  *outRect = nextOut;
  return 0;
}

int32_t VTPSFilterRecordDataSource::alphaScale(VTFileSpec* file, VTImageTile& output, VTImageTile& input, VRect* inRect,
                                               VRect* outRect, int* percent, bool* done) {
  // Checked before the file is touched, so a call outside a pass costs no disk access.
  if (!mPass.isOpen()) return LOGGED(kVTErrBadParam);
  const int32_t error = extractChannelFromStore(file, input);
  if (error != 0) return LOGGED(error);
  return scaleStep(output, input, inRect, outRect, percent, done);
}

int32_t VTPSFilterRecordDataSource::layerScaleOneChannel(VTFileSpec* file, VTImageTile* output, const VTScene& inputScene,
                                                         VRect* inRect, VRect* outRect, int* percent, bool* done) {
  if (!mPass.isOpen() || !output) return LOGGED(kVTErrBadParam);
  // The shared input tile is set up anew for each step, since the rectangle asked for can change.
  // Its component size follows the output tile.
  int32_t error = mInputTile.init(inputScene, 1, output->bytesPerComponent(), false);
  if (error == 0) error = mInputTile.alloc();
  if (error == 0) error = extractChannelFromStore(file, mInputTile);
  if (error != 0) return LOGGED(error);
  return scaleStep(*output, mInputTile, inRect, outRect, percent, done);
}

int32_t VTPSFilterRecordDataSource::endPass() {
  if (!mPass.isOpen()) return LOGGED(kVTErrBadParam);
  return LOGGED(mPass.end());
}

// Reports an error if no pass is open, whereas endLayerScale treats that as nothing to do and
// returns 0.
int32_t VTPSFilterRecordDataSource::endAlphaScale() { return endPass(); }

int32_t VTPSFilterRecordDataSource::endLayerScale() { return mPass.isOpen() ? endPass() : 0; }

// Fills the tile from all stored records it touches. The file is opened and closed within the
// call, so no handle stays open between steps.
int32_t VTPSFilterRecordDataSource::extractChannelFromStore(VTFileSpec* file, VTImageTile& tile) {
  // Records hold pixels at full size and are copied without scaling, so the tile has to be at
  // magnification 1.
  if (!file || tile.scene().hmag != 1.0f || tile.scene().vmag != 1.0f || !tile.bits()) return LOGGED(kVTErrBadParam);
  VRect range;
  mStore.sceneToTileRect(tile.scene(), range);
  int32_t error = VTFileUtils::openFile(file);
  if (error != 0) return LOGGED(error);
  const VRect want = tile.pixelRect();
  const int32_t bytes = tile.bytesPerComponent() * tile.planes();
  VTImageTile stored;
  // The tile range includes its last row and column, hence the <= in both loops.
  for (int32_t r = range.top; error == 0 && r <= range.bottom; ++r) {
    for (int32_t c = range.left; error == 0 && c <= range.right; ++c) {
      error = mStore.readOneTile(file, c, r, stored);
      // A record without pixels lies past the channel's edge, and so do those to its right, so the
      // rest of this row is skipped and the next row is tried. With an error set, the outer loop
      // ends as well.
      if (error != 0 || !stored.bits()) break;
      VRect overlap;
      if (!VTUtils::intersectRect(want, stored.pixelRect(), overlap)) continue;
      const VRect have = stored.pixelRect();
      // Rows and columns only inside both tiles: edge tiles are never read past.
      VRect from{overlap.top - have.top, overlap.left - have.left, overlap.bottom - have.top, overlap.right - have.left};
      // The same overlap seen from each tile's own origin: with a stored tile starting at column
      // 64 and a wanted one at column 100, copying reads from column 36 and writes to column 0.
      VRect to{overlap.top - want.top, overlap.left - want.left, overlap.bottom - want.top, overlap.right - want.left};
      error = VTBlitter::fixedBlit(tile.bits(), stored.bits(), to, from, tile.rowBytes(), stored.rowBytes(), bytes, 1);
    }
  }
  // Errors inside the loops only end them, so each way out after a successful open passes through
  // this close.
  VTFileUtils::closeFile(file);
  return LOGGED(error);
}

int32_t VTPSFilterRecordDataSource::writeOneAlphaChannel(VTWriteAlphaData* record) {
  // The source has the destination's position and size, but at magnification 1.
  const VTScene source{1.0f, 1.0f, record->scene.left, record->scene.top, record->scene.width, record->scene.height};
  const VTScene& destination = record->scene;
  VRect inRect{}, outRect{};
  int32_t error = beginAlphaScale(record->control, source, destination, &inRect, &outRect, true, true);
  if (error != 0) return error;
  progress(0, 100);
  const int32_t bytes = mStore.bytesPerComponent();
  for (;;) {
    // Both tiles are built from the current rectangles before the step, because the step
    // overwrites inRect and outRect with the next ones. The output tile keeps its own scene, so it
    // is still written to the right place.
    error = mOutputTile.init(SceneOf(outRect), 1, bytes, false);
    if (error == 0) error = mOutputTile.alloc();
    if (error == 0) error = mInputTile.init(SceneOf(inRect), 1, bytes, false);
    if (error == 0) error = mInputTile.alloc();
    int percent = 0;
    bool done = false;
    if (error == 0) error = alphaScale(record->file, mOutputTile, mInputTile, &inRect, &outRect, &percent, &done);
    if (error != 0) return LOGGED(error);
    progress(percent, 100);
    // Asked before writing, so the tile finished when the user cancels is not put into the
    // document.
    if (cancelled()) return LOGGED(kVTErrCancelled);
    error = access().writeAlphaChannel(record->alphaIndex, mOutputTile);
    if (error != 0) return LOGGED(error);
    // Tested after the write, as the step that reports done has also produced a tile.
    if (done) break;
  }
  progress(100, 100);
  return endAlphaScale();
}

int32_t VTPSFilterRecordDataSource::writeOneLayer(VTWriteLayerData* record) {
  progress(0, 100);
  const int32_t count = record->channelCount;
  // Nothing to scale counts as success, and progress still runs to its end.
  if (count < 1) {
    progress(100, 100);
    return 0;
  }
  if (!record->files) return LOGGED(kVTErrBadParam);
  const VTScene source{1.0f, 1.0f, record->scene.left, record->scene.top, record->scene.width, record->scene.height};
  const int32_t bytes = mStore.bytesPerComponent();
  // Each channel gets a pass of its own. Index c selects both the scratch file and the target
  // channel, so files needs channelCount entries in channel order.
  for (int32_t c = 0; c < count; ++c) {
    VRect inRect{}, outRect{};
    int32_t error = beginLayerScale(record->control, source, record->scene, &inRect, &outRect, true, true);
    if (error != 0) return error;
    // Each channel owns an equal share of the bar. With 3 channels, channel 1 starts at 33, and at
    // 50 percent it shows 50 / 3 + 33 + 0.5, cut to 50.
    const int32_t base = c * 100 / count;
    for (;;) {
      error = mOutputTile.init(SceneOf(outRect), 1, bytes, false);
      if (error == 0) error = mOutputTile.alloc();
      int percent = 0;
      bool done = false;
      if (error == 0)
        error = layerScaleOneChannel(&record->files[c], &mOutputTile, SceneOf(inRect), &inRect, &outRect, &percent, &done);
      if (error == 0) error = access().writeTargetChannel(c, mOutputTile);
      if (error != 0) return LOGGED(error);
      progress(static_cast<int32_t>(static_cast<double>(percent) / count + base + 0.5), 100);
      // Here the tile has already been written when cancelling is asked, unlike in
      // writeOneAlphaChannel. Channels finished before a cancel stay in the document.
      if (cancelled()) return LOGGED(kVTErrCancelled);
      if (done) break;
    }
    // The pass has to be closed before the next channel, because beginChannelScale refuses to
    // start while one is open.
    endLayerScale();
  }
  progress(100, 100);
  return 0;
}
