// Caller-side pixel buffers in any of the scaler's pixel formats: planes laid out as a
// caller would hand them to STScaleImage (colour interleaved or planar, extra channels in
// the pixels or in planes of their own, rows top-down or bottom-up), each row followed by
// padding, and every byte the scaler must not touch holding a sentinel.
#pragma once

#include <ResizeEngine/APIConversions.h>
#include <ResizeEngine/STScaler.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

// The constructor turns the format word into planes and one mWhere entry per component; after
// that, samples are reached through Address alone, so callers use logical coordinates and
// component numbers whatever the layout.
class CallerImage {
 public:
  static constexpr uint8_t kSentinel = 0xA5;
  static constexpr uint32_t kPadding = 5;  // bytes after every row

  // format: the PixelFormat word. Samples start as sentinels.
  CallerImage(uint32_t format, uint16_t extras, uint32_t width, uint32_t height)
      : mFormat(format), mExtras(extras), mWidth(width), mHeight(height) {
    ConvertColorFormat(format, mConverted);
    mColorBytes = mConverted.mColorSampleSize > 8 ? 2 : 1;
    mExtraBytes = mConverted.mGenericSampleSize > 8 ? 2 : 1;
    // Layout 2 puts colour and extras into one interleaved plane, 1 gives every component its own
    // plane, and anything else interleaves the colour and keeps extras in separate planes.
    const uint32_t layout = (format >> 12) & 0xF;
    const uint16_t colours = mConverted.mColorPlanes > 0 ? mConverted.mColorComponents : 0;
    if (layout == 2) {
      // The pixel must reach past the highest component position: 3 samples per pixel with an
      // extra at position 4 makes a stride of 5 samples.
      uint32_t stride = mConverted.mSamplesPerPixel;
      for (uint32_t i = 0; i < static_cast<uint32_t>(colours) + extras; ++i)
        if (mConverted.mComponentOrder[i] + 1u > stride) stride = mConverted.mComponentOrder[i] + 1u;
      AddPlane(stride * mColorBytes);
      for (uint16_t i = 0; i < colours + extras; ++i)
        mWhere.push_back({0, mConverted.mComponentOrder[i] * mColorBytes, mColorBytes});
    } else if (layout == 1) {
      // Colour planes are numbered from the lowest order value, so orders 1, 2, 3 become planes 0,
      // 1, 2; the extras' planes follow them.
      uint16_t first = 24;
      for (uint16_t i = 0; i < colours; ++i) first = mConverted.mComponentOrder[i] < first ? mConverted.mComponentOrder[i] : first;
      for (uint16_t i = 0; i < colours + extras; ++i) AddPlane(mColorBytes);
      for (uint16_t i = 0; i < colours; ++i) mWhere.push_back({static_cast<uint32_t>(mConverted.mComponentOrder[i] - first), 0, mColorBytes});
      for (uint16_t e = 0; e < extras; ++e) mWhere.push_back({static_cast<uint32_t>(colours + e), 0, mColorBytes});
    } else {
      if (colours > 0) AddPlane(mConverted.mSamplesPerPixel * mColorBytes);
      for (uint16_t i = 0; i < colours; ++i) mWhere.push_back({0, mConverted.mComponentOrder[i] * mColorBytes, mColorBytes});
      uint16_t e = 0;
      // Here the first extra channel sits inside the colour pixel, so it has the colour's sample
      // width; only the remaining extras get planes and the generic width.
      if (mConverted.mAlphaInColor && extras > 0) {
        mWhere.push_back({0, mConverted.mComponentOrder[colours] * mColorBytes, mColorBytes});
        e = 1;
      }
      for (; e < extras; ++e) {
        // The plane count is read before AddPlane, which makes it the index of the plane about to
        // be added.
        mWhere.push_back({static_cast<uint32_t>(mPlanes.size()), 0, mExtraBytes});
        AddPlane(mExtraBytes);
      }
    }
    // These point into this object's own buffers; a copied CallerImage would still hold the
    // pointers of the one it was copied from.
    for (auto& plane : mPlanes) mPointers.push_back(plane.data());
  }

  uint16_t Components() const { return static_cast<uint16_t>(mWhere.size()); }
  uint16_t ColourComponents() const { return static_cast<uint16_t>(mWhere.size() - mExtras); }
  bool BottomUp() const { return ((mFormat >> 8) & 0xF) == 2; }
  uint32_t SampleBytes(uint16_t component) const { return mWhere[component].bytes; }

  uint32_t Get(uint32_t x, uint32_t y, uint16_t component) const {
    const uint8_t* at = Address(x, y, component);
    if (mWhere[component].bytes == 1) return at[0];
    uint16_t v;
    // Copied bytewise because 16-bit samples can be misaligned: ten 2-byte pixels plus 5 bytes of
    // padding make rows of 25 bytes, so every second row starts at an odd offset.
    std::memcpy(&v, at, 2);
    return v;
  }
  // The value is cut to the sample's width: 256 stored in an 8-bit component reads back as 0.
  void Set(uint32_t x, uint32_t y, uint16_t component, uint32_t value) {
    uint8_t* at = const_cast<uint8_t*>(Address(x, y, component));
    if (mWhere[component].bytes == 1) {
      at[0] = static_cast<uint8_t>(value);
    } else {
      const uint16_t v = static_cast<uint16_t>(value);
      std::memcpy(at, &v, 2);
    }
  }
  void Fill(const std::function<uint32_t(uint32_t x, uint32_t y, uint16_t c)>& value) {
    for (uint16_t c = 0; c < Components(); ++c)
      for (uint32_t y = 0; y < mHeight; ++y)
        for (uint32_t x = 0; x < mWidth; ++x) Set(x, y, c, value(x, y, c));
  }
  // Bytes that are no sample of any component (unused pixel bytes, row padding) and
  // still hold the sentinel.
  bool UntouchedOutsideSamples() const {
    // Marks each byte that belongs to a sample, using the same Address as Set, then looks for a
    // changed byte among the rest.
    std::vector<std::vector<bool>> used(mPlanes.size());
    for (size_t p = 0; p < mPlanes.size(); ++p) used[p].assign(mPlanes[p].size(), false);
    for (uint16_t c = 0; c < Components(); ++c)
      for (uint32_t y = 0; y < mHeight; ++y)
        for (uint32_t x = 0; x < mWidth; ++x) {
          const uint8_t* at = Address(x, y, c);
          const Where& w = mWhere[c];
          const size_t offset = static_cast<size_t>(at - mPlanes[w.plane].data());
          for (uint32_t b = 0; b < w.bytes; ++b) used[w.plane][offset + b] = true;
        }
    for (size_t p = 0; p < mPlanes.size(); ++p)
      for (size_t i = 0; i < mPlanes[p].size(); ++i)
        if (!used[p][i] && mPlanes[p][i] != kSentinel) return false;
    return true;
  }

  // Every byte of every plane, padding included.
  const std::vector<std::vector<uint8_t>>& Bytes() const { return mPlanes; }

  // Planes and RowBytes are parallel arrays in plane order. For a bottom-up image the pointer is
  // still the start of the buffer, where the lowest row lies, and the row bytes stay positive.
  void** Planes() { return mPointers.data(); }
  uint32_t* RowBytes() { return mRowBytes.data(); }

 private:
  struct Where {
    uint32_t plane;
    uint32_t offset;  // bytes into the pixel
    uint32_t bytes;
  };
  // Appends to all three per-plane vectors together, since Address uses one index for them. The
  // row size is pushed first because the allocation reads it back.
  void AddPlane(uint32_t pixelBytes) {
    mPixelBytes.push_back(pixelBytes);
    mRowBytes.push_back(mWidth * pixelBytes + kPadding);
    mPlanes.emplace_back(static_cast<size_t>(mRowBytes.back()) * mHeight, kSentinel);
  }
  const uint8_t* Address(uint32_t x, uint32_t y, uint16_t component) const {
    const Where& w = mWhere[component];
    // y counts from the top of the picture: in a bottom-up image of height 4, y = 0 is the last
    // row in memory, row 3.
    const uint32_t row = BottomUp() ? mHeight - 1 - y : y;
    return mPlanes[w.plane].data() + static_cast<size_t>(row) * mRowBytes[w.plane] + x * mPixelBytes[w.plane] + w.offset;
  }

  uint32_t mFormat;
  uint16_t mExtras;
  uint32_t mWidth, mHeight;
  STConvertedFormat mConverted;
  uint32_t mColorBytes = 1, mExtraBytes = 1;
  std::vector<std::vector<uint8_t>> mPlanes;
  std::vector<uint32_t> mPixelBytes;
  std::vector<uint32_t> mRowBytes;
  std::vector<void*> mPointers;
  std::vector<Where> mWhere;  // colour components first, then extra channels
};
