// The ZRImage flat interface: creation of every kind and depth, the null-handle answers,
// clipped and unclipped rectangle access, native tiles, copies, crops, sub-images, mip
// levels and the conversions it hands out.
#include "ImageInterfaceTestSupport.h"

#include "IccProfileBytes.h"

#include "ZRColorProfile.h"
#include "ZRErrors.h"
#include "ZRFileMgr.h"
#include "ZRProgress.h"
#include "ZRStream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using namespace imageapitest;

namespace {

// Points the image manager at a cache folder of the test home before the first test and
// shuts it down after the last, as the application does at start-up and exit.
class ImageInterfaceEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    const std::string folder = TestFolder("image-cache");
    CFRef<CFStringRef> path(CFStringCreateWithCString(nullptr, folder.c_str(), kCFStringEncodingUTF8));
    CFRef<CFURLRef> url(ZRFileMgrCreateFileSystemRepresentation(path.get(), true));
    ZRImageSetCacheFolderPath(url.get());
  }
  void TearDown() override { EXPECT_EQ(ZRImageShutdown(), 0); }
};

const ::testing::Environment* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new ImageInterfaceEnvironment);

constexpr ZRImageDataSourceType kKinds[] = {kZRImageDataSourceTiledDefault, kZRImageDataSourceMemory,
                                            kZRImageDataSourceTiled, kZRImageDataSourceSolidFill};

// ---- Creation ---------------------------------------------------------------------------

TEST(ImageInterfaceCreate, EveryKindDepthAndPlaneCountGivesItsLayout) {
  const ZRRect bounds{-7, 11, 37, 23};
  for (ZRImageDataSourceType kind : kKinds) {
    for (int32_t depth : {8, 16, 32}) {
      for (int32_t planes : {1, 3, 4}) {
        SCOPED_TRACE(testing::Message() << "kind " << kind << " depth " << depth << " planes " << planes);
        ImageRef image;
        ASSERT_EQ(ZRImageCreateWithParams2(bounds, depth, planes, kZRColorSpaceRGB, 1, kind, image.out()), 0);
        ASSERT_NE(image.get(), nullptr);
        const ZRRect got = ZRImageGetBounds(image.get());
        EXPECT_EQ(got.x, bounds.x);
        EXPECT_EQ(got.y, bounds.y);
        EXPECT_EQ(got.width, bounds.width);
        EXPECT_EQ(got.height, bounds.height);
        EXPECT_EQ(ZRImageGetDepth(image.get()), depth);
        EXPECT_EQ(ZRImageGetNumPlanes(image.get()), planes);
        EXPECT_EQ(ZRImageGetPlaneBytes(image.get()), depth / 8);
        EXPECT_EQ(ZRImageGetColBytes(image.get()), depth / 8 * planes);
        EXPECT_EQ(ZRImageGetRowBytes(image.get()), int64_t{bounds.width} * (depth / 8) * planes);
        EXPECT_EQ(ZRImageGetLoPlane(image.get()), 0);
        EXPECT_EQ(ZRImageGetHiPlane(image.get()), planes - 1);
        EXPECT_EQ(ZRImageGetColorSpaceType(image.get()), kZRColorSpaceRGB);
        EXPECT_EQ(ZRImageGetTransparency(image.get()), 1);
        // 0 asks for the tiled kind, which reports 2.
        EXPECT_EQ(ZRImageGetDataSourceType(image.get()), kind == 0 ? kZRImageDataSourceTiled : kind);
        const bool memory = kind == kZRImageDataSourceMemory;
        const bool tiled = kind == kZRImageDataSourceTiled || kind == kZRImageDataSourceTiledDefault;
        EXPECT_EQ(ZRImageGetSize(image.get()), memory ? ZRImageGetRowBytes(image.get()) * bounds.height : 0);
        EXPECT_EQ(ZRImageLockBuffer(image.get()) != nullptr, memory);
        ZRImageUnlockBuffer(image.get());
        EXPECT_EQ(ZRImageIsTileBacked(image.get()), tiled);

        // What is written reads back, except from the placeholder, which holds nothing
        // and leaves the reader's buffer as it was.
        const ZRRect rect{bounds.x + 3, bounds.y + 2, 9, 5};
        const int64_t pixelBytes = depth / 8 * planes;
        const std::vector<uint8_t> written = PatternRect(rect, pixelBytes);
        ASSERT_EQ(ZRImageWrite2(image.get(), rect, 0, -1, written.data(), 0, 0), 0);
        std::vector<uint8_t> read(written.size(), 0xEE);
        ASSERT_EQ(ZRImageRead(image.get(), rect, 0, -1, read.data(), 0), 0);
        if (kind == kZRImageDataSourceSolidFill)
          EXPECT_EQ(read, std::vector<uint8_t>(written.size(), 0xEE));
        else
          EXPECT_EQ(read, written);
      }
    }
  }
}

TEST(ImageInterfaceCreate, DataSourceOutsideTheKindsIsRefusedWith1005) {
  for (ZRImageDataSourceType kind : {-1, 4, 5, 1000}) {
    SCOPED_TRACE(kind);
    LogCollector log;
    __ZRImage* out = ZRImageCreate();  // a live handle, so that a stale out would show
    __ZRImage* before = out;
    EXPECT_EQ(ZRImageCreateWithParams2(ZRRect{0, 0, 10, 10}, 8, 4, kZRColorSpaceRGB, 0, kind, &out),
              kZRBadArgumentErr);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(log.Events(kZRBadArgumentErr), 1);
    ZRImageRelease(before);
  }
  // The same through the parameter record.
  ZRImageCreateParams params{ZRRect{0, 0, 10, 10}, 8, 1, kZRColorSpaceGray, 0, 4};
  ImageRef image;
  EXPECT_EQ(ZRImageCreateWithParams3(&params, image.out()), kZRBadArgumentErr);
  EXPECT_EQ(image.get(), nullptr);
}

TEST(ImageInterfaceCreate, EmptySizesCreateNothing) {
  for (ZRRect bounds : {ZRRect{0, 0, 0, 10}, ZRRect{0, 0, 10, 0}, ZRRect{0, 0, -5, 10}}) {
    for (ZRImageDataSourceType kind : kKinds) {
      ImageRef image;
      EXPECT_EQ(ZRImageCreateWithParams2(bounds, 8, 1, 0, 0, kind, image.out()), kZRBadArgumentErr);
      EXPECT_EQ(image.get(), nullptr);
    }
  }
}

TEST(ImageInterfaceCreate, CreateParamsRoundTripAndDefaults) {
  ImageRef image;
  ASSERT_EQ(ZRImageCreateWithParams2(ZRRect{5, 6, 70, 80}, 16, 3, kZRColorSpaceCMYK, 1, kZRImageDataSourceMemory,
                                     image.out()),
            0);
  ZRImageCreateParams params{};
  ASSERT_EQ(ZRImageGetCreateParams(image.get(), &params), 0);
  EXPECT_EQ(params.bounds.x, 5);
  EXPECT_EQ(params.bounds.height, 80);
  EXPECT_EQ(params.depth, 16);
  EXPECT_EQ(params.planes, 3);
  EXPECT_EQ(params.colorSpace, kZRColorSpaceCMYK);
  EXPECT_EQ(params.transparency, 1);
  EXPECT_EQ(params.dataSourceType, kZRImageDataSourceMemory);
  ImageRef twin;
  ASSERT_EQ(ZRImageCreateWithParams3(&params, twin.out()), 0);
  ZRImageCreateParams again{};
  ASSERT_EQ(ZRImageGetCreateParams(twin.get(), &again), 0);
  EXPECT_EQ(std::memcmp(&params, &again, sizeof params), 0);

  // The short form: tiled, colour space 0, opaque.
  ImageRef plain;
  ASSERT_EQ(ZRImageCreateWithParams(ZRRect{0, 0, 4, 4}, 8, 2, plain.out()), 0);
  EXPECT_EQ(ZRImageGetDataSourceType(plain.get()), kZRImageDataSourceTiled);
  EXPECT_EQ(ZRImageGetColorSpaceType(plain.get()), 0);
  EXPECT_EQ(ZRImageGetTransparency(plain.get()), 0);
  // A new record: padding -2, id 0, mip level 0, and the next internal id.
  EXPECT_EQ(ZRImageGetPadding(plain.get()), -2);
  EXPECT_EQ(ZRImageGetID(plain.get()), 0);
  EXPECT_EQ(ZRImageGetMipLevel(plain.get()), 0);
  ImageRef next;
  ASSERT_EQ(ZRImageCreateWithParams(ZRRect{0, 0, 4, 4}, 8, 2, next.out()), 0);
  EXPECT_EQ(ZRImageGetInternalID(next.get()), ZRImageGetInternalID(plain.get()) + 1);
}

TEST(ImageInterfaceCreate, FieldsKeepWhatIsSet) {
  ImageRef image;
  ASSERT_EQ(ZRImageCreateWithParams2(ZRRect{0, 0, 8, 8}, 8, 4, kZRColorSpaceRGB, 0, 1, image.out()), 0);
  ZRImageSetPadding(image.get(), -3);
  EXPECT_EQ(ZRImageGetPadding(image.get()), -3);  // sign-extended
  ZRImageSetRate(image.get(), 2.5);
  EXPECT_EQ(ZRImageGetRate(image.get()), 2.5);
  ZRImageSetType(image.get(), 5);
  EXPECT_EQ(ZRImageGetType(image.get()), 5);
  ZRImageSetID(image.get(), 42);
  EXPECT_EQ(ZRImageGetID(image.get()), 42);
  int anchor = 0;
  ZRImageSetRefCon(image.get(), &anchor);
  EXPECT_EQ(ZRImageGetRefCon(image.get()), &anchor);
  ZRImageSetRefCon2(image.get(), 9);
  EXPECT_EQ(ZRImageGetRefCon2(image.get()), 9);
  ZRImageSetMipLevel(image.get(), 3);
  EXPECT_EQ(ZRImageGetMipLevel(image.get()), 3);
  ZRImageSetColorSpaceType(image.get(), kZRColorSpaceGray);
  EXPECT_EQ(ZRImageGetColorSpaceType(image.get()), kZRColorSpaceGray);
  ZRImageSetTransparency(image.get(), 1);
  EXPECT_EQ(ZRImageGetTransparency(image.get()), 1);
  // The sample size sets the depth with it and nothing else.
  ZRImageSetPlaneBytes(image.get(), 2);
  EXPECT_EQ(ZRImageGetPlaneBytes(image.get()), 2);
  EXPECT_EQ(ZRImageGetDepth(image.get()), 16);
  EXPECT_EQ(ZRImageGetColBytes(image.get()), 4);
  EXPECT_EQ(ZRImageRetain(image.get()), image.get());
  ZRImageRelease(image.get());
}

TEST(ImageInterfaceCreate, MemoryImageOverALentBuffer) {
  std::vector<uint8_t> pixels(6 * 4 * 3, 0);
  ImageRef image;
  ASSERT_EQ(ZRImageCreateMemory(ZRRect{10, 20, 6, 4}, 8, 3, kZRColorSpaceRGB, 0, pixels.data(), image.out()), 0);
  EXPECT_EQ(ZRImageLockBuffer(image.get()), pixels.data());
  EXPECT_EQ(ZRImageGetDataSourceType(image.get()), kZRImageDataSourceMemory);
  const ZRRect bounds = ZRImageGetBounds(image.get());
  ASSERT_TRUE(FillPattern(image.get()));
  EXPECT_EQ(pixels, PatternRect(bounds, 3));
  // The caller's buffer is never reallocated.
  EXPECT_EQ(ZRImageAdjustBounds(image.get(), ZRRect{10, 20, 12, 4}, 0, 2), kZRLentBufferErr);

  ImageRef none;
  EXPECT_EQ(ZRImageCreateMemory(ZRRect{0, 0, 6, 4}, 8, 3, 0, 0, nullptr, none.out()), kZRBadArgumentErr);
  EXPECT_EQ(none.get(), nullptr);
}

// ---- Null handles -------------------------------------------------------------------------

TEST(ImageInterfaceNull, NullHandlesAreLoggedAndAnsweredNeutrally) {
  uint8_t buffer[16] = {};
  __ZRImage* out = nullptr;
  __ZRTile* tile = nullptr;
  ImageRef image;
  ASSERT_EQ(ZRImageCreateWithParams2(ZRRect{0, 0, 2, 2}, 8, 1, 0, 0, 1, image.out()), 0);
  struct Case {
    const char* name;
    std::function<int64_t()> call;
    int64_t expected;
  };
  const Case cases[] = {
      {"GetTransparency", [] { return ZRImageGetTransparency(nullptr); }, kZRBadArgumentErr},
      {"GetID", [] { return ZRImageGetID(nullptr); }, -1},
      {"GetInternalID", [] { return ZRImageGetInternalID(nullptr); }, -1},
      {"GetRefCon2", [] { return ZRImageGetRefCon2(nullptr); }, -1},
      {"GetWidth", [] { return ZRImageGetWidth(nullptr); }, 0},
      {"GetDepth", [] { return ZRImageGetDepth(nullptr); }, 0},
      {"GetNumPlanes", [] { return ZRImageGetNumPlanes(nullptr); }, 0},
      {"GetBounds",
       [] {
         const ZRRect bounds = ZRImageGetBounds(nullptr);
         return int64_t{bounds.x} | bounds.y | bounds.width | bounds.height;
       },
       0},
      {"Retain", [] { return ZRImageRetain(nullptr) == nullptr ? 0 : 1; }, 0},
      {"Read2", [&] { return ZRImageRead2(nullptr, ZRRect{0, 0, 1, 1}, 0, -1, buffer, 0, 0); }, kZRBadArgumentErr},
      {"Read2 buffer", [&] { return ZRImageRead2(image.get(), ZRRect{0, 0, 1, 1}, 0, -1, nullptr, 0, 0); },
       kZRBadArgumentErr},
      {"Write buffer", [&] { return ZRImageWrite(image.get(), ZRRect{0, 0, 1, 1}, 0, -1, nullptr, 0); },
       kZRBadArgumentErr},
      {"Blit destination",
       [&] { return ZRImageBlit(image.get(), ZRRect{0, 0, 2, 2}, nullptr, ZRRect{0, 0, 2, 2}, 0); },
       kZRBadArgumentErr},
      {"CreateCopy", [&] { return ZRImageCreateCopy(nullptr, &out); }, kZRBadArgumentErr},
      {"GetNativeTile", [&] { return ZRImageGetNativeTile(nullptr, 0, 0, &tile); }, kZRBadArgumentErr},
      {"IsTileBacked", [] { return ZRImageIsTileBacked(nullptr) ? 1 : 0; }, 0},
      {"SetKeepResident", [] { return ZRImageSetKeepResident(nullptr, 1) ? 1 : 0; }, 0},
      {"Equal", [&] { return ZRImageEqual(image.get(), nullptr) ? 1 : 0; }, 0},
      // Saving a missing image writes nothing, so it is a failure.
      {"SaveToStream", [] { return ZRImageSaveToStream(nullptr, nullptr); }, kZRBadArgumentErr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LogCollector log;
    EXPECT_EQ(c.call(), c.expected);
    EXPECT_EQ(log.Events(kZRBadArgumentErr), 1);
  }
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(tile, nullptr);
}

// ---- Rectangle access -----------------------------------------------------------------------

struct ClipCase {
  ZRRect bounds;
  ZRRect rect;
  ZRRect clipped;  // width 0: nothing moves
  bool logged;
};

const ClipCase kClipCases[] = {
    {{0, 0, 100, 100}, {-10, 0, 20, 20}, {0, 0, 10, 20}, true},
    {{0, 0, 100, 100}, {90, 95, 20, 20}, {90, 95, 10, 5}, true},
    {{50, 60, 100, 100}, {40, 60, 20, 20}, {50, 60, 10, 20}, true},
    {{0, 0, 100, 100}, {10, 10, 5, 5}, {10, 10, 5, 5}, false},
    {{0, 0, 100, 100}, {200, 0, 10, 10}, {200, 0, 0, 0}, true},
    {{0, 0, 100, 100}, {-2147483647, -5, 2147483647, 10}, {0, 0, 0, 0}, true},
    {{0, 0, 100, 100}, {3, 3, 0, 7}, {3, 3, 0, 0}, false},
};

std::string BoundsFailureText(const ZRRect& r, const ZRRect& b) {
  char text[200];
  std::snprintf(text, sizeof text, "Bounds check failure - r x:%d y:%d w:%d h:%d bounds x:%d y:%d w:%d h:%d", r.x, r.y,
                r.width, r.height, b.x, b.y, b.width, b.height);
  return text;
}

TEST(ImageInterfacePixels, Read2ClipsToTheBoundsIntoTheBufferStart) {
  for (ZRImageDataSourceType kind : {kZRImageDataSourceMemory, kZRImageDataSourceTiled}) {
    for (const ClipCase& c : kClipCases) {
      SCOPED_TRACE(testing::Message() << "kind " << kind << " rect " << c.rect.x << "," << c.rect.y);
      ImageRef image;
      ASSERT_EQ(ZRImageCreateWithParams2(c.bounds, 8, 1, kZRColorSpaceGray, 0, kind, image.out()), 0);
      ASSERT_TRUE(FillPattern(image.get()));
      const int32_t rowBytes = std::max(1, std::min(c.rect.width, 64));
      std::vector<uint8_t> buffer(static_cast<size_t>(rowBytes) * 32, 0xEE);
      LogCollector log;
      ASSERT_EQ(ZRImageRead2(image.get(), c.rect, 0, -1, buffer.data(), rowBytes, 0), 0);
      EXPECT_EQ(log.Containing(BoundsFailureText(c.rect, c.bounds)), c.logged ? 1 : 0);
      EXPECT_EQ(log.Containing("Begin Stack Dump"), c.logged ? 1 : 0);
      for (int32_t row = 0; row < 32; ++row) {
        for (int32_t col = 0; col < rowBytes; ++col) {
          const bool inside = row < c.clipped.height && col < c.clipped.width;
          const uint8_t expected = inside ? PatternByte(c.clipped.x + col, c.clipped.y + row, 0) : 0xEE;
          ASSERT_EQ(buffer[static_cast<size_t>(row) * rowBytes + col], expected) << row << "," << col;
        }
      }
    }
  }
}

TEST(ImageInterfacePixels, WriteClipsToTheBoundsFromTheBufferStart) {
  for (ZRImageDataSourceType kind : {kZRImageDataSourceMemory, kZRImageDataSourceTiled}) {
    for (const ClipCase& c : kClipCases) {
      SCOPED_TRACE(testing::Message() << "kind " << kind << " rect " << c.rect.x << "," << c.rect.y);
      ImageRef image;
      ASSERT_EQ(ZRImageCreateWithParams2(c.bounds, 8, 1, kZRColorSpaceGray, 0, kind, image.out()), 0);
      ASSERT_TRUE(FillPattern(image.get()));
      const int32_t rowBytes = std::max(1, std::min(c.rect.width, 64));
      std::vector<uint8_t> buffer(static_cast<size_t>(rowBytes) * 32);
      for (size_t i = 0; i < buffer.size(); ++i) buffer[i] = static_cast<uint8_t>(200 + i % 50);
      LogCollector log;
      ASSERT_EQ(ZRImageWrite(image.get(), c.rect, 0, -1, buffer.data(), rowBytes), 0);
      EXPECT_EQ(log.Containing(BoundsFailureText(c.rect, c.bounds)), c.logged ? 1 : 0);
      const std::vector<uint8_t> now = ReadRect(image.get(), c.bounds);
      ASSERT_FALSE(now.empty());
      for (int32_t y = c.bounds.y; y < c.bounds.y + c.bounds.height; ++y) {
        for (int32_t x = c.bounds.x; x < c.bounds.x + c.bounds.width; ++x) {
          const int32_t col = x - c.clipped.x;
          const int32_t row = y - c.clipped.y;
          const bool written = col >= 0 && row >= 0 && col < c.clipped.width && row < c.clipped.height;
          const uint8_t expected =
              written ? buffer[static_cast<size_t>(row) * rowBytes + col] : PatternByte(x, y, 0);
          ASSERT_EQ(now[static_cast<size_t>(y - c.bounds.y) * c.bounds.width + (x - c.bounds.x)], expected)
              << x << "," << y;
        }
      }
    }
  }
}

TEST(ImageInterfacePixels, UnclippedFormsPassTheRecordsRefusalOn) {
  for (ZRImageDataSourceType kind : {kZRImageDataSourceMemory, kZRImageDataSourceTiled}) {
    SCOPED_TRACE(kind);
    ImageRef image;
    ASSERT_EQ(ZRImageCreateWithParams2(ZRRect{0, 0, 100, 100}, 8, 1, 1, 0, kind, image.out()), 0);
    ASSERT_TRUE(FillPattern(image.get()));
    std::vector<uint8_t> buffer(400, 0xEE);
    EXPECT_EQ(ZRImageRead(image.get(), ZRRect{-10, 0, 20, 20}, 0, -1, buffer.data(), 20), kZRBadArgumentErr);
    EXPECT_EQ(ZRImageWrite2(image.get(), ZRRect{90, 90, 20, 20}, 0, -1, buffer.data(), 20, 0), kZRBadArgumentErr);
    EXPECT_EQ(ZRImageRead(image.get(), ZRRect{0, 0, 10, 10}, 3, 3, buffer.data(), 0), kZRBadArgumentErr);
    EXPECT_EQ(ReadRect(image.get(), ZRRect{0, 0, 100, 100}), PatternRect(ZRRect{0, 0, 100, 100}, 1));
  }
}

TEST(ImageInterfacePixels, PlaneRangesAndSampleFlags) {
  ImageRef image;
  ASSERT_EQ(ZRImageCreateWithParams2(ZRRect{0, 0, 4, 2}, 16, 4, kZRColorSpaceRGB, 1, 2, image.out()), 0);
  // 8-bit samples written into planes 1..2 of a 16-bit image become b * 257.
  const uint8_t eight[4 * 2 * 2] = {255, 1, 0, 128, 7, 9, 200, 100, 255, 1, 0, 128, 7, 9, 200, 100};
  ASSERT_EQ(ZRImageWrite2(image.get(), ZRRect{0, 0, 4, 2}, 1, 2, eight, 0, kZRImageIOWrite8Into16), 0);
  uint16_t sixteen[4 * 2 * 2] = {};
  ASSERT_EQ(ZRImageRead2(image.get(), ZRRect{0, 0, 4, 2}, 1, 2, sixteen, 0, 0), 0);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(sixteen[i], eight[i] * 257) << i;
  // Reading with flag 16 gives the high bytes back.
  uint8_t high[16] = {};
  ASSERT_EQ(ZRImageRead2(image.get(), ZRRect{0, 0, 4, 2}, 1, 2, high, 0, kZRImageIORead16As8), 0);
  EXPECT_EQ(std::memcmp(high, eight, sizeof high), 0);
}

TEST(ImageInterfacePixels, TilesAsScratchRectangles) {
  ImageRef image;
  ASSERT_EQ(ZRImageCreateWithParams2(ZRRect{0, 0, 600, 40}, 8, 3, kZRColorSpaceRGB, 0, 2, image.out()), 0);
  ASSERT_TRUE(FillPattern(image.get()));
  // A tile without a layout takes the image's pixel size and gets memory.
  TileRef tile(ZRTileCreate());
  ZRTileSetBounds(tile.get(), 500, 10, 30, 4);
  ASSERT_EQ(ZRImageGetImageTile(image.get(), tile.get()), 0);
  EXPECT_EQ(ZRTileGetColBytes(tile.get()), 3);
  EXPECT_EQ(ZRTileGetRowBytes(tile.get()), 90);
  const std::vector<uint8_t> expected = PatternRect(ZRRect{500, 10, 30, 4}, 3);
  EXPECT_EQ(std::memcmp(ZRTileGetDataPtr(tile.get()), expected.data(), expected.size()), 0);
  // Written elsewhere, the same pixels arrive there.
  ZRTileSetBounds(tile.get(), 0, 0, 30, 4);
  ASSERT_EQ(ZRImageSetImageTile(image.get(), tile.get()), 0);
  EXPECT_EQ(ReadRect(image.get(), ZRRect{0, 0, 30, 4}), expected);
  // One plane only, with flags.
  TileRef green(ZRTileCreateWithParams(500, 10, 30, 4, 1, 8, true));
  ASSERT_EQ(ZRImageGetImageTile2(image.get(), green.get(), 1, 1, 0), 0);
  const auto* bytes = static_cast<const uint8_t*>(ZRTileGetDataPtr(green.get()));
  EXPECT_EQ(bytes[0], PatternByte(500, 10, 1));
  EXPECT_EQ(bytes[31], PatternByte(501, 11, 1));
}

TEST(ImageInterfacePixels, NativeTilesOfATiledImage) {
  ImageRef image;
  ASSERT_EQ(ZRImageCreateWithParams2(ZRRect{0, 0, 1000, 500}, 8, 4, kZRColorSpaceRGB, 1, 2, image.out()), 0);
  __ZRTile* tile = nullptr;
  ASSERT_EQ(ZRImageGetNativeTile(image.get(), 0, 1, &tile), 0);
  ASSERT_NE(tile, nullptr);
  const ZRRect rect = ZRTileGetBounds(tile);
  EXPECT_EQ(rect.x, 512);
  EXPECT_EQ(rect.y, 0);
  EXPECT_EQ(rect.width, 512);
  EXPECT_EQ(rect.height, 512);
  EXPECT_NE(ZRTileGetLock(tile), 0);
  EXPECT_TRUE(ZRImageTileInUse(image.get()));
  // Heap memory: the transfer dictionary carries no pixels.
  {
    CFRef<CFDictionaryRef> info(ZRTileGetInfoCopy(tile));
    EXPECT_FALSE(CFDictionaryContainsKey(info.get(), CFSTR("raw")));
  }
  auto* pixels = static_cast<uint8_t*>(ZRTileGetDataPtr(tile));
  ASSERT_NE(pixels, nullptr);
  const uint8_t pixel[4] = {11, 22, 33, 44};
  std::memcpy(pixels + (5 * 512 + 3) * 4, pixel, 4);
  ZRTileSetDirty(tile, true);
  ZRTileReleaseUse(tile);
  EXPECT_FALSE(ZRImageTileInUse(image.get()));
  EXPECT_EQ(ZRTileGetLock(tile), 0);
  EXPECT_EQ(ReadRect(image.get(), ZRRect{515, 5, 1, 1}), std::vector<uint8_t>(pixel, pixel + 4));
  EXPECT_TRUE(ZRImageGetTileLoaded(image.get(), 0, 1));
  EXPECT_FALSE(ZRImageGetTileLoaded(image.get(), 0, 0));

  // Outside the grid: -1 and no tile.
  tile = reinterpret_cast<__ZRTile*>(&image);
  EXPECT_EQ(ZRImageGetNativeTile(image.get(), 0, 2, &tile), kZRNoTileErr);
  EXPECT_EQ(tile, nullptr);
  EXPECT_EQ(ZRImageGetNativeTile2(image.get(), 1, 0, 0, &tile), kZRNoTileErr);
  EXPECT_EQ(tile, nullptr);
  // Asked not to load, the tile comes without memory.
  ASSERT_EQ(ZRImageGetNativeTile2(image.get(), 0, 0, kZRNativeTileDoNotLoad, &tile), 0);
  EXPECT_EQ(ZRTileGetDataPtr(tile), nullptr);
  ZRTileReleaseUse(tile);
}

TEST(ImageInterfacePixels, UntiledKindsHaveNoNativeTiles) {
  for (ZRImageDataSourceType kind : {kZRImageDataSourceMemory, kZRImageDataSourceSolidFill}) {
    SCOPED_TRACE(kind);
    ImageRef image;
    ASSERT_EQ(ZRImageCreateWithParams2(ZRRect{0, 0, 10, 10}, 8, 4, 2, 0, kind, image.out()), 0);
    __ZRTile* tile = reinterpret_cast<__ZRTile*>(&image);
    EXPECT_EQ(ZRImageGetNativeTile(image.get(), 0, 0, &tile), kZRNotSupportedErr);
    EXPECT_EQ(tile, nullptr);
    EXPECT_FALSE(ZRImageIsTileBacked(image.get()));
    EXPECT_TRUE(ZRImageGetTileLoaded(image.get(), 0, 0));
    EXPECT_FALSE(ZRImageTileInUse(image.get()));
  }
}

TEST(ImageInterfacePixels, KeepResidentAnswersFalseOnSuccessAndPurgeKeepsPixels) {
  for (ZRImageDataSourceType kind : {kZRImageDataSourceMemory, kZRImageDataSourceTiled}) {
    SCOPED_TRACE(kind);
    ImageRef image;
    ASSERT_EQ(ZRImageCreateWithParams2(ZRRect{0, 0, 700, 20}, 8, 2, 1, 0, kind, image.out()), 0);
    ASSERT_TRUE(FillPattern(image.get()));
    EXPECT_FALSE(ZRImageSetKeepResident(image.get(), 1));
    EXPECT_FALSE(ZRImageSetKeepResident(image.get(), 0));
    EXPECT_EQ(ZRImagePurge(image.get()), 0);
    if (kind == kZRImageDataSourceTiled) {
      EXPECT_FALSE(ZRImageGetTileLoaded(image.get(), 0, 1));
    }
    EXPECT_EQ(ReadRect(image.get(), ZRRect{0, 0, 700, 20}), PatternRect(ZRRect{0, 0, 700, 20}, 2));
  }
}

// ---- Images from images -------------------------------------------------------------------

TEST(ImageInterfaceDerive, CopiesAreDeepAndOfTheSameKind) {
  for (ZRImageDataSourceType kind : {kZRImageDataSourceMemory, kZRImageDataSourceTiled}) {
    for (int32_t depth : {8, 16, 32}) {
      SCOPED_TRACE(testing::Message() << kind << " " << depth);
      ImageRef image;
      ASSERT_EQ(ZRImageCreateWithParams2(ZRRect{3, 4, 530, 9}, depth, 3, 2, 0, kind, image.out()), 0);
      ASSERT_TRUE(FillPattern(image.get()));
      ZRImageSetType(image.get(), 4);
      ImageRef copy;
      ASSERT_EQ(ZRImageCreateCopy(image.get(), copy.out()), 0);
      ASSERT_NE(copy.get(), image.get());
      EXPECT_EQ(ZRImageGetDataSourceType(copy.get()), kind);
      EXPECT_EQ(ZRImageGetType(copy.get()), 4);
      EXPECT_TRUE(ZRImageEqual(image.get(), copy.get()));
      ASSERT_TRUE(FillPattern(copy.get(), 1));
      EXPECT_FALSE(ZRImageEqual(image.get(), copy.get()));
      EXPECT_EQ(ReadRect(image.get(), ZRRect{3, 4, 530, 9}), PatternRect(ZRRect{3, 4, 530, 9}, depth / 8 * 3));
    }
  }
}

TEST(ImageInterfaceDerive, CropHoldsThePartInsideAndTheFillElsewhere) {
  ImageRef image;
  ASSERT_EQ(ZRImageCreateWithParams2(ZRRect{0, 0, 100, 100}, 8, 4, 2, 1, 1, image.out()), 0);
  ASSERT_TRUE(FillPattern(image.get()));
  ImageRef crop;
  ASSERT_EQ(ZRImageCreateCrop(image.get(), ZRRect{90, 90, 20, 20}, crop.out()), 0);
  const ZRRect bounds = ZRImageGetBounds(crop.get());
  EXPECT_EQ(bounds.x, 0);
  EXPECT_EQ(bounds.y, 0);
  EXPECT_EQ(bounds.width, 20);
  EXPECT_EQ(bounds.height, 20);
  EXPECT_EQ(ZRImageGetDataSourceType(crop.get()), kZRImageDataSourceMemory);
  const std::vector<uint8_t> pixels = ReadRect(crop.get(), bounds);
  ASSERT_EQ(pixels.size(), 20u * 20 * 4);
  for (int32_t y = 0; y < 20; ++y) {
    for (int32_t x = 0; x < 20; ++x) {
      for (int32_t b = 0; b < 4; ++b) {
        const uint8_t expected = x < 10 && y < 10 ? PatternByte(90 + x, 90 + y, b) : (b == 0 ? 255 : 0);
        ASSERT_EQ(pixels[(static_cast<size_t>(y) * 20 + x) * 4 + b], expected) << x << "," << y << "," << b;
      }
    }
  }
}

TEST(ImageInterfaceDerive, SubImageKeepsTheRectangleAsItsBounds) {
  ImageRef image;
  ASSERT_EQ(ZRImageCreateWithParams2(ZRRect{0, 0, 120, 90}, 16, 2, 1, 1, 2, image.out()), 0);
  ASSERT_TRUE(FillPattern(image.get()));
  const ZRRect rect{10, 20, 30, 40};
  ImageRef piece;
  ASSERT_EQ(ZRImageCreateSubImageFromImage(image.get(), rect, piece.out()), 0);
  const ZRRect bounds = ZRImageGetBounds(piece.get());
  EXPECT_EQ(bounds.x, 10);
  EXPECT_EQ(bounds.y, 20);
  EXPECT_EQ(bounds.width, 30);
  EXPECT_EQ(bounds.height, 40);
  EXPECT_EQ(ZRImageGetDataSourceType(piece.get()), kZRImageDataSourceTiled);
  EXPECT_EQ(ZRImageGetTransparency(piece.get()), 1);
  EXPECT_EQ(ReadRect(piece.get(), rect), ReadRect(image.get(), rect));
  // ZRImageGetImage hands the same rectangle to another image.
  ImageRef target;
  ASSERT_EQ(ZRImageCreateWithParams2(ZRRect{0, 0, 120, 90}, 16, 2, 1, 1, 1, target.out()), 0);
  ASSERT_EQ(ZRImageGetImage(image.get(), rect, target.get()), 0);
  EXPECT_EQ(ReadRect(target.get(), rect), ReadRect(image.get(), rect));
}

TEST(ImageInterfaceDerive, MemImageIsTheImageItselfOrAMemoryCopy) {
  ImageRef memory;
  ASSERT_EQ(ZRImageCreateWithParams2(ZRRect{0, 0, 20, 10}, 8, 3, 2, 0, 1, memory.out()), 0);
  ImageRef same;
  ASSERT_EQ(ZRImageCreateMemImageFromImage(memory.get(), same.out()), 0);
  EXPECT_EQ(same.get(), memory.get());

  ImageRef tiled;
  ASSERT_EQ(ZRImageCreateWithParams2(ZRRect{5, 5, 600, 10}, 8, 3, 2, 0, 2, tiled.out()), 0);
  ASSERT_TRUE(FillPattern(tiled.get()));
  ImageRef copy;
  ASSERT_EQ(ZRImageCreateMemImageFromImage(tiled.get(), copy.out()), 0);
  EXPECT_EQ(ZRImageGetDataSourceType(copy.get()), kZRImageDataSourceMemory);
  ASSERT_NE(ZRImageLockBuffer(copy.get()), nullptr);
  EXPECT_EQ(std::memcmp(ZRImageLockBuffer(copy.get()), PatternRect(ZRRect{5, 5, 600, 10}, 3).data(), 600 * 10 * 3), 0);
  EXPECT_TRUE(ZRImageEqual(copy.get(), tiled.get()));
}

TEST(ImageInterfaceDerive, MipChainsStopAtTheFirstEmptyLevel) {
  struct MipCase {
    int32_t width, height;
    std::vector<ZRSize> levels;
  };
  const MipCase cases[] = {
      {1000, 1, {{1000, 1}, {500, 1}}},
      {64, 32, {{64, 32}, {32, 16}, {16, 8}, {8, 4}, {4, 2}, {2, 1}, {1, 1}}},
      {3, 3, {{3, 3}, {2, 2}, {1, 1}}},
  };
  for (const MipCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
    ImageRef image;
    ASSERT_EQ(ZRImageCreateWithParams2(ZRRect{0, 0, c.width, c.height}, 8, 4, 2, 1, 1, image.out()), 0);
    ASSERT_EQ(ZRImageFill(image.get(), 77), 0);
    CFArrayRef mips = nullptr;
    ASSERT_EQ(ZRImageCreateMips(image.get(), &mips), 0);
    CFRef<CFArrayRef> held(mips);
    ASSERT_EQ(CFArrayGetCount(mips), static_cast<CFIndex>(c.levels.size()));
    EXPECT_EQ(CFArrayGetValueAtIndex(mips, 0), image.get());
    for (size_t level = 1; level < c.levels.size(); ++level) {
      auto* mip = static_cast<__ZRImage*>(const_cast<void*>(CFArrayGetValueAtIndex(mips, static_cast<CFIndex>(level))));
      EXPECT_EQ(ZRImageGetWidth(mip), c.levels[level].width) << level;
      EXPECT_EQ(ZRImageGetHeight(mip), c.levels[level].height) << level;
      EXPECT_EQ(ZRImageGetDataSourceType(mip), kZRImageDataSourceMemory);
      // A uniform image stays uniform at every level.
      const std::vector<uint8_t> pixels = ReadRect(mip, ZRImageGetBounds(mip));
      EXPECT_EQ(pixels, std::vector<uint8_t>(pixels.size(), 77)) << level;
    }
  }
  // One level alone: each side at least 1.
  ImageRef line;
  ASSERT_EQ(ZRImageCreateWithParams2(ZRRect{0, 0, 1000, 1}, 8, 1, 1, 0, 2, line.out()), 0);
  ImageRef mip;
  ASSERT_EQ(ZRImageCreateOneMip(line.get(), 2, mip.out()), 0);
  EXPECT_EQ(ZRImageGetWidth(mip.get()), 250);
  EXPECT_EQ(ZRImageGetHeight(mip.get()), 1);
}

TEST(ImageInterfaceDerive, ScaledCopies) {
  ImageRef image;
  ASSERT_EQ(ZRImageCreateWithParams2(ZRRect{0, 0, 1000, 1000}, 8, 1, 1, 0, 2, image.out()), 0);
  ImageRef same;
  ASSERT_EQ(ZRImageCreateScaledImage(image.get(), same.out(), 1.001f), 0);
  EXPECT_EQ(same.get(), image.get());
  ImageRef half;
  ASSERT_EQ(ZRImageCreateScaledImage2(image.get(), 1, kZRBlitModeNearest, half.out(), 0.5f), 0);
  EXPECT_NE(half.get(), image.get());
  EXPECT_EQ(ZRImageGetWidth(half.get()), 500);
  EXPECT_EQ(ZRImageGetHeight(half.get()), 500);
}

TEST(ImageInterfaceDerive, DepthConversions) {
  ImageRef image;
  ASSERT_EQ(ZRImageCreateWithParams2(ZRRect{0, 0, 5, 3}, 8, 3, 2, 0, 1, image.out()), 0);
  ASSERT_TRUE(FillPattern(image.get()));
  ImageRef same;
  ASSERT_EQ(ZRImageConvertToDepth(image.get(), 8, same.out()), 0);
  EXPECT_EQ(same.get(), image.get());
  ImageRef wide;
  ASSERT_EQ(ZRImageConvertToDepth(image.get(), 16, wide.out()), 0);
  EXPECT_EQ(ZRImageGetDepth(wide.get()), 16);
  ImageRef rgba;
  ASSERT_EQ(ZRImageConvertToDepthWithTransparency(image.get(), 16, rgba.out()), 0);
  EXPECT_EQ(ZRImageGetNumPlanes(rgba.get()), 4);
  EXPECT_EQ(ZRImageGetTransparency(rgba.get()), 1);
  uint16_t pixel[4] = {};
  ASSERT_EQ(ZRImageRead(rgba.get(), ZRRect{2, 1, 1, 1}, 0, -1, pixel, 0), 0);
  for (int b = 0; b < 3; ++b) EXPECT_EQ(pixel[b], PatternByte(2, 1, b) * 257);
  EXPECT_EQ(pixel[3], 65535);
}

TEST(ImageInterfaceDerive, CopyAddingChannelsAppendsOpaquePlanes) {
  ImageRef image;
  ASSERT_EQ(ZRImageCreateWithParams2(ZRRect{0, 0, 3, 2}, 8, 3, kZRColorSpaceRGB, 0, 2, image.out()), 0);
  ASSERT_TRUE(FillPattern(image.get()));
  ImageRef wider;
  ASSERT_EQ(ZRImageCreateCopyAddingChannels(image.get(), 2, wider.out()), 0);
  EXPECT_EQ(ZRImageGetNumPlanes(wider.get()), 5);
  const std::vector<uint8_t> pixels = ReadRect(wider.get(), ZRRect{0, 0, 3, 2});
  ASSERT_EQ(pixels.size(), 3u * 2 * 5);
  for (size_t pixel = 0; pixel < 6; ++pixel) {
    for (int b = 0; b < 3; ++b)
      EXPECT_EQ(pixels[pixel * 5 + b], PatternByte(static_cast<int64_t>(pixel % 3), static_cast<int64_t>(pixel / 3), b));
    EXPECT_EQ(pixels[pixel * 5 + 3], 255);
    EXPECT_EQ(pixels[pixel * 5 + 4], 255);
  }
}

TEST(ImageInterfaceDerive, RotationsOfThreeByTwo) {
  // Rows a b c / d e f, one byte per pixel.
  const uint8_t source[6] = {'a', 'b', 'c', 'd', 'e', 'f'};
  ImageRef image;
  ASSERT_EQ(ZRImageCreateWithParams2(ZRRect{4, 7, 3, 2}, 8, 1, 1, 0, 1, image.out()), 0);
  ASSERT_EQ(ZRImageWrite2(image.get(), ZRRect{4, 7, 3, 2}, 0, -1, source, 0, 0), 0);
  struct RotateCase {
    const char* name;
    int32_t (*rotate)(__ZRImage*, ZRImageDataSourceType, __ZRImage**);
    ZRSize size;
    const char* rows;
  };
  const RotateCase cases[] = {
      {"CW", ZRImageRotate90CW, {2, 3}, "daebfc"},
      {"CCW", ZRImageRotate90CCW, {2, 3}, "cfbead"},
      {"180", ZRImageRotate180, {3, 2}, "fedcba"},
  };
  for (const RotateCase& c : cases) {
    for (ZRImageDataSourceType kind : {kZRImageDataSourceMemory, kZRImageDataSourceTiled}) {
      SCOPED_TRACE(testing::Message() << c.name << " kind " << kind);
      ImageRef turned;
      ASSERT_EQ(c.rotate(image.get(), kind, turned.out()), 0);
      const ZRRect bounds = ZRImageGetBounds(turned.get());
      EXPECT_EQ(bounds.x, 4);
      EXPECT_EQ(bounds.y, 7);
      EXPECT_EQ(bounds.width, c.size.width);
      EXPECT_EQ(bounds.height, c.size.height);
      EXPECT_EQ(ZRImageGetDataSourceType(turned.get()), kind);
      const std::vector<uint8_t> pixels = ReadRect(turned.get(), bounds);
      EXPECT_EQ(std::string(pixels.begin(), pixels.end()), c.rows);
    }
  }
}

TEST(ImageInterfaceDerive, MasksFromTheFirstPlane) {
  ImageRef image;
  ASSERT_EQ(ZRImageCreateWithParams2(ZRRect{0, 0, 6, 4}, 8, 3, 2, 0, 2, image.out()), 0);
  ASSERT_TRUE(FillPattern(image.get()));
  ImageRef mask;
  ASSERT_EQ(ZRImageCreateMaskImageFromImage(image.get(), mask.out()), 0);
  EXPECT_EQ(ZRImageGetNumPlanes(mask.get()), 1);
  EXPECT_EQ(ZRImageGetColorSpaceType(mask.get()), kZRColorSpaceGray);
  EXPECT_EQ(ZRImageGetDataSourceType(mask.get()), kZRImageDataSourceMemory);
  const std::vector<uint8_t> plane = ReadRect(mask.get(), ZRRect{0, 0, 6, 4});
  ImageRef rgb;
  ASSERT_EQ(ZRImageCreateRGBMaskImage(image.get(), rgb.out()), 0);
  EXPECT_EQ(ZRImageGetNumPlanes(rgb.get()), 4);
  const std::vector<uint8_t> four = ReadRect(rgb.get(), ZRRect{0, 0, 6, 4});
  for (size_t i = 0; i < plane.size(); ++i) {
    EXPECT_EQ(plane[i], PatternByte(static_cast<int64_t>(i % 6), static_cast<int64_t>(i / 6), 0));
    for (int b = 0; b < 4; ++b) EXPECT_EQ(four[i * 4 + b], plane[i]);
  }
  // A one-plane image is its own mask.
  ImageRef self;
  ASSERT_EQ(ZRImageCreateMaskImageFromImage(mask.get(), self.out()), 0);
  EXPECT_EQ(self.get(), mask.get());
}

// The images made from an image whose samples keep their meaning carry its colour profile
// (a picture kept in its photo's profile must not lose it on the way to the screen);
// masks do not. The image holds the profile as long as it lives.
TEST(ImageInterfaceDerive, DerivedImagesCarryTheColourProfileAndMasksDoNot) {
  ZRHeld<__ZRColorProfile, ZRColorProfileRelease> profile(ZRColorProfileCreate());
  const std::vector<uint8_t> icc = zrtest::AdobeRGBProfileBytes();
  CFRef<CFDataRef> data(CFDataCreate(nullptr, icc.data(), static_cast<CFIndex>(icc.size())));
  ASSERT_EQ(ZRColorProfileSetICCData(profile.get(), data.get()), 0);
  ImageRef image;
  ASSERT_EQ(ZRImageCreateWithParams2(ZRRect{0, 0, 6, 4}, 8, 3, 2, 0, kZRImageDataSourceMemory, image.out()), 0);
  ASSERT_TRUE(FillPattern(image.get()));
  EXPECT_EQ(ZRImageGetColorProfile(image.get()), nullptr);
  ZRImageSetColorProfile(image.get(), profile.get());
  EXPECT_EQ(ZRImageGetColorProfile(image.get()), profile.get());
  const std::function<int32_t(__ZRImage**)> carrying[] = {
      [&](__ZRImage** out) { return ZRImageCreateCopy(image.get(), out); },
      [&](__ZRImage** out) { return ZRImageCreateCrop(image.get(), ZRRect{1, 1, 3, 2}, out); },
      [&](__ZRImage** out) { return ZRImageCreateSubImageFromImage(image.get(), ZRRect{0, 0, 4, 2}, out); },
      [&](__ZRImage** out) { return ZRImageCreateScaledImage(image.get(), out, 0.5f); },
      [&](__ZRImage** out) { return ZRImageCreateOneMip(image.get(), 1, out); },
      [&](__ZRImage** out) { return ZRImageConvertToDepth(image.get(), 16, out); },
      [&](__ZRImage** out) { return ZRImageCreateCopyAddingChannels(image.get(), 1, out); },
      [&](__ZRImage** out) { return ZRImageRotate90CW(image.get(), kZRImageDataSourceMemory, out); },
      [&](__ZRImage** out) { return ZRImageRotate180(image.get(), kZRImageDataSourceTiledDefault, out); },
  };
  int index = 0;
  for (const auto& make : carrying) {
    SCOPED_TRACE(index++);
    ImageRef made;
    ASSERT_EQ(make(made.out()), 0);
    ASSERT_NE(made.get(), image.get());
    EXPECT_EQ(ZRImageGetColorProfile(made.get()), profile.get());
  }
  ImageRef mask, rgbMask;
  ASSERT_EQ(ZRImageCreateMaskImageFromImage(image.get(), mask.out()), 0);
  ASSERT_EQ(ZRImageCreateRGBMaskImage(image.get(), rgbMask.out()), 0);
  EXPECT_EQ(ZRImageGetColorProfile(mask.get()), nullptr);
  EXPECT_EQ(ZRImageGetColorProfile(rgbMask.get()), nullptr);
  // The image holds its own reference: the caller's may go first.
  profile.reset();
  EXPECT_TRUE(ZRColorProfileIsValid(ZRImageGetColorProfile(image.get())));
  ZRImageSetColorProfile(image.get(), nullptr);
  EXPECT_EQ(ZRImageGetColorProfile(image.get()), nullptr);
}

// ---- Operations -------------------------------------------------------------------------------

TEST(ImageInterfaceOperations, FillsAndSampleConversions) {
  ImageRef image;
  ASSERT_EQ(ZRImageCreateWithParams2(ZRRect{0, 0, 16, 16}, 8, 4, kZRColorSpaceRGB, 1, 2, image.out()), 0);
  ASSERT_EQ(ZRImageFill(image.get(), 0x1AB), 0);  // the low byte
  EXPECT_EQ(ReadRect(image.get(), ZRRect{0, 0, 16, 16}), std::vector<uint8_t>(16 * 16 * 4, 0xAB));
  ASSERT_EQ(ZRImageFillTransparent(image.get()), 0);
  EXPECT_EQ(ReadRect(image.get(), ZRRect{7, 7, 1, 1}), (std::vector<uint8_t>{255, 255, 255, 0}));
  const float half[] = {0.5f};
  ASSERT_EQ(ZRImageFillColor(image.get(), half, 1, 1), 0);
  EXPECT_EQ(ReadRect(image.get(), ZRRect{3, 9, 1, 1}), (std::vector<uint8_t>{255, 128, 255, 0}));
  EXPECT_EQ(ZRImageFillColor(image.get(), nullptr, 0, -1), kZRBadArgumentErr);
  ASSERT_EQ(ZRImageFillCheckerboard(image.get(), 8), 0);
  EXPECT_EQ(ReadRect(image.get(), ZRRect{0, 0, 1, 1}), (std::vector<uint8_t>{255, 255, 255, 255}));
  EXPECT_EQ(ReadRect(image.get(), ZRRect{8, 0, 1, 1}), (std::vector<uint8_t>{0, 0, 0, 255}));
  EXPECT_EQ(ReadRect(image.get(), ZRRect{8, 8, 1, 1}), (std::vector<uint8_t>{255, 255, 255, 255}));
  const uint8_t pixel[4] = {100, 0, 200, 128};
  ASSERT_EQ(ZRImageWrite2(image.get(), ZRRect{2, 2, 1, 1}, 0, -1, pixel, 0, 0), 0);
  ASSERT_EQ(ZRImageConvertToPremultipliedAlpha(image.get()), 0);
  EXPECT_EQ(ReadRect(image.get(), ZRRect{2, 2, 1, 1}), (std::vector<uint8_t>{177, 127, 227, 255}));
  // Only 16-bit four-plane images become masks.
  EXPECT_EQ(ZRImageConvertToMask(image.get()), kZRInvalidDataErr);

  ImageRef deep;
  ASSERT_EQ(ZRImageCreateWithParams2(ZRRect{0, 0, 2, 1}, 16, 4, kZRColorSpaceRGB, 1, 1, deep.out()), 0);
  const uint16_t samples[8] = {32768, 16384, 0, 1, 7, 8, 9, 10};
  ASSERT_EQ(ZRImageWrite2(deep.get(), ZRRect{0, 0, 2, 1}, 0, -1, samples, 0, 0), 0);
  ZRImageConvert8000ToFFFF(deep.get());
  uint16_t converted[8] = {};
  ASSERT_EQ(ZRImageRead(deep.get(), ZRRect{0, 0, 2, 1}, 0, -1, converted, 0), 0);
  EXPECT_EQ(converted[0], 65535);
  EXPECT_EQ(converted[1], 32767);
  ZRImageConvertFFFFTo8000(deep.get());
  ASSERT_EQ(ZRImageRead(deep.get(), ZRRect{0, 0, 2, 1}, 0, -1, converted, 0), 0);
  EXPECT_EQ(converted[0], 32768);
  ASSERT_EQ(ZRImageConvertToMask(deep.get()), 0);
  ASSERT_EQ(ZRImageRead(deep.get(), ZRRect{0, 0, 1, 1}, 0, -1, converted, 0), 0);
  EXPECT_EQ(converted[1], converted[0]);
  EXPECT_EQ(converted[2], converted[0]);
  EXPECT_EQ(converted[3], 65535);
}

// Two threads blitting between the same two images in opposite directions both finish:
// each blit takes the two images' locks in one order.
TEST(ImageInterfaceOperations, OppositeBlitsOnTwoThreadsBothFinish) {
  ImageRef a, b;
  ASSERT_EQ(ZRImageCreateWithParams2(ZRRect{0, 0, 64, 64}, 8, 3, 1, 0, 2, a.out()), 0);
  ASSERT_EQ(ZRImageCreateWithParams2(ZRRect{0, 0, 64, 64}, 8, 3, 1, 0, 2, b.out()), 0);
  const auto copies = [](__ZRImage* from, __ZRImage* to, int32_t* failures) {
    for (int i = 0; i < 400; ++i) {
      if (ZRImageBlit(from, ZRRect{0, 0, 64, 64}, to, ZRRect{0, 0, 64, 64}, 0) != 0) ++*failures;
    }
  };
  int32_t failuresAB = 0, failuresBA = 0;
  std::thread ab(copies, a.get(), b.get(), &failuresAB);
  std::thread ba(copies, b.get(), a.get(), &failuresBA);
  ab.join();
  ba.join();
  EXPECT_EQ(0, failuresAB);
  EXPECT_EQ(0, failuresBA);
}

TEST(ImageInterfaceOperations, BlitsAndResizes) {
  ImageRef source;
  ASSERT_EQ(ZRImageCreateWithParams2(ZRRect{0, 0, 4, 1}, 8, 1, 1, 0, 1, source.out()), 0);
  const uint8_t row[4] = {10, 20, 30, 40};
  ASSERT_EQ(ZRImageWrite2(source.get(), ZRRect{0, 0, 4, 1}, 0, -1, row, 0, 0), 0);
  ImageRef wide;
  ASSERT_EQ(ZRImageCreateWithParams2(ZRRect{0, 0, 8, 1}, 8, 1, 1, 0, 2, wide.out()), 0);
  // Nearest neighbour takes source pixels 0, 0, 0, 1, 1, 2, 2, 3.
  ASSERT_EQ(ZRImageBlit(source.get(), ZRRect{0, 0, 4, 1}, wide.get(), ZRRect{0, 0, 8, 1}, kZRBlitModeNearest), 0);
  EXPECT_EQ(ReadRect(wide.get(), ZRRect{0, 0, 8, 1}), (std::vector<uint8_t>{10, 10, 10, 20, 20, 30, 30, 40}));
  EXPECT_EQ(ZRImageBlit3(source.get(), ZRRect{0, 0, 4, 1}, wide.get(), ZRRect{0, 0, 8, 1}, 0, 7, nullptr),
            kZRBadArgumentErr);

  // A progress that cancels ends the blit with 1007.
  __ZRProgress* progress = ZRProgressCreate();
  ZRProgressSetCB(progress, [](__ZRProgress*, ZRProgressCmdType) -> int32_t { return kUserCancelledErr; }, nullptr);
  ImageRef copy;
  ASSERT_EQ(ZRImageCreateWithParams2(ZRRect{0, 0, 4, 1}, 8, 1, 1, 0, 1, copy.out()), 0);
  EXPECT_EQ(ZRImageBlit2(source.get(), ZRRect{0, 0, 4, 1}, copy.get(), ZRRect{0, 0, 4, 1}, 0, progress),
            kUserCancelledErr);
  ZRProgressRelease(progress);

  // Resizing: bounds only, then centred.
  ImageRef image;
  ASSERT_EQ(ZRImageCreateWithParams2(ZRRect{0, 0, 4, 4}, 8, 1, 1, 0, 1, image.out()), 0);
  ASSERT_EQ(ZRImageFill(image.get(), 9), 0);
  ASSERT_EQ(ZRImageResize(image.get(), ZRRect{0, 0, 8, 8}, kZRResizeCenter), 0);
  EXPECT_EQ(ZRImageGetWidth(image.get()), 8);
  EXPECT_EQ(ReadRect(image.get(), ZRRect{2, 2, 1, 1}), std::vector<uint8_t>{9});
  EXPECT_EQ(ReadRect(image.get(), ZRRect{0, 0, 1, 1}), std::vector<uint8_t>{255});
  EXPECT_EQ(ZRImageResize(image.get(), ZRRect{0, 0, 8, 8}, 3), kZRBadArgumentErr);

  ZRImageAdjustOrigin(image.get(), ZRPoint{5, 6});
  EXPECT_EQ(ZRImageGetBounds(image.get()).x, 5);
  EXPECT_EQ(ZRImageGetBounds(image.get()).y, 6);
  ASSERT_EQ(ZRImageAdjustBounds(image.get(), ZRRect{0, 0, 3, 3}, 0, 0), 0);
  EXPECT_EQ(ZRImageGetWidth(image.get()), 3);
}

TEST(ImageInterfaceOperations, SaveFormatOnlyForTiledImages) {
  ImageRef memory;
  ASSERT_EQ(ZRImageCreateWithParams2(ZRRect{0, 0, 4, 4}, 8, 1, 1, 0, 1, memory.out()), 0);
  CFRef<CFMutableDataRef> bytes(CFDataCreateMutable(nullptr, 0));
  __ZRStream* stream = ZRStreamCreateForData(bytes.get());
  ASSERT_NE(stream, nullptr);
  ASSERT_EQ(ZRStreamOpen(stream), 0);
  EXPECT_EQ(ZRImageSaveToStream(memory.get(), stream), kZRNotSupportedErr);
  ZRStreamRelease(stream);
  // Without a place for the image nothing is read.
  EXPECT_EQ(ZRImageCreateFromStream(nullptr, nullptr), 0);
}

TEST(ImageInterfaceOperations, SaveFormatRoundTripOfATiledImage) {
  ImageRef image;
  ASSERT_EQ(ZRImageCreateWithParams2(ZRRect{30, 40, 600, 300}, 16, 3, kZRColorSpaceRGB, 1, 2, image.out()), 0);
  ASSERT_EQ(ZRImageFill(image.get(), 0), 0);
  ASSERT_TRUE(FillPattern(image.get()));
  CFRef<CFMutableDataRef> bytes(CFDataCreateMutable(nullptr, 0));
  __ZRStream* stream = ZRStreamCreateForData(bytes.get());
  ASSERT_EQ(ZRStreamOpen(stream), 0);
  ASSERT_EQ(ZRImageSaveToStream(image.get(), stream), 0);
  ASSERT_EQ(ZRStreamSetPos2(stream, 0), 0);
  ImageRef loaded;
  ASSERT_EQ(ZRImageCreateFromStream(stream, loaded.out()), 0);
  ZRStreamRelease(stream);
  // The origin is not stored; an image read back reports data-source kind 0.
  const ZRRect bounds = ZRImageGetBounds(loaded.get());
  EXPECT_EQ(bounds.x, 0);
  EXPECT_EQ(bounds.y, 0);
  EXPECT_EQ(bounds.width, 600);
  EXPECT_EQ(bounds.height, 300);
  EXPECT_EQ(ZRImageGetDataSourceType(loaded.get()), kZRImageDataSourceTiledDefault);
  EXPECT_EQ(ZRImageGetTransparency(loaded.get()), 1);
  EXPECT_EQ(ReadRect(loaded.get(), bounds), ReadRect(image.get(), ZRRect{30, 40, 600, 300}));

  // A stream of another version is refused and hands out nothing.
  CFRef<CFMutableDataRef> other(CFDataCreateMutable(nullptr, 0));
  __ZRStream* bad = ZRStreamCreateForData(other.get());
  ASSERT_EQ(ZRStreamOpen(bad), 0);
  for (int32_t value : {1, 4, 4, 8, 1, 0, 1}) ASSERT_EQ(ZRStreamWriteInt32(bad, value), 0);
  ASSERT_EQ(ZRStreamSetPos2(bad, 0), 0);
  ImageRef refused;
  EXPECT_EQ(ZRImageCreateFromStream(bad, refused.out()), kZRInvalidDataErr);
  EXPECT_EQ(refused.get(), nullptr);
  ZRStreamRelease(bad);
}

// Listeners hear of purged tiles with the value they registered with.
struct PurgeHeard {
  int purged = 0;
  void* value = nullptr;
  __ZRImage* image = nullptr;
};

void OnImageMessage(ZRImageMsg* message) {
  auto* heard = static_cast<PurgeHeard*>(message->value);
  if (message->kind != kZRImageMsgTilePurged) return;
  ++heard->purged;
  heard->value = message->value;
  heard->image = message->image;
}

TEST(ImageInterfaceOperations, ListenersHearOfPurgedTiles) {
  PurgeHeard heard;
  ASSERT_EQ(ZRImageRegisterMsgListener(&OnImageMessage, &heard), 0);
  ImageRef image;
  ASSERT_EQ(ZRImageCreateWithParams2(ZRRect{0, 0, 1024, 10}, 8, 1, 1, 0, 2, image.out()), 0);
  ASSERT_TRUE(FillPattern(image.get()));
  ASSERT_EQ(ZRImagePurge(image.get()), 0);
  EXPECT_EQ(heard.purged, 2);
  EXPECT_EQ(heard.value, &heard);
  EXPECT_EQ(heard.image, image.get());
  ASSERT_EQ(ZRImageUnRegisterMsgListener(&OnImageMessage), 0);
  ASSERT_TRUE(FillPattern(image.get(), 1));
  ASSERT_EQ(ZRImagePurge(image.get()), 0);
  EXPECT_EQ(heard.purged, 2);
  EXPECT_EQ(ReadRect(image.get(), ZRRect{0, 0, 1024, 10}), PatternRect(ZRRect{0, 0, 1024, 10}, 1, 1));
}

TEST(ImageInterfaceOperations, DumpsWriteTheRawPixels) {
  const std::string folder = TestFolder("image-dumps");
  ImageRef image;
  ASSERT_EQ(ZRImageCreateWithParams2(ZRRect{0, 0, 7, 3}, 8, 3, kZRColorSpaceRGB, 0, 2, image.out()), 0);
  ASSERT_TRUE(FillPattern(image.get()));
  ZRImageDumpPathUTF8(image.get(), "picture", folder.c_str());
  EXPECT_EQ(FileSize(folder + "/picture-RGB7x3x8bit.raw"), 7 * 3 * 3);
  ZRImageDumpPathUTF8(image.get(), nullptr, folder.c_str());
  EXPECT_EQ(FileSize(folder + "/RGB7x3x8bit.raw"), 7 * 3 * 3);
}

}  // namespace
