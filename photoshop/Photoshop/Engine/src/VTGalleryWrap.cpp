// Gallery-wrap wings: the image's border strips mirrored (and stretched, blurred and
// tinted as the method and overlay say) into the band the automation added around it.
#include <PSEngine/VTPSFilterRecordDataSource.h>

#include <PSEngine/VTErrors.h>

#include <ResizeEngine/VTLog.h>

#include <PSHostAPI/PIColorSpace.h>

#include <ResizeEngine/VTGalleryWrapPixels.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace {

constexpr char kUnit[] = "Photoshop/Engine/vt_psfilter_data_source";

int32_t LoggedWing(int32_t code, int line) {
  if (code != 0) MavrelErrors::WriteErrorLogEntry(code, kUnit, line);
  return code;
}
#define LOGGED_WING(expr) LoggedWing((expr), __LINE__)


}  // namespace

void VTPSFilterRecordDataSource::WingStrip(int32_t method, int32_t size, int32_t* depth, bool* soft) {
  VTGalleryWrapPixels::WingStrip(method, size, depth, soft);
}

// Softens the tile in place. A tile of 4 planes whose flag is set has 3 of them blurred. The pixel
// code's own two failure values are translated into this program's codes; other results are
// returned as they are.
int32_t VTPSFilterRecordDataSource::BoxBlur(int radius, VTImageTile* tile) {
  if (!tile || !tile->bits()) return kVTErrBadParam;
  // The transparency plane is not softened here.
  const int32_t result = VTGalleryWrapPixels::BoxBlur(tile->bits(), tile->pixelWidth(), tile->pixelHeight(), tile->rowBytes(),
                                                      tile->planes(), tile->planes() - (tile->flag() ? 1 : 0),
                                                      tile->bytesPerComponent(), radius);
  if (result == VTGalleryWrapPixels::kRefused) return kVTErrBadParam;
  if (result == VTGalleryWrapPixels::kNoMemory) return kVTErrAllocation;
  return result;
}

// Tints the tile with a colour whose parts run from 0 to 1. Previews are RGB and use the scaled
// colour directly; for writing, the colour is first converted to the document's colour space,
// since the planes then hold that space's components.
int32_t VTPSFilterRecordDataSource::CompositeWithColor(VTImageTile* tile, float r, float g, float b, float a,
                                                       uint32_t maximum, int imageMode, bool forWrite) {
  if (!tile || !tile->bits() || (tile->bytesPerComponent() != 1 && tile->bytesPerComponent() != 2)) return kVTErrBadParam;
  double c[4] = {r * static_cast<double>(maximum), g * static_cast<double>(maximum), b * static_cast<double>(maximum), 0};
  int first = 0;
  if (forWrite) {
    if (!mRecord || !mRecord->sSPBasic) return kVTErrBadState;
    const void* raw = nullptr;
    SPErr error = mRecord->sSPBasic->AcquireSuite(kPSColorSpaceSuite, kPSColorSpaceSuiteVersion1, &raw);
    if (error != 0 || !raw) return error != 0 ? error : kVTErrBadState;
    const auto* suite = static_cast<const PSColorSpaceSuite1*>(raw);
    ColorSpace space = plugIncolorServicesRGBSpace;
    switch (imageMode) {
      // first is the slot of the 4-part colour at which this space's components begin: gray uses
      // slot 3, RGB and Lab slots 1 to 3, CMYK slots 0 to 3.
      case 1: case 10: space = plugIncolorServicesGraySpace; first = 3; break;
      case 3: case 11: space = plugIncolorServicesRGBSpace; first = 1; break;
      case 4: case 13: space = plugIncolorServicesCMYKSpace; first = 0; break;
      case 9: case 12: space = plugIncolorServicesLabSpace; first = 1; break;
      // An unknown mode is recorded in error and not returned at once, because the suite acquired
      // above still has to be released.
      default: error = kVTErrBadParam; break;
    }
    if (error == 0 && tile->bytesPerComponent() == 1) {
      Color8 colour = {0, static_cast<uint8_t>(VTNearest(r * maximum)), static_cast<uint8_t>(VTNearest(g * maximum)),
                       static_cast<uint8_t>(VTNearest(b * maximum))};
      error = suite->Convert8(plugIncolorServicesRGBSpace, space, &colour, 1);
      for (int k = 0; k < 4; ++k) c[k] = colour[k];
    } else if (error == 0) {
      Color16 colour = {0, static_cast<uint16_t>(VTNearest(r * maximum)), static_cast<uint16_t>(VTNearest(g * maximum)),
                        static_cast<uint16_t>(VTNearest(b * maximum))};
      error = suite->Convert16(plugIncolorServicesRGBSpace, space, &colour, 1);
      for (int k = 0; k < 4; ++k) c[k] = colour[k];
    }
    mRecord->sSPBasic->ReleaseSuite(kPSColorSpaceSuite, kPSColorSpaceSuiteVersion1);
    if (error != 0) return error;
  }
  const int32_t components = tile->planes() - (tile->flag() ? 1 : 0);
  const int32_t result = VTGalleryWrapPixels::OverlayColor(tile->bits(), tile->pixelWidth(), tile->pixelHeight(),
                                                           tile->rowBytes(), tile->planes(), components,
                                                           tile->bytesPerComponent(), c, first, a);
  return result == VTGalleryWrapPixels::kRefused ? kVTErrBadParam : result;
}

// Makes one wing: reads the border strip into mWingSource, blits it mirrored and stretched into
// wing, then blurs and tints as the settings ask. mWingSource is a shared work tile, overwritten
// by each call, so nothing may rely on its contents afterwards.
int32_t VTPSFilterRecordDataSource::getOneGalleryWrapWing(VTImageTile* wing, const VTScene& source, const VTScene& wingScene,
                                                          bool soft, int mirror, bool forWrite) {
  if (!mRecord || !mRecord->documentInfo) return kVTErrBadParam;
  const int32_t planes = forWrite ? access().mergedCount() : 4;
  const int32_t bytes = forWrite ? mRecord->documentInfo->depth / 8 : 1;
  const bool transparency = !forWrite;
  int32_t error = wing->init(wingScene, planes, bytes, transparency);
  if (error == 0) error = wing->alloc();
  if (error == 0) error = mWingSource.init(source, planes, bytes, transparency);
  if (error == 0) error = mWingSource.alloc();
  if (error != 0) return LOGGED_WING(error);
  if (forWrite) {
    // The strip through the composite pass, over the document as the automation enlarged
    // it; 16-bit samples come back to the host's range.
    const VTScene full = mFullScene;
    // The band lies on both sides: a width of 1000 with a wrap of 50 becomes 1100. mFullScene is
    // put back before the error is looked at, so a failed extract does not leave it enlarged.
    const float grow = static_cast<float>(2 * mWrapSize);
    mFullScene.width += grow;
    mFullScene.height += grow;
    error = extract(mWingSource);
    mFullScene = full;
    if (error != 0) return LOGGED_WING(error);
    if (bytes == 2 && VTUtils::getHostType() == 1) mWingSource.halfDynamicRange();
  } else if ((error = extractRGBA8(mWingSource)) != 0) {
    return LOGGED_WING(error);
  }
  const VRect to{0, 0, wing->pixelHeight(), wing->pixelWidth()};
  const VRect from{0, 0, mWingSource.pixelHeight(), mWingSource.pixelWidth()};
  error = VTBlitter::blit(wing->bits(), mWingSource.bits(), to, from, wing->rowBytes(), mWingSource.rowBytes(), bytes, planes,
                          3, mirror);
  if (error != 0) return LOGGED_WING(error);
  if (soft && (error = BoxBlur(5, wing)) != 0) return LOGGED_WING(error);
  if (mOverlay[3] > 0.0f) {
    // White in 16 bits is 32767 after halfDynamicRange and 65535 otherwise; 8-bit tiles use 255.
    // The condition has to match the one above that halves the samples, or the tint would come out
    // at the wrong brightness.
    const uint32_t maximum = bytes == 2 ? (forWrite && VTUtils::getHostType() == 1 ? 32767u : 65535u) : 255u;
    error = CompositeWithColor(wing, mOverlay[0], mOverlay[1], mOverlay[2], mOverlay[3], maximum,
                               mRecord->documentInfo->imageMode, forWrite);
    if (error != 0) return LOGGED_WING(error);
  }
  return 0;
}

// Builds the eight wings of one mip level, or returns at once if they are already there. valid is
// set only after the last wing succeeded, so a failure makes the next call start over.
int32_t VTPSFilterRecordDataSource::updateGalleryWingCache(int mipLevel, bool forWrite) {
  if (mipLevel < 0 || mipLevel >= kMipLevels) return kVTErrBadParam;
  WingCache& cache = mCaches[mipLevel];
  if (cache.valid) return 0;
  const VTScene& base = mTiling || mCropScene.isEmpty() ? mFullScene : mCropScene;
  const float s = static_cast<float>(static_cast<int32_t>(static_cast<float>(mWrapSize)));
  int32_t depth = 0;
  bool soft = false;
  WingStrip(mWrapMethod, mWrapSize, &depth, &soft);
  const float d = static_cast<float>(depth);
  // Written wings sit in a document already enlarged by s; previews are drawn at the
  // source's magnification.
  const float mH = forWrite ? 1.0f : mMagH, mV = forWrite ? 1.0f : mMagV;
  // A written document already holds the band, so its image starts s pixels in; a preview reads
  // the source, which has no band.
  const float o = forWrite ? s : 0.0f;
  const VTScene cropAt{mH, mV, mCropScene.left, mCropScene.top, mCropScene.width, mCropScene.height};
  const bool cropped = !mCropScene.isEmpty() && cropAt.pixelWidth() > 0 && cropAt.pixelHeight() > 0;
  const float cx = cropped ? mCropScene.left * mH : 0.0f, cy = cropped ? mCropScene.top * mV : 0.0f;
  const float W = base.width * mMagH, H = base.height * mMagV;
  const float R = (base.left + base.width) * mMagH, B = (base.top + base.height) * mMagV;
  // The layout is in pixels and a VTScene is in source units, hence the divisions: 200 pixels at
  // magnification 2 become 100.
  auto scene = [&](float left, float top, float width, float height) {
    return VTScene{mH, mV, left / mH, top / mV, width / mH, height / mV};
  };
  VTGalleryWrapPixels::Wing layout[VTGalleryWrapPixels::kWingCount];
  VTGalleryWrapPixels::WingLayout(cx, cy, s, d, W, H, R, B, o, layout);
  struct Wing {
    VTScene strip;
    VTScene area;
    int mirror;
  };
  Wing wings[8];
  // Entries 0 to 7 are read, so kWingCount must not be below 8. Their order is also the order in
  // which the wings are stored in the cache.
  for (int i = 0; i < 8; ++i) {
    const VTGalleryWrapPixels::Wing& w = layout[i];
    wings[i] = Wing{scene(w.sourceX, w.sourceY, w.sourceWidth, w.sourceHeight), scene(w.x, w.y, w.width, w.height), w.flip};
  }
  for (int i = 0; i < 8; ++i) {
    const int32_t error = getOneGalleryWrapWing(&cache.wings[i], wings[i].strip, wings[i].area, soft, wings[i].mirror, forWrite);
    if (error != 0) return error;
  }
  cache.valid = true;
  return 0;
}

// Copies the part of piece that falls into block, matching the two by their scenes. No overlap and
// missing pixels count as success, because the caller offers each wing to a block without testing
// first.
int32_t VTPSFilterRecordDataSource::BlitOneWingComponent(VTImageTile& block, const VTImageTile& piece, const VTScene& blockScene,
                                                         int) {
  if (!piece.bits() || !block.bits()) return 0;
  VTRect from, to;
  if (!VTGalleryWrapPixels::OverlapRects(blockScene, piece.scene(), block.pixelWidth(), block.pixelHeight(), piece.pixelWidth(),
                                         piece.pixelHeight(), &from, &to))
    return 0;
  return VTBlitter::fixedBlit(block.bits(), piece.bits(), to, from, block.rowBytes(), piece.rowBytes(), block.bytesPerComponent(),
                              std::min(block.planes(), piece.planes()));
}

// Draws one square preview block, wings first and then the image framed by them. Row and column
// count blocks of blockSize pixels from the crop's corner, or from 0 without a crop.
int32_t VTPSFilterRecordDataSource::GetImageBlockWithGalleryWrap(int row, int column, int blockSize, int mipLevel, void* buffer) {
  // Writing the test as !(x > 0) refuses NaN along with zero and negative values, which would
  // spoil the divisions below.
  if (!buffer || blockSize < 1 || !(mMagH > 0.0f) || !(mMagV > 0.0f)) return kVTErrBadParam;
  int32_t error = updateGalleryWingCache(mipLevel, false);
  if (error != 0) return error;
  const float s = static_cast<float>(mWrapSize);
  const bool cropped = !mCropScene.isEmpty();
  const float cx = cropped ? mCropScene.left * mMagH : 0.0f, cy = cropped ? mCropScene.top * mMagV : 0.0f;
  const float size = static_cast<float>(blockSize);
  // Row 1 with blockSize 256 at magnification 0.5 and no crop starts at 256 / 0.5 = 512 and is 512
  // source units high.
  const VTScene block{mMagH, mMagV, (column * size + cx) / mMagH, (row * size + cy) / mMagV, size / mMagH, size / mMagV};
  VTImageTile tile;
  if ((error = tile.init(block, 4, 1, true)) != 0) return error;
  tile.setExternalData(buffer);
  // Pixels that neither a wing nor the image covers remain zero, hence fully transparent.
  tile.zero();
  for (const VTImageTile& wing : mCaches[mipLevel].wings)
    if ((error = BlitOneWingComponent(tile, wing, block, mWrapSize)) != 0) return LOGGED_WING(error);
  // The image, shifted by s and framed by the wings.
  const VTScene& base = mCropScene.isEmpty() ? mFullScene : mCropScene;
  // The image is drawn s pixels further in than its own coordinates say, so the block is moved
  // back by s to find what to read: with s = 50 at magnification 0.5, a block at 512 reads from
  // 412.
  const float left = std::max(block.left - s / mMagH, base.left), top = std::max(block.top - s / mMagV, base.top);
  const float right = std::min(block.left - s / mMagH + block.width, base.left + base.width);
  const float bottom = std::min(block.top - s / mMagV + block.height, base.top + base.height);
  if (right > left && bottom > top) {
    if ((error = mWingSource.init(VTScene{mMagH, mMagV, left, top, right - left, bottom - top}, 4, 1, true)) != 0 ||
        (error = mWingSource.alloc()) != 0 || (error = extractRGBA8(mWingSource)) != 0)
      return LOGGED_WING(error);
    // The pixels were read at their true place; only now is the tile's scene moved by s, as the
    // blit places a tile by its scene.
    VTScene shifted = mWingSource.scene();
    shifted.left += s / mMagH;
    shifted.top += s / mMagV;
    mWingSource.setScene(shifted);
    if ((error = BlitOneWingComponent(tile, mWingSource, block, mWrapSize)) != 0) return LOGGED_WING(error);
  }
  return 0;
}

int32_t VTPSFilterRecordDataSource::writeGalleryWings(VTWriteGalleryWrapData*) {
  int32_t error = updateGalleryWingCache(0, true);
  if (error != 0) return error;
  const int32_t channels = access().mergedCount();
  if (channels <= 0) return 0;
  const bool opaque = mRecord && mRecord->documentInfo && mRecord->documentInfo->targetTransparency;
  for (int32_t c = 0; c < channels; ++c) {
    for (VTImageTile& wing : mCaches[0].wings) {
      std::unique_ptr<VTImageTile> plane(wing.subTileFromPlane(c));
      if (!plane) return kVTErrAllocation;
      if ((error = access().writeTargetChannel(c, *plane)) != 0) return LOGGED_WING(error);
      // Done once per wing, along with the first channel. The plane is refilled only after its
      // samples have been written, because the same tile then carries the full opacity.
      if (c == 0 && opaque) {
        plane->fill(0xFF);
        if ((error = access().writeTargetTransparency(*plane)) != 0) return LOGGED_WING(error);
      }
    }
  }
  return 0;
}
