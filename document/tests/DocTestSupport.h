// Helpers of the document library's tests: holders that release what a test made, small
// images with known pixels and reading pixels back.
#pragma once

#include <ZRDocument/ZRChannel.h>
#include <ZRDocument/ZRDoc.h>
#include <ZRDocument/ZRLayer.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>

#include "ZRTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace doctest {

using zrtest::Cf;
using zrtest::Held;
using zrtest::Owned;
using zrtest::Utf8;

using Doc = Held<__ZRDoc, ZRDocRelease>;
using Layer = Held<__ZRLayer, ZRLayerRelease>;
using Image = Held<__ZRImage, ZRImageRelease>;

// +1: a tiled image of the size with `planes` planes of `depth` bits, every pixel `pixel`
// (one value per plane, at the image's sample width).
inline __ZRImage* MakeImage(ZRRect bounds, int32_t depth, int32_t planes, ZRColorSpaceType colorSpace,
                            const std::vector<uint32_t>& pixel) {
  __ZRImage* image = nullptr;
  if (ZRImageCreateWithParams2(bounds, depth, planes, colorSpace, 0, kZRImageDataSourceTiled, &image) != 0)
    return nullptr;
  const size_t sampleBytes = static_cast<size_t>(depth / 8);
  std::vector<uint8_t> row(static_cast<size_t>(bounds.width) * planes * sampleBytes);
  for (int32_t x = 0; x < bounds.width; ++x)
    for (int32_t p = 0; p < planes; ++p) {
      const uint32_t value = pixel[static_cast<size_t>(p)];
      uint8_t* sample = row.data() + (static_cast<size_t>(x) * planes + p) * sampleBytes;
      if (sampleBytes == 1) *sample = static_cast<uint8_t>(value);
      if (sampleBytes == 2) {
        const auto wide = static_cast<uint16_t>(value);
        std::memcpy(sample, &wide, 2);
      }
      if (sampleBytes == 4) std::memcpy(sample, &value, 4);
    }
  for (int32_t y = 0; y < bounds.height; ++y)
    ZRImageWrite(image, ZRRect{bounds.x, bounds.y + y, bounds.width, 1}, 0, -1, row.data(), 0);
  return image;
}

// The 8-bit samples of one pixel at (x, y) of the image's coordinates.
inline std::vector<uint8_t> Pixel8(__ZRImage* image, int32_t x, int32_t y) {
  std::vector<uint8_t> samples(static_cast<size_t>(ZRImageGetNumPlanes(image)));
  ZRImageRead(image, ZRRect{x, y, 1, 1}, 0, -1, samples.data(), 0);
  return samples;
}

// Writes the 8-bit samples of one pixel.
inline void SetPixel8(__ZRImage* image, int32_t x, int32_t y, const std::vector<uint8_t>& samples) {
  ZRImageWrite(image, ZRRect{x, y, 1, 1}, 0, -1, samples.data(), 0);
}

// The channel at the index of a channel array (lent).
inline CImageChannel* ChannelAt(CFArrayRef channels, CFIndex index) {
  return static_cast<CImageChannel*>(const_cast<void*>(CFArrayGetValueAtIndex(channels, index)));
}

// A document of the mode with the bounds.
inline __ZRDoc* MakeDoc(int16_t mode, ZRRect bounds) {
  __ZRDoc* doc = ZRDocCreate();
  ZRDocSetImageMode(doc, mode);
  ZRDocSetBounds(doc, bounds);
  return doc;
}

// Adds a layer of the document's mode over the bounds with one transparency channel and an
// image filled with `pixel`; lent.
inline __ZRLayer* AddFilledLayer(__ZRDoc* doc, const char* name, ZRRect bounds, const std::vector<uint32_t>& pixel,
                                 int32_t index = -1, bool target = false) {
  Owned<CFStringRef> layerName(Cf(name));
  __ZRLayer* layer = ZRDocAddLayerParams(doc, layerName, bounds, target, 1, 0, index);
  Image image(MakeImage(ZRRect{0, 0, bounds.width, bounds.height}, ZRDocGetDepth(doc),
                        static_cast<int32_t>(pixel.size()), ZRDocGetColorSpaceType(doc), pixel));
  ZRLayerSetImage(layer, image);
  return layer;
}

}  // namespace doctest
