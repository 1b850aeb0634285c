// DNG files through the DNG wrapper: linear DNGs written here with libtiff (with EXIF, an
// XMP packet and the camera's names) read with their metadata, colour space, orientation
// and thumbnail; documents saved as DNG and read back; XMP merged into a file; a raw DNG
// the raw engine gives up on; and bytes that are no DNG.
#include "FormatsTestSupport.h"
#include "RawEngineTestSupport.h"
#include "LumexTestDng.h"

#include "CImageFormatDNG.h"

#include <ZRDocument/ZRMetaData.h>

#include <ZRCore/ZRColorProfile.h>
#include <ZRCore/ZRProduct.h>

#include <tiffio.h>

#include <fstream>
#include <string>

namespace {

using namespace fmttest;

// The two sizes differ so that a quarter turn shows up as swapped bounds, and the width is even so
// that the red and blue halves are 20 columns each.
constexpr int kWidth = 40;
constexpr int kHeight = 30;

// The folder is made on the first call and shared by the tests of this program after that, so a
// test that writes a file needs a name no other test uses, or it would overwrite that test's file.
const std::string& Folder() {
  static const std::string folder = zrtest::MakeTempFolder("dng");
  return folder;
}

// The defaults describe an upright sRGB file without XMP. The packet pointer is borrowed, and its
// length is taken with strlen, so it must be a terminated string that outlives the call to
// WriteLinearDng.
struct Linear {
  uint16_t orientation = 1;
  uint16_t colorSpace = 1;
  const char* xmp = nullptr;
};

// A linear DNG in linear sRGB: a red left half and a blue right half, at half intensity.
std::string WriteLinearDng(const std::string& name, const Linear& linear = {}) {
  const std::string path = Folder() + "/" + name;
  TIFF* tiff = TIFFOpen(path.c_str(), "w");
  EXPECT_NE(nullptr, tiff);
  // A gtest ASSERT can't be used in a function that returns a value, so a failed open is recorded
  // by the EXPECT above and the path is still returned; the caller's own read then fails too.
  if (!tiff) return path;
  const uint8_t version[4] = {1, 4, 0, 0};
  TIFFSetField(tiff, TIFFTAG_SUBFILETYPE, 0);
  TIFFSetField(tiff, TIFFTAG_DNGVERSION, version);
  TIFFSetField(tiff, TIFFTAG_DNGBACKWARDVERSION, version);
  TIFFSetField(tiff, TIFFTAG_UNIQUECAMERAMODEL, "Acme Linear 2");
  TIFFSetField(tiff, TIFFTAG_MAKE, "Acme");
  TIFFSetField(tiff, TIFFTAG_MODEL, "Linear 2");
  TIFFSetField(tiff, TIFFTAG_ARTIST, "Ada Example");
  TIFFSetField(tiff, TIFFTAG_COPYRIGHT, "(c) Example");
  TIFFSetField(tiff, TIFFTAG_ORIENTATION, linear.orientation);
  if (linear.xmp) TIFFSetField(tiff, TIFFTAG_XMLPACKET, static_cast<uint32_t>(std::strlen(linear.xmp)), linear.xmp);
  // ColorMatrix1 maps XYZ to camera colour, row by row. With the XYZ to linear sRGB matrix here,
  // the camera's own colour is linear sRGB, so the samples written below can be reasoned about as
  // plain red, green and blue.
  const float matrix[9] = {3.2404542f, -1.5371385f, -0.4985314f, -0.9692660f, 1.8760108f,
                           0.0415560f, 0.0556434f,  -0.2040259f, 1.0572252f};
  TIFFSetField(tiff, TIFFTAG_COLORMATRIX1, 9, matrix);
  TIFFSetField(tiff, TIFFTAG_CALIBRATIONILLUMINANT1, 21);
  // Equal neutral values mean that equal camera samples are already white, so white balance has no
  // reason to shift the red and blue halves.
  const float neutral[3] = {1.0f, 1.0f, 1.0f};
  TIFFSetField(tiff, TIFFTAG_ASSHOTNEUTRAL, 3, neutral);
  TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, kWidth);
  TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, kHeight);
  TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 16);
  TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 3);
  TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, 34892);
  TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, kHeight);
  const uint32_t white = 65535;
  TIFFSetField(tiff, TIFFTAG_WHITELEVEL, 1, &white);
  // The EXIF directory's offset is unknown until that directory has been written, so the entry
  // holds zero for now and gets its real value near the end of the function.
  TIFFSetField(tiff, TIFFTAG_EXIFIFD, static_cast<uint64_t>(0));
  std::vector<uint16_t> row(kWidth * 3);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const bool left = x < kWidth / 2;
      // Columns 0 to 19 are red and 20 to 39 blue. The strong sample is 32768 / 65535, about 0.5,
      // and the weak ones are 1000 / 65535, about 0.015.
      row[static_cast<size_t>(x) * 3 + 0] = left ? 32768 : 1000;
      row[static_cast<size_t>(x) * 3 + 1] = 1000;
      row[static_cast<size_t>(x) * 3 + 2] = left ? 1000 : 32768;
    }
    EXPECT_EQ(1, TIFFWriteScanline(tiff, row.data(), static_cast<uint32_t>(y), 0));
  }
  // The main directory has to reach the file before the EXIF one is created, because creating it
  // discards the directory libtiff holds in memory. Note the differing results: this call returns
  // 1 on success, the creating call 0.
  EXPECT_EQ(1, TIFFWriteDirectory(tiff));
  uint64_t exif = 0;
  EXPECT_EQ(0, TIFFCreateEXIFDirectory(tiff));
  TIFFSetField(tiff, EXIFTAG_COLORSPACE, linear.colorSpace);
  TIFFSetField(tiff, EXIFTAG_EXPOSUREBIASVALUE, -1.0);
  TIFFSetField(tiff, EXIFTAG_METERINGMODE, static_cast<uint16_t>(5));
  TIFFSetField(tiff, EXIFTAG_FLASH, static_cast<uint16_t>(16));
  // An EXIF user comment starts with an eight-byte character code, here ASCII padded with nulls.
  // The length therefore comes from sizeof less the terminator, 8 + 15 = 23 bytes; strlen would
  // stop after the first five.
  const char comment[] = "ASCII\0\0\0A quiet morning";
  TIFFSetField(tiff, EXIFTAG_USERCOMMENT, static_cast<uint32_t>(sizeof(comment) - 1), comment);
  // Writing the custom directory fills in its file offset. The next steps go back to directory 0,
  // put that offset in place of the zero and rewrite the directory, since without the link a
  // reader would not find the EXIF tags.
  EXPECT_EQ(1, TIFFWriteCustomDirectory(tiff, &exif));
  EXPECT_EQ(1, TIFFSetDirectory(tiff, 0));
  TIFFSetField(tiff, TIFFTAG_EXIFIFD, exif);
  EXPECT_EQ(1, TIFFRewriteDirectory(tiff));
  TIFFClose(tiff);
  return path;
}

// The mean of a plane over columns from..to of the middle row, on a 0..1 scale.
double Mean(__ZRImage* image, int32_t plane, int32_t from, int32_t to) {
  // The arithmetic below takes the pixels as interleaved planes in rows without padding. The range
  // excludes its end column and must not be empty, or the final division would be zero by zero.
  const std::vector<uint8_t> bytes = Pixels(image);
  const int32_t planes = ZRImageGetNumPlanes(image);
  const int32_t width = ZRImageGetWidth(image);
  const int32_t sample = ZRImageGetDepth(image) / 8;
  const int32_t y = ZRImageGetHeight(image) / 2;
  double sum = 0;
  for (int32_t x = from; x < to; ++x) {
    // For example, plane 2 at column 2 of row 15 in a 40-wide, three-plane, 16-bit image starts at
    // byte ((15 * 40 + 2) * 3 + 2) * 2 = 3616.
    const uint8_t* at = bytes.data() + ((static_cast<size_t>(y) * width + x) * planes + plane) * sample;
    if (sample == 2) {
      uint16_t value;
      // The bytes carry no promise of 16-bit alignment, so the sample is copied out rather than
      // read through a cast pointer. Its byte order is the machine's own.
      std::memcpy(&value, at, 2);
      sum += value / 65535.0;
    } else {
      sum += *at / 255.0;
    }
  }
  return sum / (to - from);
}

// The result is zero on success. The options may be null, which asks for the default behaviour,
// and a caller that passes its own can look at what the read left in them.
int32_t Read(const std::string& path, __ZRImageFormatOptions* options, __ZRDoc** doc) {
  Owned<CFURLRef> url(CreateFileURL(path));
  return ZRImageFormatCreateDocFromFile(url, nullptr, options, doc);
}

TEST(DNGFiles, LinearDNGsReadIntoOneLayerWithTheirMetadataAndThumbnail) {
  SetUpProfiles();
  const char* packet =
      "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
      "<rdf:Description rdf:about=\"\" xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\" xmp:Rating=\"4\"/>"
      "</rdf:RDF></x:xmpmeta>";
  const std::string path = WriteLinearDng("linear.dng", Linear{1, 1, packet});
  Options options(ZRImageFormatOptionsCreate());
  Doc doc;
  ASSERT_EQ(0, Read(path, options, doc.out()));
  // The read writes back into the options which implementation handled the file, so this proves
  // that the DNG wrapper did the work and not another reader.
  EXPECT_EQ(kZRImageFormatImplDNG, ZRImageFormatOptionsGetImplementation(options));
  EXPECT_EQ(kZRColorSpaceRGB, ZRDocGetColorSpaceType(doc));
  // The file holds 16-bit samples, but without the 16-bit option the document comes out at 8 bits.
  EXPECT_EQ(8, ZRDocGetDepth(doc));
  ASSERT_EQ(1, ZRDocGetLayerCount(doc));
  // The layer takes its name from the file, without the extension.
  EXPECT_EQ("linear", Utf8(ZRLayerGetName(ZRDocGetLayerAtIndex(doc, 0))));
  __ZRImage* image = FirstLayerImage(doc);
  ASSERT_NE(nullptr, image);
  EXPECT_EQ(kWidth, ZRImageGetWidth(image));
  EXPECT_EQ(kHeight, ZRImageGetHeight(image));
  // Red on the left, blue on the right.
  EXPECT_GT(Mean(image, 0, 2, kWidth / 2 - 2), Mean(image, 2, 2, kWidth / 2 - 2) + 0.3);
  // The ranges stay two columns clear of the outer edges and of the colour boundary, so blending
  // there can't sway the means: columns 2 to 17 on the left and 22 to 37 on the right.
  EXPECT_GT(Mean(image, 2, kWidth / 2 + 2, kWidth - 2), Mean(image, 0, kWidth / 2 + 2, kWidth - 2) + 0.3);
  ASSERT_NE(nullptr, ZRDocGetThumbnail(doc));
  EXPECT_LE(ZRImageGetWidth(ZRDocGetThumbnail(doc)), 256);
  __ZRMetaData* meta = ZRDocGetMetaData(doc);
  Owned<CFStringRef> make(ZRMetaDataGetMakeCopy(meta));
  Owned<CFStringRef> model(ZRMetaDataGetModelCopy(meta));
  EXPECT_EQ("Acme", Utf8(make));
  EXPECT_EQ("Linear 2", Utf8(model));
  Owned<CFStringRef> bias(ZRMetaDataGetExposureBiasCopy(meta));
  // Only the number is looked for, so the test does not depend on how the rest of the exposure
  // bias text is formatted.
  EXPECT_NE(std::string::npos, Utf8(bias).find("-1")) << Utf8(bias);
  CFDataRef xmp = ZRMetaDataGetRawXMP(meta);
  ASSERT_NE(nullptr, xmp);
  // The raw XMP is a counted block of bytes, so the string is built with its length and not by
  // looking for a terminator. Searching for the property name alone allows the packet to be
  // serialised differently from how it was written.
  const std::string text(reinterpret_cast<const char*>(CFDataGetBytePtr(xmp)), static_cast<size_t>(CFDataGetLength(xmp)));
  EXPECT_NE(std::string::npos, text.find("Rating")) << text;
  ZRSize size{};
  ASSERT_TRUE(ZRMetaDataGetDimensions(meta, &size));
  EXPECT_EQ(kWidth, size.width);
}

TEST(DNGFiles, TheEXIFColourSpaceChoosesTheProfile) {
  SetUpProfiles();
  struct Case {
    uint16_t colorSpace;
    ZRColorProfileStandardProfile profile;
  } cases[] = {{1, kZRColorProfileSRGB}, {65535, kZRColorProfileAdobeRGB1998}, {2, kZRColorProfileSRGB}};
  // Of the three EXIF values, 65535 alone selects Adobe RGB; 2 ends up as sRGB, the same as 1.
  for (const Case& c : cases) {
    const std::string path = WriteLinearDng("space" + std::to_string(c.colorSpace) + ".dng", Linear{1, c.colorSpace});
    Doc doc;
    ASSERT_EQ(0, Read(path, nullptr, doc.out()));
    EXPECT_EQ(c.profile, ZRColorProfileGetStandard(ZRDocGetColorProfile(doc))) << c.colorSpace;
    uint32_t code = 0;
    ASSERT_TRUE(ZRMetaDataGetColorSpace(ZRDocGetMetaData(doc), &code));
    // The metadata's code is compared with the profile constant, not with the number in the file:
    // a file with 65535 must report the Adobe RGB constant.
    EXPECT_EQ(c.profile, code);
  }
}

TEST(DNGFiles, OrientationsTurnTheDocumentAndOnlyValidOnesAreStored) {
  SetUpProfiles();
  struct Case {
    uint16_t orientation;
    bool stored;
    int32_t width;
    int32_t height;
  } cases[] = {{1, true, kWidth, kHeight}, {6, true, kHeight, kWidth}, {8, true, kHeight, kWidth},
               {3, true, kWidth, kHeight}, {2, false, kWidth, kHeight}};
  // Values 6 and 8 are quarter turns, so 40 by 30 becomes 30 by 40, while the half turn 3 keeps
  // the size. The mirrored value 2 must neither change the size nor be reported as the stored
  // orientation.
  for (const Case& c : cases) {
    const std::string path = WriteLinearDng("turn" + std::to_string(c.orientation) + ".dng", Linear{c.orientation, 1});
    Doc doc;
    ASSERT_EQ(0, Read(path, nullptr, doc.out())) << c.orientation;
    ZRMetaDataOrientation stored = 0;
    const bool has = ZRMetaDataGetOrientation(ZRDocGetMetaData(doc), &stored);
    // Both parts are needed: a missing orientation and one with another value both count as not
    // stored, which is what the case for value 2 expects.
    EXPECT_EQ(c.stored, has && stored == c.orientation) << c.orientation;
    const ZRRect bounds = ZRDocGetBounds(doc);
    EXPECT_EQ(c.width, bounds.width) << c.orientation;
    EXPECT_EQ(c.height, bounds.height) << c.orientation;
  }
}

TEST(DNGFiles, OptionsSkipTheThumbnailWidenToSixteenBitsOrStopAtTheMetadata) {
  SetUpProfiles();
  const std::string path = WriteLinearDng("options.dng");
  Options skip(ZRImageFormatOptionsCreate());
  ZRImageFormatOptionsSetSkipThumbnail(skip, 1);
  Doc noThumbnail;
  ASSERT_EQ(0, Read(path, skip, noThumbnail.out()));
  EXPECT_EQ(nullptr, ZRDocGetThumbnail(noThumbnail));
  Options wide(ZRImageFormatOptionsCreate());
  ZRImageFormatOptionsSetLoad16Bit(wide, 1);
  ZRImageFormatOptionsSetAddTransparency(wide, 1);
  Doc sixteen;
  ASSERT_EQ(0, Read(path, wide, sixteen.out()));
  EXPECT_EQ(16, ZRDocGetDepth(sixteen));
  ASSERT_NE(nullptr, FirstLayerImage(sixteen));
  EXPECT_EQ(16, ZRImageGetDepth(FirstLayerImage(sixteen)));
  EXPECT_EQ(4, ZRImageGetNumPlanes(FirstLayerImage(sixteen)));
  // Plane 3 is the added transparency. An exact comparison works because every opaque sample is
  // 65535 / 65535.0 = 1, and forty of them divided by 40 give exactly 1.
  EXPECT_EQ(1.0, Mean(FirstLayerImage(sixteen), 3, 0, kWidth));
  Options metaOnly(ZRImageFormatOptionsCreate());
  ZRImageFormatOptionsSetMetaDataOnly(metaOnly, 1);
  Doc described;
  ASSERT_EQ(0, Read(path, metaOnly, described.out()));
  // A metadata-only read still succeeds and still gives the document its size; it merely has no
  // layers.
  EXPECT_EQ(0, ZRDocGetLayerCount(described));
  EXPECT_EQ(kWidth, ZRDocGetBounds(described).width);
}

TEST(DNGFiles, ADocumentSavedAsDNGReadsBackWithItsPixelsAndCamera) {
  SetUpProfiles();
  const std::string source = WriteLinearDng("source.dng");
  Doc doc;
  ASSERT_EQ(0, Read(source, nullptr, doc.out()));
  const std::string saved = Folder() + "/saved.dng";
  Owned<CFURLRef> url(CreateFileURL(saved));
  ASSERT_EQ(0, ZRImageFormatSaveDoc(url, kZRImageFormatDNG, nullptr, doc, nullptr));
  Doc again;
  ASSERT_EQ(0, Read(saved, nullptr, again.out()));
  __ZRImage* before = FirstLayerImage(doc);
  __ZRImage* after = FirstLayerImage(again);
  ASSERT_NE(nullptr, after);
  EXPECT_EQ(ZRImageGetWidth(before), ZRImageGetWidth(after));
  EXPECT_EQ(ZRImageGetHeight(before), ZRImageGetHeight(after));
  for (int32_t plane = 0; plane < 3; ++plane) {
    // The save and second read may shift colours a little, so the means may differ by 0.04, about
    // 10 levels out of 255. The halves are compared separately, as one mean over the whole row
    // could hide swapped colours.
    EXPECT_NEAR(Mean(before, plane, 2, kWidth / 2 - 2), Mean(after, plane, 2, kWidth / 2 - 2), 0.04) << plane;
    EXPECT_NEAR(Mean(before, plane, kWidth / 2 + 2, kWidth - 2), Mean(after, plane, kWidth / 2 + 2, kWidth - 2), 0.04)
        << plane;
  }
  Owned<CFStringRef> make(ZRMetaDataGetMakeCopy(ZRDocGetMetaData(again)));
  EXPECT_EQ("Acme", Utf8(make));
}

TEST(DNGFiles, XMPMergesIntoTheFileAndABrokenPacketChangesNothing) {
  SetUpProfiles();
  const std::string path = WriteLinearDng("merge.dng");
  Owned<CFURLRef> url(CreateFileURL(path));
  const std::string packet =
      "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
      "<rdf:Description rdf:about=\"\" xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\" xmp:Label=\"Merged\"/>"
      "</rdf:RDF></x:xmpmeta>";
  Owned<CFDataRef> data(CFDataCreate(nullptr, reinterpret_cast<const UInt8*>(packet.data()), static_cast<CFIndex>(packet.size())));
  ASSERT_EQ(0, CImageFormatDNG::MergeSidecar(url, data));
  // The snapshot is taken after the good merge, so the later comparison shows that the refused
  // packet left the merged file byte for byte as it was.
  const std::vector<uint8_t> merged = ReadFileBytes(path);
  const std::string broken = "<x:xmpmeta><unclosed";
  Owned<CFDataRef> bad(CFDataCreate(nullptr, reinterpret_cast<const UInt8*>(broken.data()), static_cast<CFIndex>(broken.size())));
  EXPECT_NE(0, CImageFormatDNG::MergeSidecar(url, bad));
  EXPECT_EQ(merged, ReadFileBytes(path));
  // Reading only after both merges also checks that the good packet is still there once the broken
  // one has been refused.
  Doc doc;
  ASSERT_EQ(0, Read(path, nullptr, doc.out()));
  CFDataRef xmp = ZRMetaDataGetRawXMP(ZRDocGetMetaData(doc));
  ASSERT_NE(nullptr, xmp);
  const std::string text(reinterpret_cast<const char*>(CFDataGetBytePtr(xmp)), static_cast<size_t>(CFDataGetLength(xmp)));
  EXPECT_NE(std::string::npos, text.find("Merged")) << text;
  ASSERT_EQ(1, ZRDocGetLayerCount(doc));  // the pixels survived the rewrite
}

TEST(DNGFiles, BytesThatAreNoDNGAreRefused) {
  SetUpProfiles();
  // A plain TIFF named .dng and text named .dng.
  const std::string tiffPath = Folder() + "/plain.dng";
  TIFF* tiff = TIFFOpen(tiffPath.c_str(), "w");
  ASSERT_NE(nullptr, tiff);
  // This is a complete 4 by 1 grey TIFF that lacks the DNG version tag, so the extension alone
  // must not be enough to have it accepted.
  TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, 4);
  TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, 1);
  TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 1);
  TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
  uint8_t row[4] = {1, 2, 3, 4};
  TIFFWriteScanline(tiff, row, 0, 0);
  TIFFClose(tiff);
  const std::string textPath = Folder() + "/text.dng";
  // The temporary stream is destroyed at the end of the statement, which flushes and closes the
  // file before it is read below.
  std::ofstream(textPath) << "not a dng";
  for (const std::string& path : {tiffPath, textPath}) {
    Doc doc;
    EXPECT_NE(0, Read(path, nullptr, doc.out())) << path;
    // A refused read must leave the caller's document null, not half built.
    EXPECT_EQ(nullptr, doc.get());
  }
}

// A raw DNG of a camera the raw engine does not serve is rendered by the DNG wrapper.
TEST(DNGFiles, ARawDNGTheEngineGivesUpOnIsRenderedByTheWrapper) {
  SetUpProfiles();
  NameCameraFiles();  // the engine does not know the Acme camera
  const std::string path = Folder() + "/acme.dng";
  ASSERT_TRUE(lumextest::WriteCFADng(path, lumextest::DngCamera{"Acme", "Snapper 5", 1}));
  Doc doc;
  ASSERT_EQ(0, Read(path, nullptr, doc.out()));
  ASSERT_EQ(1, ZRDocGetLayerCount(doc));
  __ZRImage* image = FirstLayerImage(doc);
  // The rendered width may differ from the sensor's by up to 4 pixels, so the ranges below are
  // worked out from the image itself and not from the constant.
  EXPECT_NEAR(lumextest::kDngWidth, ZRImageGetWidth(image), 4);
  // The red left half of the sensor data.
  EXPECT_GT(Mean(image, 0, 4, ZRImageGetWidth(image) / 2 - 4), Mean(image, 1, 4, ZRImageGetWidth(image) / 2 - 4));
}

}  // namespace

namespace {

// A raw DNG the wrapper renders gives the record the exposure time the camera wrote (1/230,
// not the nearest standard stop) and its capture time as the file states it, whatever zone
// the machine is set to.
TEST(DNGFiles, TheWrapperKeepsTheExposureAndTheCaptureTimeAsWritten) {
  SetUpProfiles();
  NameCameraFiles();
  const char* before = std::getenv("TZ");
  // The text is copied because later setenv calls may invalidate the pointer from getenv. The
  // pointer itself is kept just to tell an unset variable from an empty one when the zone is
  // restored.
  const std::string saved = before ? before : "";
  const struct {
    double seconds;
    // The speed 1/230 lies between the usual camera steps 1/200 and 1/250, so a shutter speed
    // rounded to a standard stop would show up as different text.
    const char* shown;
  } times[] = {{1.0 / 230, "1/230 s"}, {1.0 / 1500, "1/1500 s"}, {1.0 / 8000, "1/8000 s"}};
  const char* const zones[] = {"UTC0", "EST5EDT,M3.2.0,M11.1.0", "JST-9"};
  for (size_t i = 0; i < std::size(zones); ++i) {
    SCOPED_TRACE(zones[i]);
    setenv("TZ", zones[i], 1);
    // The C library has to be told to take up the changed variable, both here for each zone and
    // after the old value is put back.
    tzset();
    lumextest::DngCamera camera{"Acme", "Snapper 5", 1};
    // Zones and times advance together, so the first zone is tested with 1/230, the second with
    // 1/1500 and the third with 1/8000. The remainder keeps the index in range if zones are added.
    camera.exposureTime = times[i % std::size(times)].seconds;
    camera.fNumber = 6.2;
    camera.iso = 125;
    camera.dateTimeOriginal = "2005:06:07 08:09:10";
    const std::string path = Folder() + "/timed" + std::to_string(i) + ".dng";
    ASSERT_TRUE(lumextest::WriteCFADng(path, camera));
    Doc doc;
    ASSERT_EQ(0, Read(path, nullptr, doc.out()));
    __ZRMetaData* meta = ZRDocGetMetaData(doc);
    Owned<CFStringRef> shutter(ZRMetaDataGetShutterSpeedCopy(meta));
    // A missing shutter speed is turned into an empty string, so it fails as a plain mismatch
    // instead of passing null to the conversion.
    EXPECT_EQ(times[i % std::size(times)].shown, shutter ? Utf8(shutter) : std::string());
    __ZRDate* date = ZRMetaDataGetDateTimeCopy(meta);
    ASSERT_NE(nullptr, date);
    ZRDateComponents parts{};
    ASSERT_EQ(0, ZRDateGetComponents(date, &parts));
    ZRDateRelease(date);
    // Comparing the six parts as one list makes a failure print the whole date and time, so a
    // shift of hours that also crosses midnight is easy to recognise.
    EXPECT_EQ(std::vector<int32_t>({2005, 6, 7, 8, 9, 10}),
              std::vector<int32_t>({parts.year, parts.month, parts.day, parts.hour, parts.minute, parts.second}));
  }
  if (before) setenv("TZ", saved.c_str(), 1);
  else unsetenv("TZ");
  tzset();
}

}  // namespace
