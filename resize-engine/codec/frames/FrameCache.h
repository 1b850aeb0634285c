#pragma once
// The picture of a multi-frame file as it stands after the last frame: the compressor
// keeps the previous frame in it (to find what the next frame changed), the decompressor
// composes the frames into it at output size. Colour components and generic components
// are kept in two planar stores.
#include <ResizeEngine/ColorFormats.h>
#include <ResizeEngine/GRectangle.h>
#include <ResizeEngine/ImageColorTable.h>
#include <ResizeEngine/ImageStore.h>
#include <ResizeEngine/ImageView.h>

#include <cstdint>
#include <memory>

class FrameCache {
 public:
  FrameCache() = default;
  ~FrameCache() { Deallocate(); }
  FrameCache(const FrameCache&) = delete;
  FrameCache& operator=(const FrameCache&) = delete;

  // The format's component count and sample sizes (ColorFormatTable in the .cpp).
  void SetColorFormat(EImageColorFormat format, uint16_t genericCount);
  // The rectangle the cache is sized to; its top-left becomes the origin. Frees the stores.
  void SetDimension(const GRectangle& rect);
  // 25 without a format, 26 without a dimension, 1 when a store cannot be made, or the
  // store's allocation result.
  uint32_t Allocate();
  void Deallocate();
  void Reset();
  // The views at r, given in the coordinates the cache was sized in.
  ImageView ColorView(const GRectangle& r) const;
  ImageView GenericView(const GRectangle& r) const;
  // Builds the dynamic entries of table from the cached colour picture. 1 when the format
  // has no palette builder.
  uint32_t GenerateColorTable(ImageColorTable* table) const;

  bool Allocated() const { return mAllocated; }
  EImageColorFormat Format() const { return mFormat; }
  uint16_t GenericCount() const { return uint16_t(mGenericCount); }
  const GRectangle& Rect() const { return mRect; }
  short ColorSampleSize() const { return mColorSize; }
  short GenericSampleSize() const { return mGenericSize; }

 private:
  ImageView Cut(const ImageView& view, const GRectangle& r) const;

  EImageColorFormat mFormat = ColorNone_8;
  uint32_t mGenericCount = 0;
  GPoint mOrigin;
  GRectangle mRect;
  short mColorComponents = 1;
  short mColorSize = 8;
  short mGenericSize = 8;
  std::unique_ptr<ImageStore> mColorStore;
  std::unique_ptr<ImageStore> mGenericStore;
  ImageView mColorView;
  ImageView mGenericView;
  bool mDimensionSet = false;
  bool mFormatSet = false;
  bool mAllocated = false;
};
