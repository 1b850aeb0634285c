/*
 * Serves a preview with pixel blocks cut from one image and its reduced copies. initialize
 * registers a callback table with the preview's handle; the static callbacks turn the context
 * pointer back into the object and forward to its methods. The block and byte methods get a
 * retained level image from GetImageAtLevel, which makes a missing level from level 0, and copy
 * its pixels after the mutex is released. Changes come in through updateImage, the rebuild and the
 * flush, which replace images or clear block flags under that mutex. Until level 0 has an image no
 * missing level can be made, so initialize comes first.
 */
#include "ZRImageDataSource.h"

#include "KLLayersLog.h"

#include <ZRCore/ZRHeld.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRProcess.h>
#include <ZRCore/ZRTile.h>
#include <ZRImaging/ZRPreviewUtils.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// Widened to 64 bits before multiplying, so that sizes computed from it do not overflow 32 bits.
// Four planes of 8 bits give 4 bytes, three planes of 16 bits give 6.
int64_t bytesPerPixel(__ZRImage* image) { return int64_t{ZRImageGetNumPlanes(image)} * ZRImageGetDepth(image) / 8; }

}  // namespace

// The handle exists from construction on, so it can be lent before initialize, but it is tied to
// an image and to the callbacks only there.
ZRImageDataSource::ZRImageDataSource() { mPreviewDataSource = ZRPreviewDataSourceCreate(); }

ZRImageDataSource::~ZRImageDataSource() {
  if (mPreviewDataSource && mOwnsPreviewDataSource) {
    // Preview layers and masks may hold the preview handle longer than this source lives:
    // it must not call back into a source that is gone.
    ZRPreviewDataSourceInvalidate(mPreviewDataSource);
    // Released after the invalidation, because this may be the last reference and the handle could
    // not be used afterwards. A handle the source does not own is left alone.
    ZRPreviewDataSourceRelease(mPreviewDataSource);
  }
  if (mName) CFRelease(mName);
}

void ZRImageDataSource::SetName(CFStringRef name) {
  // Retaining first keeps the string alive when the same name is set again. Null clears the name.
  if (name) CFRetain(name);
  if (mName) CFRelease(mName);
  mName = name;
}

ZRPreviewImageMode ZRImageDataSource::ImageModeFromImage(__ZRImage* image) {
  if (!image) return 0;
  const int32_t depth = ZRImageGetDepth(image), planes = ZRImageGetNumPlanes(image);
  const bool alpha = ZRImageGetTransparency(image) != 0;
  // Gray tells its alpha variant by the image's transparency, RGB by the plane count (3 or 4), and
  // CMYK looks only at the depth. A combination that is not listed yields 0, which initialize
  // treats as a failure.
  switch (ZRImageGetColorSpaceType(image)) {
    case kZRColorSpaceGray:
      if (depth == 8) return alpha ? kZRPreviewImageModeGray8Alpha : kZRPreviewImageModeGray8;
      if (depth == 16) return alpha ? kZRPreviewImageModeGray16Alpha : kZRPreviewImageModeGray16;
      return 0;
    case kZRColorSpaceRGB:
      if (depth == 8 && planes == 3) return ZRFourCharCode("rgb8");
      if (depth == 8 && planes == 4) return ZRFourCharCode("rgba");
      if (depth == 16 && planes == 3) return ZRFourCharCode("rg16");
      if (depth == 16 && planes == 4) return ZRFourCharCode("ra16");
      return 0;
    case kZRColorSpaceCMYK:
      if (depth == 8) return ZRFourCharCode("cmyk");
      if (depth == 16) return ZRFourCharCode("cm16");
      return 0;
    default:
      std::printf("No Image Mode\n");
      return 0;
  }
}

// Writes the owner, the source type and the level onto the image itself, so they can be read back
// from a level image alone. It uses mOwner and mSourceType, so initialize sets both before its
// first call.
void ZRImageDataSource::stamp(__ZRImage* image, int32_t level) const {
  ZRImageSetRefCon(image, mOwner);
  ZRImageSetRefCon2(image, mSourceType);
  ZRImageSetMipLevel(image, level);
}

int32_t ZRImageDataSource::initialize(KLDataSourceType type, void* owner, __ZRImage* image) {
  // A null image also gives mode 0, so this check protects the size and type queries below. On
  // this path the source keeps its former type, owner and levels.
  const ZRPreviewImageMode mode = ImageModeFromImage(image);
  if (mode == 0) {
    KLLayersLogFailure("ZRImageDataSource::GetImageAtLevel() Could not determine image mode.", kZRUnsupportedDepthErr);
    KLLayersLogFailure("ZRImageDataSource::initialize() ", kZRUnsupportedDepthErr);
    return kZRUnsupportedDepthErr;
  }
  mSourceType = type;
  mOwner = owner;
  ZRPreviewDataSourceCallbacks table{kZRPreviewDataSourceCallbacksVersion,
                                     &cbGetImageBlock,
                                     &cbSetImageBlock,
                                     &cbGetByteSequence,
                                     &cbSetByteSequence,
                                     &cbGetMinMipLevel,
                                     &cbGetMaxMipLevel,
                                     &cbGetImageBlockFast,
                                     &cbRetain,
                                     &cbRelease,
                                     &cbGetImageAtMipLevel};
  // A source that owns the handle must not be retained by it as well: the two would keep each
  // other alive and the destructor would never run. The choice is read here, so
  // SetOwnsPreviewDataSource has to be called before initialize.
  if (mOwnsPreviewDataSource) table.retain = nullptr, table.release = nullptr;
  // Native tiles exist only for tiled images; without this callback the preview is left with the
  // copying read. The decision is made once, from the image given here.
  if (ZRImageGetDataSourceType(image) != kZRImageDataSourceTiled) table.getImageBlockFast = nullptr;
  int32_t result = ZRPreviewDataSourceInit(mPreviewDataSource, ZRImageGetWidth(image), ZRImageGetHeight(image), mode,
                                           &table, this);
  // The scene's content is not used; fetching it checks that the handle can describe its full
  // extent before level 0 is bound.
  ZRPreviewScene scene{};
  if (result == kZRNoErr) result = ZRPreviewDataSourceGetFullScene(mPreviewDataSource, &scene);
  if (result != kZRNoErr) {
    KLLayersLogFailure("ZRImageDataSource::initialize() ", result);
    return result;
  }
  stamp(image, 0);
  std::lock_guard<std::mutex> lock(mMutex);
  mLevels[0].SetImage(image);
  mLevels[0].SetPresent(true);
  mLevels[0].CalcBlocks(mBlockSize);
  return kZRNoErr;
}

// Out of range levels and null images are ignored without an error. The grid is computed after the
// image is set, since its size follows from the image.
void ZRImageDataSource::loadMip(int32_t level, __ZRImage* image) {
  if (level < 0 || level > kMaxLevel || !image) return;
  stamp(image, level);
  std::lock_guard<std::mutex> lock(mMutex);
  mLevels[level].SetImage(image);
  mLevels[level].SetPresent(true);
  mLevels[level].CalcBlocks(mBlockSize);
}

void ZRImageDataSource::loadMips(CFArrayRef images) {
  if (!images) return;
  const CFIndex count = CFArrayGetCount(images);
  // Starts at 1 because element 0 is the full-size image, which initialize binds. Of an array of
  // 25 elements, 1 to 19 are taken and 20 to 24 are ignored.
  for (CFIndex i = 1; i < count && i <= kMaxLevel; ++i)
    loadMip(static_cast<int32_t>(i), static_cast<__ZRImage*>(const_cast<void*>(CFArrayGetValueAtIndex(images, i))));
}

// The caller holds the mutex, which is not recursive, so it is not taken here. Level 0 is left out
// because the other levels are made from it.
void ZRImageDataSource::flushLevelsLocked() {
  for (int32_t level = 1; level < kLevelCount; ++level)
    if (mLevels[level].IsPresent()) mLevels[level].Flush();
}

// The preview learns the new size through its full scene, at magnification 1. Its pixel format and
// callbacks remain those that initialize registered. Replacing level 0 and flushing the others
// happen under one lock, so no reader can get a reduced level of the old image after the new one
// is in place.
void ZRImageDataSource::updateImage(__ZRImage* image) {
  if (!image) return;
  ZRPreviewScene scene{};
  if (ZRPreviewDataSourceGetFullScene(mPreviewDataSource, &scene) == kZRNoErr) {
    scene.rect = ZRRectF{0.0f, 0.0f, static_cast<float>(ZRImageGetWidth(image)),
                           static_cast<float>(ZRImageGetHeight(image))};
    scene.magX = scene.magY = 1.0f;
    ZRPreviewDataSourceSetFullScene(mPreviewDataSource, &scene);
  }
  stamp(image, 0);
  std::lock_guard<std::mutex> lock(mMutex);
  mLevels[0].SetImage(image);
  mLevels[0].SetPresent(true);
  mLevels[0].CalcBlocks(mBlockSize);
  flushLevelsLocked();
}

void ZRImageDataSource::MarkAllMipsForRebuild() {
  std::lock_guard<std::mutex> lock(mMutex);
  flushLevelsLocked();
}

// Runs with the mutex held throughout, including the making of a level: two threads asking for the
// same missing level make it once, the second finding it present. On failure the entry stays
// absent, so a later request tries again.
int32_t ZRImageDataSource::levelImageLocked(int32_t level, int32_t flag, __ZRImage*& image) {
  if (level < 0 || level > kMaxLevel) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  ZRImageMipMapEntry& entry = mLevels[level];
  if (!entry.IsPresent()) {
    __ZRImage* full = mLevels[0].GetImage();
    // This also answers a request for level 0 itself when it is absent, as there is nothing to
    // make it from.
    if (!mLevels[0].IsPresent() || !full) {
      KLLayersLogFailure("ZRImageDataSource::GetImageAtLevel() ", -1);
      return -1;
    }
    __ZRImage* made = nullptr;
    int32_t result = kZRNoErr;
    if (flag & kCreateEmptyLevel) {
      // Sizes are rounded to the nearest pixel. An image 1004 pixels wide is 125.5 wide at level 3
      // (1/8), which becomes 126.
      const double mag = ZRPreviewLevelToMag(level);
      const ZRRect bounds{0, 0, static_cast<int32_t>(ZRImageGetWidth(full) * mag + 0.5),
                          static_cast<int32_t>(ZRImageGetHeight(full) * mag + 0.5)};
      result = ZRImageCreateWithParams2(bounds, ZRImageGetDepth(full), ZRImageGetNumPlanes(full),
                                        ZRImageGetColorSpaceType(full), ZRImageGetTransparency(full),
                                        ZRImageGetDataSourceType(full), &made);
    } else {
      if (mMainThreadDiagnostic && ZRProcessGetIsMainThread()) std::printf("Generating mip %d on main thread\n", level);
      result = ZRImageCreateOneMip(full, level, &made);
    }
    if (result != kZRNoErr) {
      KLLayersLogFailure("ZRImageDataSource::GetImageAtLevel() ", result);
      return result;
    }
    stamp(made, level);
    entry.SetImage(made);
    entry.SetPresent(true);
    entry.CalcBlocks(mBlockSize);
    // Drops the reference from creation; the entry keeps its own.
    ZRImageRelease(made);
  }
  // The caller gets a reference of its own and must release it. It keeps the image alive if the
  // level is flushed or replaced once the mutex is free.
  image = ZRImageRetain(entry.GetImage());
  return kZRNoErr;
}

// Takes the mutex, so code that already holds it has to call levelImageLocked instead or it would
// deadlock.
int32_t ZRImageDataSource::GetImageAtLevel(int32_t level, int32_t flag, __ZRImage*& image) {
  std::lock_guard<std::mutex> lock(mMutex);
  return levelImageLocked(level, flag, image);
}

// Cuts the block to the image. In a 1000 x 600 image with blocks of 512, row 1, column 1 gives
// (512, 512, 488, 88). Column 2 starts at 1024, past the right edge, and gives an empty rectangle
// at the origin. The far edges are summed in 64 bits.
void ZRImageDataSource::CalcTileRect(__ZRImage* image, int32_t row, int32_t column, int32_t blockSize, ZRRect& rect) {
  const ZRRect block{column * blockSize, row * blockSize, blockSize, blockSize};
  const ZRRect bounds = ZRImageGetBounds(image);
  const int64_t x0 = std::max<int64_t>(block.x, bounds.x), y0 = std::max<int64_t>(block.y, bounds.y);
  const int64_t x1 = std::min<int64_t>(int64_t{block.x} + block.width, int64_t{bounds.x} + bounds.width);
  const int64_t y1 = std::min<int64_t>(int64_t{block.y} + block.height, int64_t{bounds.y} + bounds.height);
  if (x1 <= x0 || y1 <= y0) rect = ZRRect{0, 0, 0, 0};
  else rect = ZRRect{static_cast<int32_t>(x0), static_cast<int32_t>(y0), static_cast<int32_t>(x1 - x0),
                     static_cast<int32_t>(y1 - y0)};
}

// Fills the caller's buffer, which must hold blockSize x blockSize pixels in the level's format.
// The wrapper is an image laid over that buffer, so the blit below writes straight into it.
int32_t ZRImageDataSource::GetImageBlock(int32_t row, int32_t column, int32_t blockSize, int32_t level,
                                         void* pixels) {
  if (!pixels || blockSize <= 0) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  ZRHeld<__ZRImage, ZRImageRelease> levelImage;
  int32_t result = GetImageAtLevel(level, 0, *levelImage.out());
  ZRHeld<__ZRImage, ZRImageRelease> wrapper;
  if (result == kZRNoErr)
    result = ZRImageCreateMemory(ZRRect{0, 0, blockSize, blockSize}, ZRImageGetDepth(levelImage.get()),
                                 ZRImageGetNumPlanes(levelImage.get()), ZRImageGetColorSpaceType(levelImage.get()),
                                 ZRImageGetTransparency(levelImage.get()), pixels, wrapper.out());
  if (result != kZRNoErr) {
    KLLayersLogFailure("ZRImageDataSource::GetImageBlock() ", result);
    return result;
  }
  ZRRect rect;
  CalcTileRect(levelImage.get(), row, column, blockSize, rect);
  // A block cut by the image's edge fills only part of the buffer, so the rest must not keep old
  // bytes; a whole block is overwritten by the blit. For 488 x 88 pixels of a 512 block, the
  // remainder reads as zero.
  if (rect.width != blockSize || rect.height != blockSize)
    std::memset(pixels, 0, static_cast<size_t>(int64_t{blockSize} * blockSize * bytesPerPixel(levelImage.get())));
  // A block wholly outside the image is not an error: the buffer is all zeros.
  if (rect.width <= 0 || rect.height <= 0) return kZRNoErr;
  if (ZRImageDataSourceEvents* sink = mEventSink.load()) {
    // The flag is claimed under the lock, so two render threads reading one block at once
    // announce it once.
    bool announce = false;
    {
      std::lock_guard<std::mutex> lock(mMutex);
      ZRImageMipMapEntry& entry = mLevels[level];
      // The level may have been flushed or replaced since its image was fetched; the flag of a new
      // image must not be claimed for a read of the old one.
      if (entry.GetImage() == levelImage.get() && !entry.GetBlockState(row, column)) {
        entry.SetBlockState(row, column, true);
        announce = true;
      }
    }
    // Called with the mutex released, because a sink that asks this source for a level image would
    // otherwise deadlock. It comes before the blit, so changes the sink makes to the level image
    // reach the copied block.
    if (announce) sink->WillGetBlock(levelImage.get(), level, rect);
  }
  // The target is relative to the block's own corner: a part that starts at x = 512 in column 1
  // lands at 512 - 512 = 0.
  result = ZRImageBlit(levelImage.get(), rect, wrapper.get(),
                       ZRRect{rect.x - column * blockSize, rect.y - row * blockSize, rect.width, rect.height},
                       kZRBlitModeBilinear2);
  if (result != kZRNoErr) KLLayersLogFailure("ZRImageDataSource::GetImageBlock() ", result);
  return result;
}

// Writes one block into the level given and nothing more: other levels and the block flags change
// only when a rebuild is requested. The cast removes const only for the wrapper's creation; the
// wrapper is the source of the blit.
int32_t ZRImageDataSource::SetImageBlock(int32_t row, int32_t column, int32_t blockSize, int32_t level,
                                         const void* pixels) {
  if (!pixels || blockSize <= 0) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  ZRHeld<__ZRImage, ZRImageRelease> levelImage;
  int32_t result = GetImageAtLevel(level, 0, *levelImage.out());
  ZRHeld<__ZRImage, ZRImageRelease> wrapper;
  if (result == kZRNoErr)
    result = ZRImageCreateMemory(ZRRect{0, 0, blockSize, blockSize}, ZRImageGetDepth(levelImage.get()),
                                 ZRImageGetNumPlanes(levelImage.get()), ZRImageGetColorSpaceType(levelImage.get()),
                                 ZRImageGetTransparency(levelImage.get()), const_cast<void*>(pixels), wrapper.out());
  if (result == kZRNoErr) {
    ZRRect rect;
    CalcTileRect(levelImage.get(), row, column, blockSize, rect);
    // At the image's edge only the top left part of the block is taken, 488 x 88 in the example of
    // CalcTileRect. A block outside the image writes nothing and succeeds.
    if (rect.width > 0 && rect.height > 0)
      result = ZRImageBlit(wrapper.get(), ZRRect{0, 0, rect.width, rect.height}, levelImage.get(), rect,
                           kZRBlitModeBilinear2);
  }
  if (result != kZRNoErr) KLLayersLogFailure("ZRImageDataSource::SetImageBlock() ", result);
  return result;
}

int32_t ZRImageDataSource::GetImageBlockFast(int32_t row, int32_t column, int32_t blockSize, int32_t level,
                                             int32_t flag, __ZRTile*& tile) {
  tile = nullptr;
  // A layer filter must see every block, which only the copying read announces.
  if (mEventSink.load()) return kZRNotSupportedErr;
  ZRHeld<__ZRImage, ZRImageRelease> levelImage;
  // Unlike the copying reads, which pass 0, this one hands the caller's flag on, so a missing
  // level can be made empty here.
  int32_t result = GetImageAtLevel(level, flag, *levelImage.out());
  if (result != kZRNoErr) return result;
  return ZRImageGetNativeTile(levelImage.get(), row, column, &tile);
}

// Treats the level's buffer as one run of bytes and copies a piece of it. The buffer is unlocked
// whether or not the range was accepted.
int32_t ZRImageDataSource::GetByteSequence(int32_t offset, int32_t length, int32_t level, void* bytes) {
  if (!bytes || offset < 0 || length < 0) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  ZRHeld<__ZRImage, ZRImageRelease> levelImage;
  int32_t result = GetImageAtLevel(level, 0, *levelImage.out());
  if (result == kZRNoErr) {
    const auto* buffer = static_cast<const uint8_t*>(ZRImageLockBuffer(levelImage.get()));
    if (!buffer) {
      result = -1;
    } else {
      // The range test adds in 64 bits, so a large offset plus length cannot wrap and pass. A 100
      // x 50 image at 3 bytes per pixel has 15000 bytes: offset 14990 with length 10 is accepted,
      // with length 11 refused.
      const int64_t size =
          bytesPerPixel(levelImage.get()) * ZRImageGetWidth(levelImage.get()) * ZRImageGetHeight(levelImage.get());
      // Only bytes inside the level's buffer are handed out.
      if (int64_t{offset} + length > size) result = kZRBadArgumentErr;
      else std::memcpy(bytes, buffer + offset, static_cast<size_t>(length));
      ZRImageUnlockBuffer(levelImage.get());
    }
  }
  if (result != kZRNoErr) KLLayersLogFailure("ZRImageDataSource::GetByteSequence() ", result);
  return result;
}

int32_t ZRImageDataSource::SetByteSequence(int32_t, int32_t, int32_t, const void*) { return -1; }

// Converts the rectangle to full-size coordinates and from there to each level. For level 1, x =
// 100 and width 50 become 200 and 100 at full size, then 50 and 25 at level 2. A starting level
// out of range does nothing and reports success.
int32_t ZRImageDataSource::RebuildRectInMipsFromMip(const ZRRect& rect, int32_t from) {
  if (from < 0 || from > kMaxLevel) return kZRNoErr;
  std::lock_guard<std::mutex> lock(mMutex);
  const double magFrom = ZRPreviewLevelToMag(from);
  const double r0x = rect.x / magFrom, r0y = rect.y / magFrom, r0w = rect.width / magFrom, r0h = rect.height / magFrom;
  for (int32_t j = from; j < kLevelCount; ++j) {
    ZRImageMipMapEntry& entry = mLevels[j];
    // Absent levels need no work: they are made from level 0 when first requested.
    if (!entry.IsPresent() || !entry.GetImage()) continue;
    const double mag = ZRPreviewLevelToMag(j);
    double x = r0x * mag, y = r0y * mag, w = r0w * mag, h = r0h * mag;
    // The starting level already holds the changed pixels, so only its flags are cleared. Higher
    // levels are clipped to their bounds and get new pixels first.
    if (j > from) {
      const ZRRect bounds = ZRImageGetBounds(entry.GetImage());
      const double x1 = std::min(x + w, double(bounds.x) + bounds.width);
      const double y1 = std::min(y + h, double(bounds.y) + bounds.height);
      x = std::max(x, double(bounds.x));
      y = std::max(y, double(bounds.y));
      w = x1 - x;
      h = y1 - y;
      if (w <= 0 || h <= 0) continue;
      __ZRImage* source = mLevels[from].GetImage();
      // While a sink is registered the reduced pixels are not copied down; clearing the flags
      // below makes the next copying read of each block announce it again.
      if (!mEventSink.load() && source && mLevels[from].IsPresent()) {
        const ZRRect destination{static_cast<int32_t>(x + 0.5), static_cast<int32_t>(y + 0.5),
                                 static_cast<int32_t>(w + 0.5), static_cast<int32_t>(h + 0.5)};
        // The whole number of source pixels per target pixel along one side: from level 0 to level
        // 2 it is 1 / 0.25 = 4.
        const int32_t factor = static_cast<int32_t>(magFrom / mag + 0.5);
        const ZRRect sourceBounds = ZRImageGetBounds(source);
        ZRRect sourceRect{destination.x * factor, destination.y * factor, destination.width * factor,
                          destination.height * factor};
        // Rounding a level's size up can make the scaled rectangle reach past the source. With a
        // source 1001 wide and a level 1 that is 501 wide, 501 * 2 = 1002 columns are cut to 1001.
        sourceRect.width = std::min(sourceRect.width, sourceBounds.x + sourceBounds.width - sourceRect.x);
        sourceRect.height = std::min(sourceRect.height, sourceBounds.y + sourceBounds.height - sourceRect.y);
        if (destination.width > 0 && destination.height > 0 && sourceRect.width > 0 && sourceRect.height > 0) {
          const int32_t result = ZRImageBlit(source, sourceRect, entry.GetImage(), destination, kZRBlitModeBilinear2);
          if (result != kZRNoErr) return result;
        }
      }
    }
    // Every block column and row the rectangle touches, the last partial one included.
    if (w <= 0 || h <= 0) continue;
    const int32_t firstColumn = std::max(0, static_cast<int32_t>(x / mBlockSize));
    const int32_t firstRow = std::max(0, static_cast<int32_t>(y / mBlockSize));
    // Taking the last pixel, not the far edge, keeps a neighbour that is merely touched out of the
    // range. With blocks of 512, x = 500 and width 12 end at pixel 511 and stay in column 0; width
    // 30 ends at 529 and adds column 1.
    const int32_t lastColumn = std::max(firstColumn, static_cast<int32_t>(std::ceil(x + w) - 1) / mBlockSize);
    const int32_t lastRow = std::max(firstRow, static_cast<int32_t>(std::ceil(y + h) - 1) / mBlockSize);
    for (int32_t row = firstRow; row <= lastRow; ++row)
      for (int32_t column = firstColumn; column <= lastColumn; ++column) entry.SetBlockState(row, column, false);
  }
  return kZRNoErr;
}

// Applies to the images held at the time of the call; absent levels are passed over and not
// created.
void ZRImageDataSource::SetKeepResident(bool keep) {
  std::lock_guard<std::mutex> lock(mMutex);
  for (ZRImageMipMapEntry& entry : mLevels)
    if (entry.IsPresent() && entry.GetImage()) ZRImageSetKeepResident(entry.GetImage(), keep ? 1 : 0);
}

bool ZRImageDataSource::IsLevelPresent(int32_t level) {
  std::lock_guard<std::mutex> lock(mMutex);
  // The range tests come first, so an invalid level gives false without indexing the array.
  return level >= 0 && level <= kMaxLevel && mLevels[level].IsPresent();
}

void ZRImageDataSource::GetBlockGrid(int32_t level, int32_t& rows, int32_t& columns) {
  std::lock_guard<std::mutex> lock(mMutex);
  // Zeroed before the range check, so an invalid level reports an empty grid.
  rows = columns = 0;
  if (level < 0 || level > kMaxLevel) return;
  rows = mLevels[level].Rows();
  columns = mLevels[level].Columns();
}

bool ZRImageDataSource::GetBlockState(int32_t level, int32_t row, int32_t column) {
  std::lock_guard<std::mutex> lock(mMutex);
  return level >= 0 && level <= kMaxLevel && mLevels[level].GetBlockState(row, column);
}

// ---- The preview's callbacks ---------------------------------------------------------------

int32_t ZRImageDataSource::cbGetImageBlock(void* context, int32_t row, int32_t column, int32_t blockSize,
                                           int32_t level, void* pixels) {
  // The context is the source that initialize registered as `this`. Without one the callback
  // returns -1.
  return context ? static_cast<ZRImageDataSource*>(context)->GetImageBlock(row, column, blockSize, level, pixels) : -1;
}

int32_t ZRImageDataSource::cbSetImageBlock(void* context, int32_t row, int32_t column, int32_t blockSize,
                                           int32_t level, const void* pixels) {
  return context ? static_cast<ZRImageDataSource*>(context)->SetImageBlock(row, column, blockSize, level, pixels) : -1;
}

int32_t ZRImageDataSource::cbGetByteSequence(void* context, int32_t offset, int32_t length, int32_t level,
                                             void* bytes) {
  return context ? static_cast<ZRImageDataSource*>(context)->GetByteSequence(offset, length, level, bytes) : -1;
}

int32_t ZRImageDataSource::cbSetByteSequence(void*, int32_t, int32_t, int32_t, const void*) { return -1; }

int32_t ZRImageDataSource::cbGetMinMipLevel(void*) { return 0; }

// The levels run 0 .. 19: 19 is the highest the source can serve.
int32_t ZRImageDataSource::cbGetMaxMipLevel(void*) { return kMaxLevel; }

int32_t ZRImageDataSource::cbGetImageBlockFast(void* context, int32_t row, int32_t column, int32_t blockSize,
                                               int32_t level, ZRDatasourceFlag flag, __ZRTile** tile) {
  // The tile pointer is checked here because the method takes it by reference and clears it at
  // once.
  if (!context || !tile) return -1;
  return static_cast<ZRImageDataSource*>(context)->GetImageBlockFast(row, column, blockSize, level, flag, *tile);
}

// Registered only when the source does not own the preview handle; the handle then holds a
// reference to the source, which cbRelease gives back.
void ZRImageDataSource::cbRetain(void* context) {
  if (context) static_cast<ZRImageDataSource*>(context)->AddRef();
}

void ZRImageDataSource::cbRelease(void* context) {
  if (context) static_cast<ZRImageDataSource*>(context)->Release();
}

int32_t ZRImageDataSource::cbGetImageAtMipLevel(void* context, int32_t level, __ZRImage** image) {
  // Cleared before any check, so every failure leaves the caller with null.
  if (image) *image = nullptr;
  if (!context || !image || level < 0 || level > kMaxLevel) return -1;
  auto* source = static_cast<ZRImageDataSource*>(context);
  __ZRImage* held = nullptr;
  const int32_t result = source->GetImageAtLevel(level, 0, held);
  if (result != kZRNoErr) return result;
  // The preview's interface lends the level image: the level keeps it until it is flushed.
  *image = held;
  ZRImageRelease(held);
  return kZRNoErr;
}
