// Camera raw files through the platform's image readers (Qt's on Linux), asked for with
// implementation 2: the last image of a source, the orientation the reader reports, the
// metadata-only road, and what the adapter cannot do.
#include "ZRTestPaths.h"
#include "FormatsTestSupport.h"

#include <ZRDocument/ZRMetaData.h>

#include <ZRCore/ZRColorProfile.h>

#include <string>

namespace {

using namespace fmttest;

// The fixture copied under a raw file's name, so the factory takes it for camera raw.
CFURLRef RawNamed(const std::string& fixture, const std::string& name) {
  // A fixture that can't be read gives no error here: ReadFileBytes returns no bytes, an empty
  // file is written, and the test fails later, at its read.
  const std::vector<uint8_t> bytes = ReadFileBytes(std::string(zrTestPath("ZR_FORMATS_TEST_DATA")) + "/imageio/" + fixture);
  const std::string path = TempDir() + "/" + name;
  // The stream is a temporary, destroyed at the end of this statement, so the bytes are flushed
  // and the file closed before a URL to it is handed out.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
  return CreateFileURL(path);
}

// Changes the caller's options, which keep the implementation after the call; a document made is
// the caller's to release.
int32_t ReadWithPlatform(CFURLRef url, __ZRDoc** doc, __ZRImageFormatOptions* options) {
  ZRImageFormatOptionsSetImplementation(options, kZRImageFormatImplImageIO);
  return ZRImageFormatCreateDocFromFile(url, nullptr, options, doc);
}

// Holds one byte per plane, so the image must be 8 bits deep: a deeper one would write past the
// buffer.
std::vector<uint8_t> PixelAt(__ZRImage* image, int32_t x, int32_t y) {
  std::vector<uint8_t> pixel(static_cast<size_t>(ZRImageGetNumPlanes(image)));
  ZRImageRead(image, ZRRect{x, y, 1, 1}, 0, -1, pixel.data(), 0);
  return pixel;
}

TEST(PlatformReader, ReadsTheLastImageOfASource) {
  Owned<CFURLRef> url(RawNamed("frames.gif", "frames.nef"));
  Options options(ZRImageFormatOptionsCreate());
  ZRImageFormatOptionsSetAddTransparency(options, 1);
  Doc doc;
  ASSERT_EQ(0, ReadWithPlatform(url, doc.out(), options));
  // The options must still name the platform's reader after the read, so a switch to another one
  // would show.
  EXPECT_EQ(kZRImageFormatImplImageIO, ZRImageFormatOptionsGetImplementation(options));
  EXPECT_EQ(kZRImageFormatRaw, ZRDocGetImageFormat(doc));
  __ZRImage* image = FirstLayerImage(doc);
  ASSERT_NE(nullptr, image);
  EXPECT_EQ(4, ZRImageGetNumPlanes(image));
  EXPECT_EQ((std::vector<uint8_t>{0, 0, 255, 255}), PixelAt(image, 2, 2)) << "the second frame, blue";
  ASSERT_NE(nullptr, ZRDocGetThumbnail(doc));
  // Three values, not four: comparing whole vectors also checks that the added transparency stays
  // out of the thumbnail.
  EXPECT_EQ((std::vector<uint8_t>{255, 0, 0}), PixelAt(ZRDocGetThumbnail(doc), 1, 1)) << "the first frame, red";
  EXPECT_EQ(kZRColorProfileSRGB, ZRColorProfileGetStandard(ZRDocGetColorProfile(doc)));
}

// The reader reports a quarter turn: the picture is turned upright, the left (white) half
// on top.
TEST(PlatformReader, TurnsThePictureUpright) {
  Owned<CFURLRef> url(RawNamed("turned.jpg", "turned.nef"));
  Options options(ZRImageFormatOptionsCreate());
  Doc doc;
  ASSERT_EQ(0, ReadWithPlatform(url, doc.out(), options));
  // A quarter turn swaps the sides, so 4 by 8 upright is 8 by 4 as stored. The white half fills
  // rows 0 to 3; rows 1 and 6 lie clear of the edge, and the loose limits allow for JPEG error.
  EXPECT_TRUE(ZRRectEqual(ZRRect{0, 0, 4, 8}, ZRDocGetBounds(doc)));
  __ZRImage* image = FirstLayerImage(doc);
  ASSERT_NE(nullptr, image);
  EXPECT_GT(PixelAt(image, 1, 1)[0], 200);
  EXPECT_LT(PixelAt(image, 1, 6)[0], 50);
  ZRMetaDataOrientation camera = 0;
  EXPECT_TRUE(ZRMetaDataGetCameraOrientation(ZRDocGetMetaData(doc), &camera));
  // EXIF orientation 6 asks for a clockwise quarter turn, which brings the left side to the top.
  // The metadata keeps the camera's value although the pixels are already turned.
  EXPECT_EQ(6, camera);

  Options metaOnly(ZRImageFormatOptionsCreate());
  ZRImageFormatOptionsSetMetaDataOnly(metaOnly, 1);
  Doc bare;
  ASSERT_EQ(0, ReadWithPlatform(url, bare.out(), metaOnly));
  EXPECT_EQ(0, ZRDocGetLayerCount(bare));
  ASSERT_NE(nullptr, ZRDocGetThumbnail(bare));
  EXPECT_EQ(4, ZRImageGetWidth(ZRDocGetThumbnail(bare))) << "the thumbnail turned upright too";
}

TEST(PlatformReader, NeitherWritesNorReadsStreamsNorUnknownBytes) {
  const std::string path = TempDir() + "/noise.nef";
  std::ofstream(path) << std::string(300, 'q');
  Owned<CFURLRef> noise(CreateFileURL(path));
  Options options(ZRImageFormatOptionsCreate());
  Doc doc;
  EXPECT_EQ(-1, ReadWithPlatform(noise, doc.out(), options));
  // A failed read must leave the caller's pointer null, with nothing to release.
  EXPECT_EQ(nullptr, doc.get());

  Owned<CFDataRef> bytes(CFDataCreate(nullptr, reinterpret_cast<const UInt8*>("x"), 1));
  Options stream(ZRImageFormatOptionsCreate());
  // Set by hand because Load takes a stream and doesn't pass through ReadWithPlatform.
  ZRImageFormatOptionsSetImplementation(stream, kZRImageFormatImplImageIO);
  Doc streamed;
  EXPECT_EQ(-1, Load(bytes, kZRImageFormatRaw, streamed.out(), stream));
}

}  // namespace
