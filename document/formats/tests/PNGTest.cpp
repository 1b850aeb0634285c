// PNG files read and written through the framework: files of other makers (data/png, made
// by make-fixtures.py) compared with what ImageMagick decodes from them, written files read
// back by our reader and by ImageMagick, resolution, widened 8-bit files, and damaged files.
#include "ZRTestPaths.h"
#include "FormatsTestSupport.h"

#include <ZRDocument/ZRMetaData.h>

#include <ZRCore/ZRColorProfile.h>

#include <lcms2.h>
#include <zlib.h>

#include <algorithm>

#include <string>

namespace {

using namespace fmttest;

// Fixtures are looked up below the folder that zrTestPath gives for the test data; the name
// includes its extension, because a picture (.png) and its expected samples (.expect) lie side by
// side.
std::string DataPath(const std::string& name) { return std::string(zrTestPath("ZR_FORMATS_TEST_DATA")) + "/png/" + name; }

// Reads from memory under a fixed PNG type and returns the framework's result code, 0 on success.
// CFDataCreate copies the bytes, so the vector need not outlive the call.
int32_t ReadPNG(const std::vector<uint8_t>& bytes, __ZRDoc** doc, __ZRImageFormatOptions* options = nullptr) {
  Owned<CFDataRef> data(CFDataCreate(nullptr, bytes.data(), static_cast<CFIndex>(bytes.size())));
  return Load(data, kZRImageFormatPNG, doc, options);
}

// The bytes of the first chunk of the type, empty when there is none.
std::vector<uint8_t> Chunk(const std::vector<uint8_t>& png, const char* type) {
  // The first chunk follows the 8-byte PNG signature.
  size_t at = 8;
  // A chunk is at least 12 bytes: length, type and CRC of 4 bytes each. The test therefore keeps
  // the length and type fields readable.
  while (at + 12 <= png.size()) {
    // The top byte is widened before the shift, since a promoted int shifted by 24 would reach the
    // sign bit for values from 128 up.
    const uint32_t length = (uint32_t{png[at]} << 24) | (png[at + 1] << 16) | (png[at + 2] << 8) | png[at + 3];
    if (std::memcmp(png.data() + at + 4, type, 4) == 0)
      return std::vector<uint8_t>(png.begin() + static_cast<long>(at + 8), png.begin() + static_cast<long>(at + 8 + length));
    // The length field counts the data alone. IHDR at 8 with 13 data bytes puts the next chunk at
    // 8 + 12 + 13 = 33.
    at += 12 + length;
  }
  return {};
}

// PNG stores its integers most significant byte first: 00 00 0B 13 gives 11 * 256 + 19 = 2835. The
// caller checks that four bytes exist from `at` on.
uint32_t BigEndian32(const std::vector<uint8_t>& b, size_t at) {
  return (uint32_t{b[at]} << 24) | (uint32_t{b[at + 1]} << 16) | (uint32_t{b[at + 2]} << 8) | b[at + 3];
}

// The name serves three times: for the .png, for the .expect file and as the expected layer name.
// Space and depth describe the document after reading, not the encoding in the file, so the
// palette entries expect RGB and gray1 expects 8 bits.
struct Fixture {
  const char* name;
  ZRColorSpaceType space;
  int32_t depth;
  double density;
};

TEST(PNGFiles, ReadAsImageMagickDecodesThem) {
  const Fixture fixtures[] = {
      {"rgb8", kZRColorSpaceRGB, 8, 300},       {"rgba8", kZRColorSpaceRGB, 8, 72},
      {"gray8", kZRColorSpaceGray, 8, 72},      {"gray16", kZRColorSpaceGray, 16, 72},
      {"rgb16", kZRColorSpaceRGB, 16, 72},      {"palette8", kZRColorSpaceRGB, 8, 72},
      {"palette-trns", kZRColorSpaceRGB, 8, 72}, {"gray1", kZRColorSpaceGray, 8, 72},
      {"rgb8-adam7", kZRColorSpaceRGB, 8, 300},
  };
  for (const Fixture& f : fixtures) {
    SCOPED_TRACE(f.name);
    Owned<CFURLRef> url(CreateFileURL(DataPath(std::string(f.name) + ".png")));
    Doc doc;
    // No PNG constant is passed here, unlike in ReadPNG, so the next check also shows that the
    // format was recognised.
    ASSERT_EQ(0, ZRImageFormatCreateDocFromFile(url, nullptr, nullptr, doc.out()));
    EXPECT_EQ(kZRImageFormatPNG, ZRDocGetImageFormat(doc));
    EXPECT_EQ(f.space, ZRDocGetColorSpaceType(doc));
    EXPECT_EQ(f.depth, ZRDocGetDepth(doc));
    EXPECT_EQ(f.density, ZRDocGetDensityX(doc));
    // Neither side is a multiple of 8: a packed 1-bit row of 13 pixels ends inside its second
    // byte, and Adam7's 8 x 8 pattern is cut off at the edges.
    EXPECT_TRUE(ZRRectEqual(ZRRect{0, 0, 13, 7}, ZRDocGetBounds(doc)));
    ASSERT_EQ(1, ZRDocGetLayerCount(doc));
    __ZRLayer* layer = ZRDocGetLayerAtIndex(doc, 0);
    EXPECT_EQ(f.name, Utf8(ZRLayerGetName(layer)));
    __ZRImage* image = ZRLayerGetImage(layer);
    ASSERT_NE(nullptr, image);
    // The layer image has an alpha plane even when the file has none, hence 2 planes for grey and
    // 4 for RGB.
    EXPECT_EQ(f.space == kZRColorSpaceGray ? 2 : 4, ZRImageGetNumPlanes(image));
    // Both sides hold 16-bit samples high byte first, so the comparison does not depend on the
    // machine's byte order.
    EXPECT_EQ(ReadFileBytes(DataPath(std::string(f.name) + ".expect")), BigEndianPixels(image));
    uint32_t code = 0;
    EXPECT_TRUE(ZRMetaDataGetColorSpace(ZRDocGetMetaData(doc), &code));
    EXPECT_EQ(static_cast<uint32_t>(kZRColorProfileSRGB), code);
  }
}

// What we read is written back unchanged: our reader and ImageMagick see the same samples.
TEST(PNGFiles, WrittenFilesReadBackTheSame) {
  // ImageMagick is optional: without it the loop still checks the round trip through our own
  // reader and skips only the second opinion.
  const bool haveImageMagick = RunProgram({"/usr/bin/convert", "-version"}) == 0;
  const std::string folder = TempDir();
  for (const char* name : {"rgba8", "rgb16", "gray8", "gray16"}) {
    SCOPED_TRACE(name);
    Doc doc;
    ASSERT_EQ(0, ReadPNG(ReadFileBytes(DataPath(std::string(name) + ".png")), doc.out()));
    const std::string file = folder + "/written-" + name + ".png";
    Owned<CFURLRef> url(CreateFileURL(file));
    ASSERT_EQ(0, ZRImageFormatSaveDoc(url, kZRImageFormatPNG, nullptr, doc, nullptr));
    const std::vector<uint8_t> written = ReadFileBytes(file);
    Doc back;
    ASSERT_EQ(0, ReadPNG(written, back.out()));
    EXPECT_EQ(Pixels(FirstLayerImage(doc)), Pixels(FirstLayerImage(back)));
    EXPECT_EQ(ZRDocGetDepth(doc), ZRDocGetDepth(back));
    if (!haveImageMagick) continue;
    const bool gray = ZRDocGetColorSpaceType(doc) == kZRColorSpaceGray;
    const std::string raw = file + ".raw";
    // Depth, byte order and the alpha channel are all spelled out so that the raw dump has the
    // same layout as BigEndianPixels: two samples a pixel for grey, four for RGB.
    ASSERT_EQ(0, RunProgram({"/usr/bin/convert", file, "-depth", std::to_string(ZRDocGetDepth(doc)), "-endian", "MSB",
                             std::string(gray ? "GRAYA:" : "RGBA:") + raw}));
    // Compared with the document first read, not with `back`: a mistake that our writer and reader
    // share would cancel out in the round trip above, but shows here.
    EXPECT_EQ(ReadFileBytes(raw), BigEndianPixels(FirstLayerImage(doc)));
  }
}

TEST(PNGFiles, ResolutionIsWrittenInPixelsPerMetre) {
  struct Case {
    int32_t unit;
    double density;
    uint32_t perMetre;  // 0: no pHYs chunk
  };
  // Unit 1 counts per inch: 72 / 0.0254 = 2834.6, rounded to 2835. Unit 2 counts per centimetre:
  // 100 * 100 = 10000. Unit 0 gives no scale, and 0.001 per inch is 0.04 per metre, which rounds
  // to 0, so neither gets a chunk.
  const Case cases[] = {{1, 72.0, 2835}, {2, 100.0, 10000}, {0, 72.0, 0}, {1, 0.001, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.unit);
    Doc doc(MakeDoc(kZRColorSpaceRGB, 8, 5, 3));
    AddPatternLayer(doc, "Only", ZRRect{0, 0, 5, 3}, 1);
    ZRDocSetDensityUnit(doc, c.unit);
    ZRDocSetDensityX(doc, c.density);
    ZRDocSetDensityY(doc, c.density);
    Owned<CFDataRef> data(Save(doc, kZRImageFormatPNG));
    ASSERT_NE(nullptr, data.get());
    const std::vector<uint8_t> phys = Chunk(Bytes(data), "pHYs");
    if (c.perMetre == 0) {
      EXPECT_TRUE(phys.empty());
      continue;
    }
    // pHYs holds two 4-byte densities, X then Y, and a unit byte, where 1 means the metre.
    ASSERT_EQ(9u, phys.size());
    EXPECT_EQ(c.perMetre, BigEndian32(phys, 0));
    EXPECT_EQ(c.perMetre, BigEndian32(phys, 4));
    EXPECT_EQ(1, phys[8]);
  }
}

// The document's profile goes out in an iCCP chunk and comes back in from it, an RGB and a
// grey one alike. Without a chunk a PNG is sRGB.
TEST(PNGFiles, TheProfileIsWrittenAndReadInAnICCPChunk) {
  // Gamma 1.8 and the wide primaries keep these profiles apart from sRGB, so falling back to the
  // default on reading cannot pass for a round trip.
  cmsToneCurve* curve = cmsBuildGamma(nullptr, 1.8);
  cmsToneCurve* curves[3] = {curve, curve, curve};
  const cmsCIExyYTRIPLE wide{{0.7347, 0.2653, 1.0}, {0.1596, 0.8404, 1.0}, {0.0366, 0.0001, 1.0}};
  const struct {
    ZRColorSpaceType space;
    cmsHPROFILE profile;
  } cases[] = {{kZRColorSpaceRGB, cmsCreateRGBProfile(cmsD50_xyY(), &wide, curves)},
               {kZRColorSpaceGray, cmsCreateGrayProfile(cmsD50_xyY(), curve)}};
  // Little CMS copies the curves into the profiles' tags, so the curve can go before the profiles
  // are saved.
  cmsFreeToneCurve(curve);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.space);
    cmsUInt32Number size = 0;
    // The first call, without a buffer, only reports the size; the second fills the vector.
    cmsSaveProfileToMem(c.profile, nullptr, &size);
    std::vector<uint8_t> bytes(size);
    cmsSaveProfileToMem(c.profile, bytes.data(), &size);
    cmsCloseProfile(c.profile);
    Owned<CFDataRef> icc(CFDataCreate(nullptr, bytes.data(), static_cast<CFIndex>(bytes.size())));
    __ZRColorProfile* profile = ZRColorProfileCreate();
    ASSERT_EQ(0, ZRColorProfileSetICCData(profile, icc));
    Doc doc(MakeDoc(c.space, 16, 5, 3));
    AddPatternLayer(doc, "Only", ZRRect{0, 0, 5, 3}, 1);
    ZRDocSetColorProfile(doc, profile);
    ZRColorProfileRelease(profile);
    // The reference for both later comparisons is the data the document itself hands out, taken
    // before saving.
    Owned<CFDataRef> written(ZRColorProfileGetICCData(ZRDocGetColorProfile(doc)));
    Owned<CFDataRef> data(Save(doc, kZRImageFormatPNG));
    ASSERT_NE(nullptr, data.get());
    // The chunk: a name, its end, the compression method 0 and the zlib stream.
    const std::vector<uint8_t> chunk = Chunk(Bytes(data), "iCCP");
    const auto end = std::find(chunk.begin(), chunk.end(), 0);
    // Leaves room for the method byte and at least one byte of the stream, so the accesses below
    // stay inside the chunk.
    ASSERT_TRUE(end != chunk.end() && end + 2 < chunk.end());
    EXPECT_EQ(0, *(end + 1));
    // The 16 spare bytes let a slightly longer profile inflate and fail the comparison, instead of
    // stopping uncompress for lack of room.
    std::vector<uint8_t> inflated(static_cast<size_t>(CFDataGetLength(written)) + 16);
    // Holds the buffer's capacity on entry to uncompress and the inflated size afterwards.
    uLongf length = inflated.size();
    ASSERT_EQ(Z_OK, uncompress(inflated.data(), &length, &*(end + 2), static_cast<uLong>(chunk.end() - (end + 2))));
    inflated.resize(length);
    EXPECT_EQ(Bytes(written), inflated);

    Doc back;
    ASSERT_EQ(0, ReadPNG(Bytes(data), back.out()));
    Owned<CFDataRef> backIcc(ZRColorProfileGetICCData(ZRDocGetColorProfile(back)));
    ASSERT_NE(nullptr, backIcc.get());
    EXPECT_EQ(Bytes(written), Bytes(backIcc));
  }
}

// An 8-bit file read at 16 bits keeps its samples and is written back as an 8-bit file.
TEST(PNGFiles, EightBitFileReadAtSixteenBitsIsWrittenAsEightBits) {
  const std::vector<uint8_t> original = ReadFileBytes(DataPath("rgba8.png"));
  Options wide(ZRImageFormatOptionsCreate());
  ZRImageFormatOptionsSetLoad16Bit(wide, 1);
  Doc doc;
  ASSERT_EQ(0, ReadPNG(original, doc.out(), wide));
  EXPECT_EQ(16, ZRDocGetDepth(doc));
  // The document remembers the file's depth apart from its working depth; the IHDR checks below
  // expect the former.
  EXPECT_EQ(8, ZRDocGetOriginalDepth(doc));
  Owned<CFDataRef> data(Save(doc, kZRImageFormatPNG));
  ASSERT_NE(nullptr, data.get());
  const std::vector<uint8_t> ihdr = Chunk(Bytes(data), "IHDR");
  ASSERT_EQ(13u, ihdr.size());
  EXPECT_EQ(8, ihdr[8]) << "bit depth";
  EXPECT_EQ(6, ihdr[9]) << "colour type RGBA";
  Doc narrow;
  Doc back;
  // Read without options, the same file gives the 8-bit samples that the widened and saved copy
  // must match.
  ASSERT_EQ(0, ReadPNG(original, narrow.out()));
  ASSERT_EQ(0, Load(data, kZRImageFormatPNG, back.out()));
  EXPECT_EQ(Pixels(FirstLayerImage(narrow)), Pixels(FirstLayerImage(back)));
}

// Images of every plane count a PNG holds are written; others are refused before a byte.
TEST(PNGFiles, PlaneCountsChooseTheColourType) {
  struct Case {
    ZRColorSpaceType space;
    int32_t planes;
    int32_t transparency;
    // The value expected in byte 9 of IHDR: 0 grey, 2 RGB, 4 grey with alpha, 6 RGB with alpha.
    int32_t colorType;  // -1: refused
  };
  const Case cases[] = {{kZRColorSpaceGray, 1, 0, 0}, {kZRColorSpaceGray, 2, 1, 4}, {kZRColorSpaceRGB, 3, 0, 2},
                        {kZRColorSpaceRGB, 4, 1, 6},  {kZRColorSpaceCMYK, 5, 1, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.planes);
    Image image(MakePatternImage(6, 4, 8, c.planes, c.space, c.transparency, 3));
    CFDataRef data = nullptr;
    const int32_t result = ZRImageFormatSaveImageToData(image, kZRImageFormatPNG, &data);
    // Takes over the result before any check can leave the loop body; `data` stays usable as long
    // as `held` lives.
    Owned<CFDataRef> held(data);
    if (c.colorType < 0) {
      EXPECT_EQ(kZRUnsupportedKindErr, result);
      continue;
    }
    ASSERT_EQ(0, result);
    const std::vector<uint8_t> ihdr = Chunk(Bytes(data), "IHDR");
    ASSERT_EQ(13u, ihdr.size());
    EXPECT_EQ(c.colorType, ihdr[9]);
    Image back;
    ASSERT_EQ(0, ZRImageFormatCreateImageFromData(data, kZRImageFormatPNG, back.out()));
    // The colour samples come back; a missing alpha comes back opaque.
    const std::vector<uint8_t> written = Pixels(image);
    const std::vector<uint8_t> read = Pixels(back);
    const int32_t readPlanes = ZRImageGetNumPlanes(back);
    // Plane counts may differ, so pixels are compared: one grey plane of 6 x 4 is 24 bytes written
    // and 48 read back with alpha, both 24 pixels.
    ASSERT_EQ(read.size() / readPlanes, written.size() / c.planes);
    for (size_t i = 0; i < written.size() / c.planes; ++i)
      for (int32_t p = 0; p < readPlanes; ++p) {
        const uint8_t want = p < c.planes ? written[i * c.planes + p] : 255;
        ASSERT_EQ(want, read[i * readPlanes + p]) << "pixel " << i << " plane " << p;
      }
  }
}

TEST(PNGFiles, DamagedFilesFail) {
  const std::vector<uint8_t> good = ReadFileBytes(DataPath("rgb8-adam7.png"));
  // Guards the slices and the fixed header offsets used below.
  ASSERT_GT(good.size(), 100u);
  std::vector<std::vector<uint8_t>> damaged;
  damaged.push_back({});                                                                 // empty
  damaged.push_back(std::vector<uint8_t>(good.begin(), good.begin() + 8));                // signature only
  damaged.push_back(std::vector<uint8_t>(good.begin(), good.begin() + good.size() / 2));  // cut in the pixels
  std::vector<uint8_t> badCrc = good;
  // IHDR's data starts at 16 (signature 8, length 4, type 4), so byte 20 is the height's first
  // byte; the stored CRC no longer matches.
  badCrc[20] ^= 0x40;  // inside IHDR
  damaged.push_back(badCrc);
  // A width beyond what a document holds, in a header whose CRC is right.
  std::vector<uint8_t> huge = good;
  huge[16] = 0x00;
  huge[17] = 0x04;
  huge[18] = 0x93;
  huge[19] = 0xE1;  // 300001
  // A chunk's CRC covers its type and data but not its length: 4 + 13 = 17 bytes from offset 12.
  // It is stored at 29 to 32, high byte first.
  const uLong crc = crc32(0, huge.data() + 12, 17);
  for (int i = 0; i < 4; ++i) huge[29 + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
  damaged.push_back(huge);
  for (size_t i = 0; i < damaged.size(); ++i) {
    SCOPED_TRACE(i);
    Doc doc;
    EXPECT_EQ(-1, ReadPNG(damaged[i], doc.out()));
  }
}

}  // namespace
