// Helpers of the format tests: documents with patterned layers, whole-image comparison,
// writing and reading documents through memory, and a byte builder for hand-made PSD files.
#pragma once

#include "DocTestSupport.h"
#include "RunProgram.h"

#include <ZRDocument/ZRDoc.h>
#include <ZRDocument/ZRImageFormat.h>
#include <ZRDocument/ZRLayer.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRStream.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fmttest {

using doctest::Doc;
using doctest::Held;
using doctest::Image;
using zrtest::Cf;
using zrtest::Owned;
using zrtest::RunProgram;
using zrtest::Utf8;

inline void ReleaseOptions(__ZRImageFormatOptions* options) { ZRImageFormatOptionsRelease(options); }
using Options = Held<__ZRImageFormatOptions, ReleaseOptions>;
inline void ReleaseStream(__ZRStream* stream) { ZRStreamRelease(stream); }
using Stream = Held<__ZRStream, ReleaseStream>;

// A sample of the pattern at (x, y) of plane p: flat runs (for RLE) beside ramps.
inline uint32_t PatternValue(int32_t x, int32_t y, int32_t p, int32_t depth, uint32_t seed) {
  const uint32_t base = (x / 7 < 2) ? 40u + p * 50u : static_cast<uint32_t>(x * 7 + y * 13 + p * 31) + seed * 17u;
  if (depth == 8) return base & 0xFF;
  if (depth == 16) return (base * 257u + static_cast<uint32_t>(y)) & 0xFFFF;
  float value = static_cast<float>(base % 1000) / 997.0f - 0.25f;  // floats beyond 0 .. 1 too
  uint32_t bits;
  std::memcpy(&bits, &value, 4);
  return bits;
}

// +1: a tiled image of the size filled with the pattern.
inline __ZRImage* MakePatternImage(int32_t width, int32_t height, int32_t depth, int32_t planes,
                                   ZRColorSpaceType space, int32_t transparency, uint32_t seed) {
  __ZRImage* image = nullptr;
  if (ZRImageCreateWithParams2(ZRRect{0, 0, width, height}, depth, planes, space, transparency,
                               kZRImageDataSourceTiled, &image) != 0)
    return nullptr;
  const size_t sample = static_cast<size_t>(depth / 8);
  std::vector<uint8_t> row(static_cast<size_t>(width) * planes * sample);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x)
      for (int32_t p = 0; p < planes; ++p) {
        const uint32_t value = PatternValue(x, y, p, depth, seed);
        uint8_t* at = row.data() + (static_cast<size_t>(x) * planes + p) * sample;
        if (sample == 1) *at = static_cast<uint8_t>(value);
        if (sample == 2) {
          const auto wide = static_cast<uint16_t>(value);
          std::memcpy(at, &wide, 2);
        }
        if (sample == 4) std::memcpy(at, &value, 4);
      }
    ZRImageWrite(image, ZRRect{0, y, width, 1}, 0, -1, row.data(), 0);
  }
  return image;
}

// Every sample of the image, packed.
inline std::vector<uint8_t> Pixels(__ZRImage* image) {
  if (!image) return {};
  const ZRRect bounds = ZRImageGetBounds(image);
  std::vector<uint8_t> bytes(static_cast<size_t>(bounds.width) * bounds.height * ZRImageGetNumPlanes(image) *
                             (ZRImageGetDepth(image) / 8));
  if (!bytes.empty()) ZRImageRead(image, bounds, 0, -1, bytes.data(), 0);
  return bytes;
}

// Adds a layer holding a patterned image with one transparency plane; lent.
inline __ZRLayer* AddPatternLayer(__ZRDoc* doc, const std::string& name, ZRRect bounds, uint32_t seed,
                                  int32_t index = -1) {
  Owned<CFStringRef> layerName(Cf(name));
  __ZRLayer* layer = ZRDocAddLayerParams(doc, layerName, bounds, false, 1, 0, index);
  const int32_t planes = ZRDocGetImagePlanes(doc) + 1;
  Image image(MakePatternImage(bounds.width, bounds.height, ZRDocGetDepth(doc), planes, ZRDocGetColorSpaceType(doc),
                               1, seed));
  ZRLayerSetImage(layer, image);
  return layer;
}

// +1: a document of the colour space and depth (colour planes only) of the size.
inline __ZRDoc* MakeDoc(ZRColorSpaceType space, int32_t depth, int32_t width, int32_t height) {
  const int32_t planes = space == kZRColorSpaceGray ? 1 : space == kZRColorSpaceCMYK ? 4 : 3;
  __ZRDoc* doc = ZRDocCreateWithParams(ZRRect{0, 0, width, height}, space, depth, planes, 1, 72.0, 72.0);
  ZRDocSetOriginalDepth(doc, depth);
  return doc;
}

// The document written as the type into memory (+1), or null with the failure reported.
inline CFDataRef Save(__ZRDoc* doc, ZRImageFormatType type, __ZRImageFormatOptions* options = nullptr,
                      int32_t* resultOut = nullptr) {
  Stream stream(ZRStreamCreateForData(nullptr));
  Options defaults(options ? nullptr : ZRImageFormatOptionsCreate());
  const int32_t result =
      ZRImageFormatSaveDocToStream(stream, type, options ? options : defaults.get(), doc, nullptr);
  if (resultOut) *resultOut = result;
  if (result != 0) return nullptr;
  CFDataRef data = ZRStreamGetData(stream);
  return data ? static_cast<CFDataRef>(CFRetain(data)) : nullptr;
}

// The bytes read as the type into a new document (+1 in *doc); the read's result.
inline int32_t Load(CFDataRef data, ZRImageFormatType type, __ZRDoc** doc,
                    __ZRImageFormatOptions* options = nullptr) {
  Stream stream(ZRStreamCreateForData(data));
  return ZRImageFormatCreateDocFromStream(stream, type, nullptr, options, doc);
}

inline int32_t LoadBytes(const std::vector<uint8_t>& bytes, __ZRDoc** doc, __ZRImageFormatOptions* options = nullptr) {
  Owned<CFDataRef> data(CFDataCreate(nullptr, bytes.data(), static_cast<CFIndex>(bytes.size())));
  return Load(data, kZRImageFormatPSD, doc, options);
}

inline std::vector<uint8_t> Bytes(CFDataRef data) {
  if (!data) return {};
  const UInt8* at = CFDataGetBytePtr(data);
  return std::vector<uint8_t>(at, at + CFDataGetLength(data));
}

// Big-endian bytes of a hand-made file.
class ByteBuilder {
 public:
  ByteBuilder& U8(uint32_t v) {
    mBytes.push_back(static_cast<uint8_t>(v));
    return *this;
  }
  ByteBuilder& U16(uint32_t v) { return U8(v >> 8).U8(v); }
  ByteBuilder& U32(uint32_t v) { return U16(v >> 16).U16(v); }
  ByteBuilder& U64(uint64_t v) { return U32(static_cast<uint32_t>(v >> 32)).U32(static_cast<uint32_t>(v)); }
  ByteBuilder& Text(const char* text) {
    while (*text) U8(static_cast<uint8_t>(*text++));
    return *this;
  }
  ByteBuilder& Zeros(size_t count) {
    mBytes.insert(mBytes.end(), count, 0);
    return *this;
  }
  ByteBuilder& Append(const std::vector<uint8_t>& bytes) {
    mBytes.insert(mBytes.end(), bytes.begin(), bytes.end());
    return *this;
  }
  size_t Size() const { return mBytes.size(); }
  // Writes a 32-bit value at an earlier offset.
  void Patch32(size_t at, uint32_t v) {
    mBytes[at] = static_cast<uint8_t>(v >> 24);
    mBytes[at + 1] = static_cast<uint8_t>(v >> 16);
    mBytes[at + 2] = static_cast<uint8_t>(v >> 8);
    mBytes[at + 3] = static_cast<uint8_t>(v);
  }
  const std::vector<uint8_t>& Get() const { return mBytes; }

 private:
  std::vector<uint8_t> mBytes;
};

// A PSD header (version 1 unless given) of an RGB 8-bit image.
inline ByteBuilder& Header(ByteBuilder& b, uint32_t width, uint32_t height, uint32_t channels = 3,
                           uint32_t depth = 8, uint32_t mode = 3, uint32_t version = 1) {
  return b.Text("8BPS").U16(version).Zeros(6).U16(channels).U32(height).U32(width).U16(depth).U16(mode);
}

// ---- Files and outside programs ----------------------------------------------------------------

inline std::vector<uint8_t> ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// +1: the file URL of the path.
inline CFURLRef CreateFileURL(const std::string& path) {
  return CFURLCreateFromFileSystemRepresentation(nullptr, reinterpret_cast<const UInt8*>(path.c_str()),
                                                 static_cast<CFIndex>(path.size()), false);
}

// The test's private temporary folder.
inline std::string TempDir() { return std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp"; }

// The image's samples as raw outside decoders give them: 16-bit ones big-endian.
inline std::vector<uint8_t> BigEndianPixels(__ZRImage* image) {
  std::vector<uint8_t> bytes = Pixels(image);
  if (ZRImageGetDepth(image) == 16)
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) std::swap(bytes[i], bytes[i + 1]);
  return bytes;
}

inline __ZRImage* FirstLayerImage(__ZRDoc* doc) {
  return ZRDocGetLayerCount(doc) > 0 ? ZRLayerGetImage(ZRDocGetLayerAtIndex(doc, 0)) : nullptr;
}

}  // namespace fmttest
