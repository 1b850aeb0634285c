// Shared helpers of the imaging tests: owners of the library's handles and small mask
// images made from and read back as vectors of samples.
#pragma once

#include <ZRImaging/ZRImagingBugModelSelector.h>
#include <ZRImaging/ZRPreviewBugModel.h>
#include <ZRImaging/ZRPreviewDataSource.h>
#include <ZRImaging/ZRPreviewLayer.h>
#include <ZRImaging/ZRPreviewMask.h>
#include <ZRImaging/ZRPreviewModel.h>

#include <ZRCore/ZRImage.h>

#include <ZRTestSupport.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace imagingtest {

using Image = zrtest::Held<__ZRImage, ZRImageRelease>;
using Model = zrtest::Held<__ZRPreviewModel, ZRPreviewModelRelease>;
using Layer = zrtest::Held<__ZRPreviewLayer, ZRPreviewLayerRelease>;
using Mask = zrtest::Held<__ZRPreviewMask, ZRPreviewMaskRelease>;
using DataSource = zrtest::Held<__ZRPreviewDataSource, ZRPreviewDataSourceRelease>;
using BugModel = zrtest::Held<__ZRPreviewBugModel, ZRPreviewBugModelRelease>;
using Selector = zrtest::Held<__ZRImagingBugModelSelector, ZRImagingBugModelSelectorRelease>;
using Iterator = zrtest::Held<__ZRImagingBugModelIterator, ZRImagingBugModelIteratorRelease>;

// A one-plane gray image of the given kind holding `samples` row by row (8 and 16 bits as
// integers, 32 bits as floats).
inline Image MakeMask(int32_t width, int32_t height, int32_t depth, const std::vector<double>& samples,
                      ZRImageDataSourceType kind = kZRImageDataSourceMemory) {
  Image image;
  EXPECT_EQ(ZRImageCreateWithParams2(ZRRect{0, 0, width, height}, depth, 1, kZRColorSpaceGray, 0, kind, image.out()),
            0);
  std::vector<uint8_t> bytes(samples.size() * static_cast<size_t>(depth / 8));
  for (size_t i = 0; i < samples.size(); ++i) {
    if (depth == 8) {
      bytes[i] = static_cast<uint8_t>(samples[i]);
    } else if (depth == 16) {
      const auto v = static_cast<uint16_t>(samples[i]);
      std::memcpy(&bytes[2 * i], &v, 2);
    } else {
      const auto v = static_cast<float>(samples[i]);
      std::memcpy(&bytes[4 * i], &v, 4);
    }
  }
  if (!samples.empty()) {
    EXPECT_EQ(ZRImageWrite2(image.get(), ZRRect{0, 0, width, height}, 0, -1, bytes.data(), 0, 0), 0);
  }
  return image;
}

// Every sample of plane 0 .. last, row by row, as doubles.
inline std::vector<double> Samples(__ZRImage* image) {
  const ZRRect bounds = ZRImageGetBounds(image);
  const int32_t depth = ZRImageGetDepth(image);
  const size_t count = static_cast<size_t>(bounds.width) * bounds.height * ZRImageGetNumPlanes(image);
  std::vector<uint8_t> bytes(count * static_cast<size_t>(depth / 8));
  EXPECT_EQ(ZRImageRead2(image, bounds, 0, -1, bytes.data(), 0, 0), 0);
  std::vector<double> samples(count);
  for (size_t i = 0; i < count; ++i) {
    if (depth == 8) {
      samples[i] = bytes[i];
    } else if (depth == 16) {
      uint16_t v;
      std::memcpy(&v, &bytes[2 * i], 2);
      samples[i] = v;
    } else {
      float v;
      std::memcpy(&v, &bytes[4 * i], 4);
      samples[i] = v;
    }
  }
  return samples;
}

// The full sample of a depth and the trimask's unknown sample.
inline double Full(int32_t depth) {
  return depth == 8 ? 255.0 : depth == 16 ? 65535.0 : 1.0;
}
inline double Unknown(int32_t depth) {
  return depth == 8 ? 128.0 : depth == 16 ? 32896.0 : static_cast<double>(128.0f / 255.0f);
}

}  // namespace imagingtest
