// Caller-side helpers of the codec's function-interface tests: pixel buffers laid out as a
// public pixel-format code and a generic component count ask, filled with a test pattern,
// compressed and decompressed through the exported functions only.
#pragma once

#include <ResizeEngine/APIConversions.h>
#include <ResizeEngine/APIErrors.h>
#include <ResizeEngine/STCodec.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace codectest {

// A caller's buffers for one code, generic count and size, with sample access by
// component (colour components first, then the generic ones).
class CallerBuffers {
 public:
  CallerBuffers(uint32_t code, uint16_t generic, uint32_t width, uint32_t height)
      : mCode(code), mGeneric(generic), mWidth(width), mHeight(height) {
    mValid = ConvertColorFormat(code, mFormat) == 0;
    if (!mValid) return;
    const uint32_t layout = code & 0xF000;
    const uint32_t colorBytes = mFormat.mColorSampleSize > 8 ? 2 : 1;
    const int16_t genericBits = GenericBits();
    const uint32_t genericBytes = genericBits > 8 ? 2 : 1;
    const uint32_t spp = mFormat.mSamplesPerPixel;
    if (layout == 0x2000) {
      AddPlane((spp + generic) * colorBytes * width);
    } else if (layout == 0x1000) {
      for (uint32_t p = 0; p < spp + generic; ++p) AddPlane(colorBytes * width);
    } else {
      if (mFormat.mColorPlanes != 0) AddPlane(spp * colorBytes * width + 3);  // padded rows
      const uint32_t ownPlanes = mFormat.mAlphaInColor ? (generic > 0 ? generic - 1u : 0u) : generic;
      for (uint32_t p = 0; p < ownPlanes; ++p) AddPlane(genericBytes * width + 5);
    }
    // Layout 0 reads every generic plane with the stride of the first one.
    if (layout == 0) {
      const size_t first = mFormat.mAlphaInColor ? 1 : mFormat.mColorPlanes;
      for (size_t p = first + 1; p < mStrides.size(); ++p) mStrides[p] = mStrides[first];
    }
    for (size_t p = 0; p < mStrides.size(); ++p) {
      mData[p].assign(size_t(mStrides[p]) * height, 0);
      mPointers[p] = mData[p].data();
    }
  }

  bool Valid() const { return mValid; }
  const STConvertedFormat& Format() const { return mFormat; }
  uint32_t Components() const { return mFormat.mColorComponents + mGeneric; }
  uint32_t Width() const { return mWidth; }
  uint32_t Height() const { return mHeight; }
  void** Planes() { return mPointers.data(); }
  const uint32_t* Strides() const { return mStrides.data(); }

  int16_t GenericBits() const {
    switch (mFormat.mFormat) {
      case ColorRGB_16:
      case ColorCMYK_16:
      case ColorLab_16: return mFormat.mColorSampleSize;
      default: return mFormat.mGenericSampleSize;
    }
  }

  // The largest value component c may hold.
  uint32_t MaxValue(uint32_t c) const {
    const bool generic = c >= mFormat.mColorComponents;
    if (!generic && (mFormat.mFormat == ColorRGB_5 || mFormat.mFormat == ColorRGB_5_Dither)) return 0x7FFF;
    if (generic && (mFormat.mFormat == ColorRGB_5 || mFormat.mFormat == ColorRGB_5_Dither)) return 0xFF;
    const int16_t bits = generic && (mCode & 0xF000) == 0 ? GenericBits() : mFormat.mColorSampleSize;
    return bits >= 16 ? 0xFFFF : (1u << bits) - 1;
  }

  uint32_t Get(uint32_t c, uint32_t x, uint32_t y) const {
    const auto [plane, offset, bytes] = Locate(c, x, y);
    const uint8_t* at = mData[plane].data() + offset;
    if (bytes == 1) return at[0];
    uint16_t v;
    std::memcpy(&v, at, 2);
    return v;
  }
  void Set(uint32_t c, uint32_t x, uint32_t y, uint32_t value) {
    const auto [plane, offset, bytes] = Locate(c, x, y);
    uint8_t* at = mData[plane].data() + offset;
    if (bytes == 1) {
      at[0] = uint8_t(value);
    } else {
      const uint16_t v = uint16_t(value);
      std::memcpy(at, &v, 2);
    }
  }

  // A photograph-like pattern: smooth gradients and a disc with a little noise, in the
  // full range of every component; indexed components stay below colours.
  void FillPattern(uint32_t seed, uint32_t colors = 0) {
    uint32_t state = seed * 2654435761u + 1;
    for (uint32_t y = 0; y < mHeight; ++y)
      for (uint32_t x = 0; x < mWidth; ++x)
        for (uint32_t c = 0; c < Components(); ++c) {
          state = state * 1664525u + 1013904223u;
          const double fx = double(x) / mWidth, fy = double(y) / mHeight;
          const double disc = (fx - 0.5) * (fx - 0.5) + (fy - 0.4) * (fy - 0.4) < 0.06 ? 0.3 : 0.0;
          double v = 0.5 + 0.35 * std::sin(6.0 * fx + 2.0 * c) * std::cos(4.0 * fy + c) + disc * (c % 2 ? 1 : -1);
          v += double((state >> 24) & 7) / 256.0;
          v = std::fmin(1.0, std::fmax(0.0, v));
          uint32_t value = uint32_t(v * MaxValue(c));
          if (colors != 0 && c < mFormat.mColorComponents) value = uint32_t(v * (colors - 1));
          if (c < mFormat.mColorComponents && (mFormat.mFormat == ColorRGB_5 || mFormat.mFormat == ColorRGB_5_Dither)) {
            const uint32_t f = uint32_t(v * 31);
            value = (f << 10) | (((f + x) & 31) << 5) | ((f + y) & 31);
          }
          Set(c, x, y, value);
        }
  }

 private:
  struct Where {
    size_t plane;
    size_t offset;
    uint32_t bytes;
  };
  void AddPlane(uint32_t stride) {
    mStrides.push_back(stride);
    mData.emplace_back();
    mPointers.push_back(nullptr);
  }
  // Rows run bottom to top in the buffer when the code asks for it.
  uint32_t Row(uint32_t y) const { return (mCode & 0xF00) == 0x200 ? mHeight - 1 - y : y; }

  Where Locate(uint32_t c, uint32_t x, uint32_t y) const {
    const uint32_t layout = mCode & 0xF000;
    const uint32_t colorBytes = mFormat.mColorSampleSize > 8 ? 2 : 1;
    const uint32_t spp = mFormat.mSamplesPerPixel;
    const uint32_t position = mFormat.mComponentOrder[c];
    const uint32_t row = Row(y);
    if (layout == 0x2000)
      return {0, size_t(row) * mStrides[0] + (size_t(x) * (spp + mGeneric) + position) * colorBytes, colorBytes};
    if (layout == 0x1000) return {position, size_t(row) * mStrides[0] + size_t(x) * colorBytes, colorBytes};
    const uint32_t cc = mFormat.mColorComponents;
    if (c < cc || (mFormat.mAlphaInColor && c == cc))
      return {0, size_t(row) * mStrides[0] + (size_t(x) * spp + position) * colorBytes, colorBytes};
    const uint32_t genericBytes = GenericBits() > 8 ? 2 : 1;
    const size_t plane = mFormat.mAlphaInColor ? c - cc : mFormat.mColorPlanes + (c - cc);
    return {plane, size_t(row) * mStrides[plane] + size_t(x) * genericBytes, genericBytes};
  }

  uint32_t mCode;
  uint16_t mGeneric;
  uint32_t mWidth, mHeight;
  bool mValid = false;
  STConvertedFormat mFormat;
  std::vector<std::vector<uint8_t>> mData;
  std::vector<void*> mPointers;
  std::vector<uint32_t> mStrides;
};

// A colour table of n grey-to-colour entries as three byte planes (kind 2).
struct PlaneTable {
  explicit PlaneTable(uint32_t n) : red(n), green(n), blue(n) {
    for (uint32_t i = 0; i < n; ++i) {
      red[i] = uint8_t(i * 255 / (n - 1));
      green[i] = uint8_t(255 - i * 255 / (n - 1));
      blue[i] = uint8_t((i * 97) & 255);
    }
    planes[0] = red.data();
    planes[1] = green.data();
    planes[2] = blue.data();
    table.NumColors = n;
    table.Kind = 2;
    table.pColorTable = planes;
    table.IndexValue = 0xFFFF;
    table.pFlags = nullptr;
  }
  std::vector<uint8_t> red, green, blue;
  uint8_t* planes[3];
  STColorTable table{};
};

struct CompressOptions {
  uint32_t codingMode = 0;
  bool bandByBand = false;
  const STColorTable* table = nullptr;
  uint16_t workers = 0;  // 0: one per processor
  uint32_t codedWidth = 0;   // the size the frame is coded at; 0: the source's
  uint32_t codedHeight = 0;
  uint32_t stepMode = 2;     // 0: one step per call, 1: a few, 2: as many as the band needs
};

// Compresses the caller's buffers as one frame; the file, or empty with a failure.
std::vector<uint8_t> Compress(CallerBuffers& image, uint32_t code, uint16_t generic, const CompressOptions& options = {});

struct DecompressOptions {
  uint32_t outputWidth = 0;   // 0: the file's frame size
  uint32_t outputHeight = 0;
  STRectangle region{0, 0, 0, 0};
  uint32_t progressive = 1;   // 1: at the requested size
  uint32_t scaling = 16;
  bool bandOutput = false;
  const STColorTable* table = nullptr;
  uint16_t workers = 0;
};

// Decompresses frame 0 of a whole file into buffers of the code; the public result.
int32_t Decompress(const std::vector<uint8_t>& file, CallerBuffers& out, uint32_t code, uint16_t generic,
                   const DecompressOptions& options = {});

// Peak signal-to-noise ratio over the colour components of two buffers of one layout.
double Psnr(const CallerBuffers& a, const CallerBuffers& b);

// True when every sample of every component of two buffers of one layout is equal.
bool SameSamples(const CallerBuffers& a, const CallerBuffers& b);

}  // namespace codectest
