// ZRImageDataSource: the bridge between one full-size image (a layer's, a mask's, or one the
// document manager makes for the preview) and the preview, which reads pixels block by
// block at mip levels 0 .. 19 (level n at magnification 1 / 2^n). Reduced levels are made
// from the full-size image the first time they are asked for. Per level a grid of block
// flags drives live layer filters: the first read of a block after a change tells the
// event sink, so that a module can filter the block before it is copied out.
//
// Threads: the preview calls the block callbacks on its render threads; the layer model
// rebinds, rebuilds and flushes on the main thread. Every change of a level (its creation,
// replacement, flush, rebuild and block flags) runs under the data source's mutex, and
// level images leave it retained, so a flush never pulls an image from under a reader.
#pragma once

#include "ZRImageMipMapEntry.h"

#include <ZRCore/CBaseCore.h>
#include <ZRCore/ZRGeometry.h>
#include <ZRImaging/ZRPreviewDataSource.h>

#include <CoreFoundation/CFArray.h>
#include <CoreFoundation/CFString.h>

#include <atomic>
#include <mutex>

typedef int32_t KLDataSourceType;
enum : KLDataSourceType {
  kKLDataSourceDocument = 1,  // an image the document manager's preview factory made
  kKLDataSourceLayer = 2,
  kKLDataSourceMask = 3,
};

class ZRImageDataSourceEvents {
 public:
  virtual ~ZRImageDataSourceEvents() = default;
  // A block of a level is about to be read for the first time since it changed; `rect` is
  // the block's part of the level image (borrowed).
  virtual void WillGetBlock(__ZRImage* levelImage, int level, ZRRect rect) = 0;
};

class ZRImageDataSource : public CBaseCore {
 public:
  static constexpr int32_t kLevelCount = 20;
  static constexpr int32_t kMaxLevel = kLevelCount - 1;
  static constexpr int32_t kBlockSize = 512;
  // Flag bit of GetImageAtLevel: make a missing level empty instead of from level 0.
  static constexpr int32_t kCreateEmptyLevel = 2;

  ZRImageDataSource();
  ~ZRImageDataSource() override;

  void SetName(CFStringRef name);
  CFStringRef GetName() const { return mName; }
  // The layer filter's sink (not owned); null removes it.
  void SetEventSync(ZRImageDataSourceEvents* sink) { mEventSink.store(sink); }
  ZRImageDataSourceEvents* GetEventSync() const { return mEventSink.load(); }

  // Binds the preview data source to the image (borrowed; level 0 retains it). 1020 for an
  // image without a preview pixel format.
  int32_t initialize(KLDataSourceType type, void* owner, __ZRImage* image);
  // Ready-made levels: `image` becomes level `level` (1 .. 19); loadMips takes elements 1
  // .. count - 1 of an array whose element 0 is the full-size image.
  void loadMip(int32_t level, __ZRImage* image);
  void loadMips(CFArrayRef images);
  // A new full-size image: level 0 is replaced, the other levels made again on demand.
  void updateImage(__ZRImage* image);
  // Drops levels 1 .. 19; level 0 and its flags stay.
  void MarkAllMipsForRebuild();
  void RebuildRectInMips(const ZRRect& rect) { RebuildRectInMipsFromMip(rect, 0); }
  // Brings the levels above `level` up to date after the pixels inside `rect` (in that
  // level's coordinates) changed, and clears the block flags the rectangle touches.
  int32_t RebuildRectInMipsFromMip(const ZRRect& rect, int32_t level);

  // +1 in `image`: the level's image, made when absent. 1005 for a level outside 0 .. 19;
  // -1 without a full-size image.
  virtual int32_t GetImageAtLevel(int32_t level, int32_t flag, __ZRImage*& image);

  int32_t GetImageBlock(int32_t row, int32_t column, int32_t blockSize, int32_t level, void* pixels);
  int32_t SetImageBlock(int32_t row, int32_t column, int32_t blockSize, int32_t level, const void* pixels);
  // The native tile of a tiled level image; 1025 while a layer filter is registered.
  int32_t GetImageBlockFast(int32_t row, int32_t column, int32_t blockSize, int32_t level, int32_t flag,
                            __ZRTile*& tile);
  int32_t GetByteSequence(int32_t offset, int32_t length, int32_t level, void* bytes);
  // Not supported: -1.
  int32_t SetByteSequence(int32_t offset, int32_t length, int32_t level, const void* bytes);

  // The block's part of the image: (column * size, row * size, size, size) within its
  // bounds.
  static void CalcTileRect(__ZRImage* image, int32_t row, int32_t column, int32_t blockSize, ZRRect& rect);
  // The preview pixel format of an image, 0 when it has none.
  static ZRPreviewImageMode ImageModeFromImage(__ZRImage* image);

  void SetKeepResident(bool keep);
  void Reset() {}

  // The preview's handle (lent).
  __ZRPreviewDataSource* GetPreviewDataSource() const { return mPreviewDataSource; }
  // The preview data source keeps this source alive through its retain and release
  // callbacks instead of the other way round (the document's preview factory).
  void SetOwnsPreviewDataSource(bool owns) { mOwnsPreviewDataSource = owns; }
  KLDataSourceType GetSourceType() const { return mSourceType; }
  int32_t GetBlockSize() const { return mBlockSize; }

  // For the tests of the block grid: whether a level is present, its grid and one flag.
  bool IsLevelPresent(int32_t level);
  void GetBlockGrid(int32_t level, int32_t& rows, int32_t& columns);
  bool GetBlockState(int32_t level, int32_t row, int32_t column);

 private:
  void stamp(__ZRImage* image, int32_t level) const;
  // With the mutex held: the level's image (+1), made when absent.
  int32_t levelImageLocked(int32_t level, int32_t flag, __ZRImage*& image);
  void flushLevelsLocked();

  static int32_t cbGetImageBlock(void* context, int32_t row, int32_t column, int32_t blockSize, int32_t level,
                                 void* pixels);
  static int32_t cbSetImageBlock(void* context, int32_t row, int32_t column, int32_t blockSize, int32_t level,
                                 const void* pixels);
  static int32_t cbGetByteSequence(void* context, int32_t offset, int32_t length, int32_t level, void* bytes);
  static int32_t cbSetByteSequence(void* context, int32_t offset, int32_t length, int32_t level, const void* bytes);
  static int32_t cbGetMinMipLevel(void* context);
  static int32_t cbGetMaxMipLevel(void* context);
  static int32_t cbGetImageBlockFast(void* context, int32_t row, int32_t column, int32_t blockSize, int32_t level,
                                     ZRDatasourceFlag flag, __ZRTile** tile);
  static void cbRetain(void* context);
  static void cbRelease(void* context);
  static int32_t cbGetImageAtMipLevel(void* context, int32_t level, __ZRImage** image);

  ZRImageMipMapEntry mLevels[kLevelCount];
  __ZRPreviewDataSource* mPreviewDataSource = nullptr;
  int32_t mBlockSize = kBlockSize;
  std::atomic<ZRImageDataSourceEvents*> mEventSink{nullptr};
  CFStringRef mName = nullptr;
  std::mutex mMutex;
  bool mOwnsPreviewDataSource = true;
  KLDataSourceType mSourceType = 0;
  void* mOwner = nullptr;
  bool mMainThreadDiagnostic = false;
};
