// Merging changed layers into the one host layer, in process: 8-bit and 16-bit documents
// keep their precision, masks of either depth apply, and depths that cannot be blended
// are refused.
#include "../src/ProxyLayerComposite.h"

#include <ProxyProtocol/CProxyPluginAPI.h>

#include <ZRCore/ZRImage.h>
#include <ZRDocument/ZRDoc.h>
#include <ZRDocument/ZRLayer.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

namespace {

constexpr int kW = 64, kH = 8;
const ZRRect kBounds{0, 0, kW, kH};
// Lies inside the image with a margin on all sides, so one merge covers pixels under the mask and
// pixels beyond it, where the layer must show unmasked.
const ZRRect kMaskBounds{10, 2, 30, 4};

typedef std::function<double(int x, int y, int p)> Fill;

double maxOf(int depth) { return depth == 16 ? 65535.0 : 255.0; }
// A value as an image of that depth holds it.
double quantised(double v, int depth) { return std::lround(v * maxOf(depth)) / maxOf(depth); }

// Returns an image the caller must release, or null if it could not be made. `fill` is called with
// document coordinates, so a mask at x 10 is filled from x 10 and not from 0.
__ZRImage* makeImage(ZRRect bounds, int depth, int planes, bool alpha, const Fill& fill) {
  __ZRImage* image = nullptr;
  if (ZRImageCreateWithParams(bounds, depth, planes, &image) != 0) return nullptr;
  if (alpha) ZRImageSetTransparency(image, 1);
  for (int y = bounds.y; y < bounds.y + bounds.height; ++y) {
    // Each row is prepared in all three sample formats, and the depth then picks the one to write.
    std::vector<float> floats(static_cast<size_t>(bounds.width * planes));
    std::vector<uint16_t> wide(floats.size());
    std::vector<uint8_t> narrow(floats.size());
    for (int x = 0; x < bounds.width; ++x)
      for (int p = 0; p < planes; ++p) {
        const double v = fill(bounds.x + x, y, p);
        floats[static_cast<size_t>(x * planes + p)] = static_cast<float>(v);
        wide[static_cast<size_t>(x * planes + p)] = static_cast<uint16_t>(std::lround(v * 65535.0));
        narrow[static_cast<size_t>(x * planes + p)] = static_cast<uint8_t>(std::lround(v * 255.0));
      }
    // Rows of the image's own sample size.
    const ZRRect line{bounds.x, y, bounds.width, 1};
    const void* row = depth == 32 ? static_cast<const void*>(floats.data())
                      : depth == 16 ? static_cast<const void*>(wide.data())
                                    : static_cast<const void*>(narrow.data());
    // The row length is in bytes: 64 pixels of 3 planes at 16 bits take 384.
    const int32_t status = ZRImageWrite(image, line, 0, planes - 1, row, bounds.width * planes * (depth / 8));
    // EXPECT is used because the ASSERT macros of GoogleTest need a function that returns void.
    EXPECT_EQ(0, status);
  }
  return image;
}

// Reads all planes of one pixel and returns one of them. It handles only 16-bit and 8-bit images,
// which is enough because the 32-bit case ends before any sample is read.
double readSample(__ZRImage* image, int x, int y, int p) {
  const int planes = ZRImageGetNumPlanes(image);
  if (ZRImageGetDepth(image) == 16) {
    std::vector<uint16_t> px(static_cast<size_t>(planes));
    EXPECT_EQ(0, ZRImageRead(image, ZRRect{x, y, 1, 1}, 0, planes - 1, px.data(), planes * 2));
    return px[static_cast<size_t>(p)] / 65535.0;
  }
  std::vector<uint8_t> px(static_cast<size_t>(planes));
  EXPECT_EQ(0, ZRImageRead(image, ZRRect{x, y, 1, 1}, 0, planes - 1, px.data(), planes));
  return px[static_cast<size_t>(p)] / 255.0;
}

// Values that an 8-bit path would round away: steps of 1/65535 apart.
double baseAt(int x, int y, int p) { return (0x1234 + 97 * x + 331 * y + 7 * p) / 65535.0; }
// Over the whole image this runs from 39861 to 50023 in 16-bit steps, while baseAt stays at or
// below 13102. The layers differ at every pixel, so a missing or wrong blend shows.
double upperAt(int x, int y, int p) { return (0xC0DE - 151 * x + 89 * y + 13 * p) / 65535.0; }
double upperAlphaAt(int x, int y) { return (0x8001 + 211 * x - 37 * y) / 65535.0; }
// Within kMaskBounds the steps run from 22417 to 37307, so the mask is partial everywhere and
// neither hides the layer nor leaves it at full strength.
double maskAt(int x, int y) { return (0x4321 + 503 * x + 101 * y) / 65535.0; }

TEST(ProxyLayerCompositeTest, DepthsTable) {
  struct Case {
    const char* name;
    int depth;      // the document's layers
    int maskDepth;
    // The value ProxyCompositeLayers must return; any non-zero one also means that no image may
    // come back.
    int32_t result;
  };
  const Case cases[] = {
      {"8-bit", 8, 8, 0},
      {"16-bit keeps its precision", 16, 16, 0},
      {"16-bit with an 8-bit mask", 16, 8, 0},
      {"8-bit with a 16-bit mask", 8, 16, 0},
      {"32-bit is refused", 32, 8, 1025},
  };
  for (const Case& c : cases) {
    // Adds the case's name to a failure message, as all cases share the same assertions.
    SCOPED_TRACE(c.name);
    __ZRDoc* doc = ZRDocCreateWithParams(kBounds, kZRColorSpaceRGB, c.depth, 3, 1, 72.0, 72.0);
    ASSERT_NE(nullptr, doc);
    __ZRLayer* base = ZRDocAddLayerParams(doc, CFSTR("base"), kBounds, true, 0, 0, -1);
    __ZRLayer* upper = ZRDocAddLayerParams(doc, CFSTR("upper"), kBounds, false, 1, 0, -1);
    ASSERT_NE(nullptr, base);
    ASSERT_NE(nullptr, upper);
    __ZRImage* baseImage = makeImage(kBounds, c.depth, 3, false, baseAt);
    __ZRImage* upperImage = makeImage(kBounds, c.depth, 4, true, [](int x, int y, int p) {
      return p < 3 ? upperAt(x, y, p) : upperAlphaAt(x, y);
    });
    ASSERT_NE(nullptr, baseImage);
    ASSERT_NE(nullptr, upperImage);
    ZRLayerSetImage(base, baseImage);
    ZRLayerSetImage(upper, upperImage);
    // The test drops its own references here; the merge below reaches the images through the
    // layers.
    ZRImageRelease(baseImage);
    ZRImageRelease(upperImage);
    // A value between 0 and 255, so the opacity has to enter the result: 200 / 255 is about 0.784.
    ZRLayerSetOpacity(upper, 200);
    __ZRImage* mask = makeImage(kMaskBounds, c.maskDepth, 1, false, [](int x, int y, int) { return maskAt(x, y); });
    ASSERT_NE(nullptr, mask);
    ASSERT_EQ(0, ZRLayerCreateLayerMask2(upper, mask));
    ZRImageRelease(mask);

    __ZRImage* merged = nullptr;
    EXPECT_EQ(c.result, ProxyCompositeLayers(doc, base, {upper}, merged));
    if (c.result != 0) {
      EXPECT_EQ(nullptr, merged);
      ZRDocRelease(doc);
      continue;
    }
    ASSERT_NE(nullptr, merged);
    EXPECT_EQ(c.depth, ZRImageGetDepth(merged));
    // Within half a step of the result's depth of the exact blend of the stored values.
    const double tolerance = 0.5 / maxOf(c.depth) + 1e-9;
    // The largest error of all 1536 samples is kept and checked once, instead of one assertion per
    // sample.
    double worst = 0.0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        const bool inMask = x >= kMaskBounds.x && x < kMaskBounds.x + kMaskBounds.width && y >= kMaskBounds.y &&
                            y < kMaskBounds.y + kMaskBounds.height;
        // The mask is rounded at its own depth, not the layers', since that is what the merge
        // reads back.
        const double m = inMask ? quantised(maskAt(x, y), c.maskDepth) : 1.0;
        // With 16-bit images and mask, the pixel at x 10, y 2 has transparency 0.531, opacity
        // 0.784 and mask 0.342, so `a` is about 0.142. The base is opaque, so the expected colour
        // is a plain mix by `a` with no division.
        const double a = quantised(upperAlphaAt(x, y), c.depth) * (200 / 255.0) * m;
        for (int p = 0; p < 3; ++p) {
          const double expected =
              quantised(baseAt(x, y, p), c.depth) * (1.0 - a) + quantised(upperAt(x, y, p), c.depth) * a;
          worst = std::max(worst, std::fabs(readSample(merged, x, y, p) - expected));
        }
      }
    EXPECT_LE(worst, tolerance);
    ZRImageRelease(merged);
    ZRDocRelease(doc);
  }
}

}  // namespace
