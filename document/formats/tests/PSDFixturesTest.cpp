// PSD and PSB files written by other programs (data/make-fixtures.sh): GIMP's layered
// files and ImageMagick's flat and layered ones in grey, RGB and CMYK, 8 and 16 bits, RLE
// and ZIP.
#include "ZRTestPaths.h"
#include "FormatsTestSupport.h"

#include <ZRDocument/ZRMask.h>

#include <ZRCore/ZRFileMgr.h>

#include <string>

namespace {

using namespace fmttest;

// The name carries its extension and is relative to the test data folder itself. The format is not
// stated, so PSD and PSB fixtures go through the same call.
int32_t ReadFixture(const char* name, Doc& doc, __ZRImageFormatOptions* options = nullptr) {
  const std::string path = std::string(zrTestPath("ZR_FORMATS_TEST_DATA")) + "/" + name;
  Owned<CFURLRef> url(CFURLCreateFromFileSystemRepresentation(
      nullptr, reinterpret_cast<const UInt8*>(path.c_str()), static_cast<CFIndex>(path.size()), false));
  return ZRImageFormatCreateDocFromFile(url, nullptr, options, doc.out());
}

// One sample of plane p at (x, y) of an 8- or 16-bit image, as its 8-bit value.
uint32_t Sample8(__ZRImage* image, int32_t x, int32_t y, int32_t p) {
  // Reads one whole pixel with all its planes, 6 bytes for 16-bit RGB. Coordinates count from the
  // image's own corner, so (0, 0) of a layer's image is the layer's top left pixel, wherever it
  // lies on the canvas.
  const std::vector<uint8_t> bytes = [&] {
    std::vector<uint8_t> pixel(static_cast<size_t>(ZRImageGetNumPlanes(image)) * (ZRImageGetDepth(image) / 8));
    ZRImageRead(image, ZRRect{x, y, 1, 1}, 0, -1, pixel.data(), 0);
    return pixel;
  }();
  if (ZRImageGetDepth(image) == 8) return bytes[static_cast<size_t>(p)];
  uint16_t wide;
  // Copied rather than cast, because the byte buffer promises no alignment for a 16-bit read.
  std::memcpy(&wide, bytes.data() + p * 2, 2);
  // 257 maps the full 16-bit range onto 8 bits: 65535 / 257 = 255 and 10280 / 257 = 40. The
  // division rounds down, so 10279 gives 39.
  return wide / 257;
}

struct GimpFile {
  const char* name;
  ZRColorSpaceType space;
  int32_t depth;
  // One value per colour plane; its length decides how many planes are compared, three for RGB and
  // one for grey.
  std::vector<uint32_t> background;  // the background's colour at (0, 0)
};

TEST(PSDFixtures, GimpLayeredFiles) {
  const GimpFile files[] = {{"gimp-rgb8.psd", kZRColorSpaceRGB, 8, {40, 80, 120}},
                            {"gimp-rgb16.psd", kZRColorSpaceRGB, 16, {40, 80, 120}},
                            {"gimp-gray8.psd", kZRColorSpaceGray, 8, {77}}};
  for (const GimpFile& f : files) {
    SCOPED_TRACE(f.name);
    Doc doc;
    ASSERT_EQ(0, ReadFixture(f.name, doc));
    // Status 2 goes with a file whose layers were read; the ImageMagick test below shows status 1
    // for one opened as its composite.
    EXPECT_EQ(2, ZRDocGetStatus(doc));
    EXPECT_EQ(f.space, ZRDocGetColorSpaceType(doc));
    EXPECT_EQ(f.depth, ZRDocGetDepth(doc));
    EXPECT_TRUE(ZRRectEqual(ZRRect{0, 0, 24, 16}, ZRDocGetBounds(doc)));
    ASSERT_EQ(3, ZRDocGetLayerCount(doc));
    // Index 0 is the top of the stack, and the background comes last.
    __ZRLayer* blue = ZRDocGetLayerAtIndex(doc, 0);
    __ZRLayer* red = ZRDocGetLayerAtIndex(doc, 1);
    __ZRLayer* background = ZRDocGetLayerAtIndex(doc, 2);
    EXPECT_EQ("Blue hidden", Utf8(ZRLayerGetName(blue)));
    EXPECT_EQ("Red multiply", Utf8(ZRLayerGetName(red)));
    EXPECT_EQ("Background", Utf8(ZRLayerGetName(background)));
    EXPECT_EQ(0, ZRLayerGetVisible(blue));
    EXPECT_GT(ZRLayerGetVisible(red), 0);
    EXPECT_EQ(static_cast<ZRBlendMode>(ZRFourCharCode("scrn")), ZRLayerGetBlend(blue));
    // Blend keys are four characters long, so the trailing space is part of the key.
    EXPECT_EQ(static_cast<ZRBlendMode>(ZRFourCharCode("mul ")), ZRLayerGetBlend(red));
    // About half of 255; the tolerance allows for either way of rounding.
    EXPECT_NEAR(128, ZRLayerGetOpacity(red), 1);
    EXPECT_TRUE(ZRRectEqual(ZRRect{4, 3, 10, 6}, ZRLayerGetBounds(red)));
    EXPECT_TRUE(ZRRectEqual(ZRRect{14, 6, 8, 8}, ZRLayerGetBounds(blue)));
    for (size_t p = 0; p < f.background.size(); ++p)
      EXPECT_NEAR(f.background[p], Sample8(ZRLayerGetImage(background), 0, 0, static_cast<int32_t>(p)), 1) << p;
    if (f.space == kZRColorSpaceRGB) {
      // The mask is 0 at this very pixel, yet the colour is still there: masks are kept beside the
      // layer's image and not applied to it.
      EXPECT_EQ(220u, Sample8(ZRLayerGetImage(red), 0, 0, 0));
      // The last pixel of the 8 x 8 layer, so a plane that was shifted or cut short would show.
      EXPECT_EQ(250u, Sample8(ZRLayerGetImage(blue), 7, 7, 2));
    }
    // The red layer's mask hides its left half (5 columns).
    __ZRMask* mask = ZRLayerGetLayerMask(red);
    ASSERT_NE(nullptr, mask);
    EXPECT_TRUE(ZRRectEqual(ZRRect{4, 3, 10, 6}, ZRMaskGetBounds(mask)));
    EXPECT_EQ(0u, Sample8(ZRMaskGetImage(mask), 0, 0, 0));
    // Mask coordinates are relative to its bounds: column 5 is the first one shown, at canvas x =
    // 4 + 5 = 9.
    EXPECT_EQ(255u, Sample8(ZRMaskGetImage(mask), 5, 5, 0));
  }
}

// ImageMagick's layered files carry blend keys this program does not know: they open as
// their composite with status 1. Its single-image files keep their one layer.
TEST(PSDFixtures, ImageMagickFiles) {
  struct File {
    const char* name;
    int32_t status;
    int32_t layers;
    int32_t depth;
    ZRColorSpaceType space;
  };
  const File files[] = {{"im-rgb8-rle.psd", 1, 0, 8, kZRColorSpaceRGB},
                        {"im-rgb16-zip.psd", 1, 0, 16, kZRColorSpaceRGB},
                        {"im-rgb8.psb", 1, 0, 8, kZRColorSpaceRGB},
                        {"im-gray16-flat.psd", 2, 1, 16, kZRColorSpaceGray},
                        {"im-cmyk8-flat.psd", 2, 1, 8, kZRColorSpaceCMYK}};
  for (const File& f : files) {
    SCOPED_TRACE(f.name);
    Doc doc;
    ASSERT_EQ(0, ReadFixture(f.name, doc));
    EXPECT_EQ(f.status, ZRDocGetStatus(doc));
    EXPECT_EQ(f.layers, ZRDocGetLayerCount(doc));
    EXPECT_EQ(f.depth, ZRDocGetDepth(doc));
    EXPECT_EQ(f.space, ZRDocGetColorSpaceType(doc));
    // Covers both kinds of row in the table: files with no layers are checked through their
    // composite, flat ones through their single layer.
    __ZRImage* image = ZRDocGetCompositeOrFirstLayerImage(doc);
    ASSERT_NE(nullptr, image);
    EXPECT_EQ(24, ZRImageGetWidth(image));
    if (f.space == kZRColorSpaceRGB) {
      EXPECT_EQ(200u, Sample8(image, 0, 0, 0));
      // The bottom right corner of the 24 x 16 picture, checked in green, while the line above
      // checks red at the opposite corner.
      EXPECT_EQ(30u, Sample8(image, 23, 15, 1));
    }
    if (f.space == kZRColorSpaceGray) {
      EXPECT_EQ(255u, Sample8(image, 0, 0, 0));
      // Row 15 is the last one: the grey picture runs from white in the top row to black in the
      // bottom row.
      EXPECT_EQ(0u, Sample8(image, 0, 15, 0));
    }
  }
}

}  // namespace
